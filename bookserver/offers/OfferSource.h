// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the offers of store feeds are kept. A feed is a store's complete price list: importing one
// replaces everything that store offered before, in one step. The server asks only this interface, so
// the documents never know which kind of store answered.
#include "bookserver/catalogue/BookRecords.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// Every failure of a store of offers, whatever it is kept in: it cannot be opened, read or written, or it
// answered but not as a store of offers (another schema, a failed statement). The message never holds a
// password.
class OfferStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// No connection to the store can be had (a database that is stopped, unreachable or refuses us): worth
// trying again later.
class OfferStoreUnavailable : public OfferStoreError
{
public:
    using OfferStoreError::OfferStoreError;
};

// One offer of a feed, checked: ISBN-13 digits, a price the service writes ("$12.34", "€12.34",
// "12.34 CHF"), a web address.
struct FeedOffer
{
    std::string isbn;
    std::string note;
    std::string price;
    std::string link;
};

// What the feeds say about one book.
struct FeedOffers
{
    std::vector<Offer> offers; // storeName, note, price and link set
    std::vector<std::string> feedStores; // every store that has a feed: its shipped offers give way
};

// What the store of offers says about shipping: the terms it keeps, and the stores whose terms were
// forgotten on purpose (their shipped terms give way, as shipped offers give way to a feed).
struct FeedTerms
{
    std::vector<ShippingTerms> terms;
    std::vector<std::string> forgottenStores;
};

// A price of the store's current feed, to tell the feed's currency by.
struct FeedPriceSample
{
    bool hasFeed = false;
    std::optional<std::string> firstPrice; // the feed's first offer's; nothing for an empty feed
};

// A store's feed as it is now: how many offers it gives, and when it was imported.
struct FeedStatus
{
    std::string storeName;
    std::uint64_t offers = 0;
    std::optional<std::chrono::sys_seconds> imported; // nothing where the store of offers kept no time
};

// Collects a store's new feed; nothing of it is seen until Commit. Dropped without Commit, it
// changes nothing.
class COfferFeedWriter
{
public:
    virtual ~COfferFeedWriter() = default;
    virtual void Add(const FeedOffer& offer) = 0;
    // The feed carries the store's shipping terms: they replace the store's terms with the offers, at
    // Commit. Without a call the store's terms stay as they are. A writer that keeps no terms refuses.
    virtual void SetTerms(const ShippingTerms& terms);
    // Makes the new feed the store's offers, all at once; the old ones are gone.
    virtual void Commit() = 0;
};

class COfferSource
{
public:
    virtual ~COfferSource() = default;
    // Safe from many threads at once, also while a feed is being written. Throws OfferStoreError.
    virtual FeedOffers OffersFor(std::string_view isbn13) = 0;
    // Starts replacing the offers of storeName. Throws OfferStoreError when the store of offers cannot be
    // written; so do the writer's Add and Commit.
    virtual std::unique_ptr<COfferFeedWriter> BeginFeed(std::string_view storeName) = 0;
    // How many offers storeName's feed gives now; nothing while the store has no feed (its shipped
    // offers, if any, stand) and from a store of offers that cannot tell. Throws OfferStoreError.
    virtual std::optional<std::uint64_t> FeedOfferCount(std::string_view storeName);

    // Every store's terms as they are now; safe from many threads. The default keeps none.
    virtual FeedTerms Terms();
    // Replaces storeName's terms on their own, or forgets them (nothing). Throws OfferStoreError; the
    // default keeps no terms and refuses.
    virtual void SetTerms(std::string_view storeName, const std::optional<ShippingTerms>& terms);
    // The price of the first offer of storeName's current feed, if it has one. The default: no feed.
    virtual FeedPriceSample FeedPrice(std::string_view storeName);
    // Every store's current feed, by store name; safe from many threads. The default: none.
    virtual std::vector<FeedStatus> Feeds();
};

// The terms of a store with a word in the feeds' terms (kept or forgotten) replace its shipped ones; in
// the order of store names.
std::vector<ShippingTerms> MergeTerms(std::vector<ShippingTerms> shipped, FeedTerms feeds);

// Shipped offers of stores without a feed, then the feed offers; cheapest first.
std::vector<Offer> MergeOffers(std::vector<Offer> shipped, FeedOffers feeds);

// Cheapest first within each currency: offers in dollars, then those in each other currency (by its sign
// or code), then offers whose price does not read as one; equal ones keep their order.
void SortCheapestFirst(std::vector<Offer>& offers);

} // namespace folioquest
