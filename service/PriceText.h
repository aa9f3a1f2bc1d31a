// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prices as the book service and the stores write them ("$12.34", "€12.34", "12.34 CHF"): read into
// whole cents with their currency, and written back the same way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

struct Price
{
    // The sign as written ("$", "£", "€", "US$") or an ISO 4217 code ("CHF"); empty for a bare number.
    std::string currency;
    std::int64_t cents = 0;

    bool operator==(const Price&) const = default;
};

// Reads "$12.34", "12.34", "$1,234.5", "12 €", "12.34 CHF" and the like: an optional currency sign or
// three-letter currency code before or after a number with at most two decimals and thousands
// separators in groups of three; white space around is ignored. Nothing for anything else (a negative
// amount, "call us", "12.345").
std::optional<Price> ParsePrice(std::string_view text);

// Whether a price can be an offer's: above zero, and a currency code in it is one of ISO 4217 ("12.34 ZZZ"
// is none). A store's $0.00 is a mistake, not a free book: it is never counted, never the lowest.
bool IsOfferPrice(const Price& price);

// ParsePrice, then nothing for a price that cannot be an offer's.
std::optional<Price> OfferPrice(std::string_view text);

// "$7.50"; a sign written after the number in the text is still written first ("€12.00"); a currency
// code comes after the number, as stores write it ("12.34 CHF").
std::string FormatPrice(const Price& price);

} // namespace folioquest
