// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A store's feed read entry by entry, whatever its format: what each entry comes to (offers, the reason
// it gives none, or what is wrong with it), in the feed's order, without the feed ever being held whole.
#include "bookserver/offers/OfferSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace folioquest {

enum class FeedEntryKind {
    Offers, // one or more offers
    NotABook, // no ISBN-13: some other product of the store, or a record without one
    NotAvailable, // out of stock, not yet published, withdrawn
    WrongIsbn, // an ISBN whose check digit is wrong: no offer, and said by item (fault holds what)
    Fault, // the entry (or the file) is bad: the whole feed is refused
};

struct FeedEntry
{
    FeedEntryKind kind = FeedEntryKind::Offers;
    std::vector<FeedOffer> offers;
    std::uint64_t line = 0; // where the entry starts, or where the file's fault is
    std::string fault; // "item 3, price: \"abc\" is not a price (12.34 USD)"; for WrongIsbn, what is wrong
    // What the entry says the store charges to send an order, as the service writes prices ("$3.99"),
    // and the subtotal from which it is free; empty when it says nothing.
    std::string shipping = {};
    std::string freeOver = {};
};

// The entry that ends a feed: what is wrong at that line.
inline FeedEntry FaultEntry(std::uint64_t line, std::string fault)
{
    return FeedEntry { FeedEntryKind::Fault, {}, line, std::move(fault) };
}

class CFeedEntries
{
public:
    virtual ~CFeedEntries() = default;
    // The next entry; false after the last. A fault of the file itself (XML that is not well-formed, a
    // header that is not one) comes as a Fault entry, and nothing after it.
    virtual bool Next(FeedEntry& entry) = 0;
};

} // namespace folioquest
