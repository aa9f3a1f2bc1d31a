// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The client's settings, their stored key names and their defaults, in one place.
// Loading them (stored settings, then environment overrides) belongs to the application.
#include "PriceRules.h"

#include <string>
#include <string_view>

namespace folioquest {

// The access code the local book server accepts unless FOLIOQUEST_ACCESS_CODE says otherwise.
inline constexpr std::string_view kDemoAccessCode = "FolioquestDemo2026LocalAccess1";

inline constexpr std::string_view kBaseAddressKey = "Service/BaseAddress";
inline constexpr std::string_view kAccessCodeKey = "Service/AccessCode";
inline constexpr std::string_view kSupportMailKey = "Support/MailAddress";
inline constexpr std::string_view kRememberPricesKey = "Prices/Remember";
// Which conditions count as the price ("New,Used") and which stores are left out (a list of names).
inline constexpr std::string_view kCountedConditionsKey = "Prices/Conditions";
inline constexpr std::string_view kLeftOutStoresKey = "Prices/LeftOutStores";
// Whether a check of the list tells of a price drop with a desktop notification ("false" turns it off).
inline constexpr std::string_view kNotifyKey = "Prices/Notify";

inline constexpr std::string_view kBaseAddressEnv = "FOLIOQUEST_SERVICE_URL";
inline constexpr std::string_view kAccessCodeEnv = "FOLIOQUEST_ACCESS_CODE";
inline constexpr std::string_view kSupportMailEnv = "FOLIOQUEST_SUPPORT_MAIL";
inline constexpr std::string_view kRememberPricesEnv = "FOLIOQUEST_REMEMBER_PRICES";

inline constexpr std::string_view kDefaultBaseAddress = "http://127.0.0.1:8480";
inline constexpr std::string_view kDefaultSupportMail = "support@folioquest.example";

struct ServiceSettings
{
    std::string baseAddress { kDefaultBaseAddress };
    std::string accessCode { kDemoAccessCode };
    std::string supportMail { kDefaultSupportMail };
    // Prices seen in book details are remembered in "prices.sqlite" and shown in the saved list.
    bool rememberPrices = true;
    // What counts as a book's price: new and used offers from every store unless the student says
    // otherwise.
    PriceRules priceRules;
    bool notify = true;
};

} // namespace folioquest
