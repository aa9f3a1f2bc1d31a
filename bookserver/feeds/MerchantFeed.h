// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Product feeds in the Merchant Center form that online stores already publish for shopping search
// engines: tab-separated text whose first line names the attributes, or RSS 2.0 / Atom 1.0 XML with the
// attributes in the namespace http://base.google.com/ns/1.0 (written "g:"). Each item of a book becomes
// an offer: its ISBN from gtin (or an ISBN-13 id), its price (the sale price while its dates hold), its
// condition as the note, its link.
#include "bookserver/feeds/FeedEntries.h"

#include <chrono>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

inline constexpr std::string_view kMerchantNamespace = "http://base.google.com/ns/1.0";

// The attributes of one item that an offer is made of, as the feed writes them.
struct MerchantItem
{
    std::string id;
    std::string gtin;
    std::string price;
    std::string salePrice;
    std::string salePriceEffectiveDate;
    std::string condition;
    std::string availability;
    std::string link;
    // The price of the item's first shipping group ("4.95 USD") and of its first free shipping threshold.
    std::string shippingPrice = {};
    std::string freeShippingThreshold = {};
};

// What item number `number` comes to at the time `now`. A fault names the item and the attribute.
FeedEntry MerchantItemEntry(const MerchantItem& item, std::uint64_t number, std::chrono::sys_seconds now);

// The span of a sale_price_effective_date ("2016-02-24T13:00-0800/2016-02-29T15:30-0800"; a date alone
// runs from its first to its last minute; a time without a zone is UTC), first and last second included.
struct SalePeriod
{
    std::chrono::sys_seconds first;
    std::chrono::sys_seconds last;
};
std::optional<SalePeriod> ParseSalePeriod(std::string_view text);

// The price of the first group of a text feed's shipping or free_shipping_threshold value
// ("US:CA:Overnight:16.00 USD,US:NY:Ground:5.00 USD"), its sub-attributes named as the header names them
// (an empty list: the attribute's own order, country:region:service:price or country:price_threshold).
// Nothing when the group has another number of fields.
std::optional<std::string> GroupPrice(
    std::string_view value, std::string_view attribute, const std::vector<std::string>& subAttributes);

// Reads a feed, tab-separated or XML (told apart by its first character other than white space), item by
// item; sale prices are taken as they hold at `now`.
std::unique_ptr<CFeedEntries> ReadMerchantFeed(std::istream& in, std::chrono::sys_seconds now);

} // namespace folioquest
