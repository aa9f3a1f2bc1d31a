// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `folioquest-bookserver import-offers`: a store's price list replaces that store's offers. The list is
// our own tab-separated feed, a Merchant Center product feed (text or XML) or an ONIX for Books 3.0 price
// list, from a file or a web address. The feed is checked whole before anything changes: one bad entry
// refuses it.
#include "bookserver/feeds/OnixReader.h"
#include "bookserver/offers/OfferSource.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace folioquest {

class CCatalogue;

// The first line of every feed of our own.
inline constexpr std::string_view kFeedHeader = "isbn\tnote\tprice\tlink";

// One line of a feed of our own, without its line end: the offer (ISBN-13, price written "$12.34"), or
// what is wrong with the line.
std::variant<FeedOffer, std::string> ParseFeedLine(std::string_view line);

enum class FeedFormat {
    Own, // isbn, note, price, link, tab-separated
    Merchant, // a Merchant Center product feed, tab-separated or XML
    Onix, // an ONIX for Books 3.0 price list
};

struct FeedImportOptions
{
    FeedFormat format = FeedFormat::Own;
    // When sale prices are judged.
    std::chrono::sys_seconds now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    OnixPriceListOptions onix;
    // How messages name the feed; empty: by its path.
    std::string feedName;
    // Whether a feed without a single offer may take a store that has offers to none. A feed cut short,
    // a wrong format or a namespace left out look just like that, so it takes asking for.
    bool bAllowEmptying = false;
};

struct FeedImportResult
{
    std::uint64_t imported = 0;
    std::uint64_t skipped = 0; // entries for ISBNs the catalogue does not hold
    std::uint64_t notBooks = 0; // other products, records without an ISBN-13
    std::uint64_t notAvailable = 0; // out of stock, preorders, withdrawn
    // Entries skipped for an ISBN whose check digit is wrong, each as "item 3, gtin: ... is wrong".
    std::vector<std::string> wrongIsbns;
    std::string error; // "FEED:LINE: what is wrong" (or what failed); empty on success
    // The shipping terms the feed carries, which replaced the store's: the most common among its items
    // that give shipping (the first seen of equally common ones); nothing when no item gives any.
    std::optional<ShippingTerms> terms;
    std::uint64_t itemsWithShipping = 0;
    std::uint64_t itemsWithOtherShipping = 0; // of those, the items whose terms differ from the chosen
};

// Reads the feed and, when every entry is good, makes it storeName's offers. On an error nothing changed.
// A feed that gives no offer is refused while the store has offers (its feed's or, without one, its
// shipped ones), unless options.bAllowEmptying. An ONIX list read without a country gives only prices in
// the currency of the store's offers; while the store has none, one in several currencies is refused.
FeedImportResult ImportFeed(const std::filesystem::path& feedPath, std::string_view storeName,
    CCatalogue& catalogue, COfferSource& offers, const FeedImportOptions& options = {});

} // namespace folioquest
