// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The request addresses of the book service, built from the settings.
#include "PercentEncoding.h"
#include "ServiceSettings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace folioquest {

// What stands in for the access code wherever a text that carried it is printed.
inline constexpr std::string_view kRedactedMarker = "REDACTED";

// base + "/api_search_book.php?auth_code=" code + "&keywords=" keywords + "&page=" page.
std::string SearchAddress(const ServiceSettings& settings, std::string_view keywords, std::uint32_t page);

// base + "/api_search.php?auth_code=" code + "&ISBN=" isbn.
std::string DetailsAddress(const ServiceSettings& settings, std::string_view isbn);

// base + "/api_editions.php?auth_code=" code + "&ISBN=" isbn: the other editions of the book's work.
std::string EditionsAddress(const ServiceSettings& settings, std::string_view isbn);

// How many ISBNs one batch offers request may name; the service refuses more.
inline constexpr std::size_t kLowestBatchLimit = 50;

// base + "/api_lowest.php?auth_code=" code + "&ISBN=" the ISBNs, each encoded, joined by commas. Only the
// first kLowestBatchLimit ISBNs are named.
std::string LowestAddress(const ServiceSettings& settings, std::span<const std::string> isbns);

// base + "/api_stores.php?auth_code=" code: what each store charges to send an order.
std::string StoresAddress(const ServiceSettings& settings);

// A page number as SearchAddress writes it ("%u"): decimal digits only (leading zeros allowed), at most
// 4294967295. Nothing for any other text.
std::optional<std::uint32_t> ParsePageNumber(std::string_view text);

// The address with the access code shown as kRedactedMarker, for anything that prints addresses.
std::string RedactAccessCode(std::string address, std::string_view accessCode);

} // namespace folioquest
