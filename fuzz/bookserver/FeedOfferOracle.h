// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every offer a feed reader gives must be, whatever the bytes it read: an ISBN-13 the catalogue can
// hold, a price the client counts (above zero, in a currency of ISO 4217), a note without control
// characters, a web address.
#include "bookserver/feeds/FeedEntries.h"
#include "bookserver/feeds/FeedText.h"
#include "service/Isbn.h"
#include "service/PriceText.h"

#include <cstdlib>

inline void CheckFeedEntries(folioquest::CFeedEntries& entries)
{
    using folioquest::FeedEntryKind;
    folioquest::FeedEntry entry;
    bool faulted = false;
    while (entries.Next(entry)) {
        if (faulted)
            std::abort(); // nothing after a fault
        if (entry.kind == FeedEntryKind::Fault) {
            faulted = true;
            if (entry.fault.empty())
                std::abort();
            continue;
        }
        if (entry.kind != FeedEntryKind::Offers)
            continue;
        if (entry.offers.empty())
            std::abort();
        for (const folioquest::FeedOffer& offer : entry.offers) {
            if (!folioquest::IsValidIsbn13(offer.isbn) || offer.isbn != entry.offers.front().isbn)
                std::abort();
            if (!folioquest::OfferPrice(offer.price) || !folioquest::IsWebAddress(offer.link))
                std::abort();
            if (folioquest::HasControlCharacter(offer.note) || !folioquest::IsValidUtf8(offer.note))
                std::abort();
        }
    }
}
