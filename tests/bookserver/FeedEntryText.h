// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A feed's entries as lines a test compares: "isbn price (note) link" for each offer, "not a book",
// "not available", or "fault LINE: what".
#include "bookserver/feeds/FeedEntries.h"

#include <string>
#include <vector>

inline std::string EntryText(const folioquest::FeedEntry& entry)
{
    using folioquest::FeedEntryKind;
    switch (entry.kind) {
    case FeedEntryKind::Offers: {
        std::string text;
        for (const folioquest::FeedOffer& offer : entry.offers)
            text += (text.empty() ? "" : " | ") + offer.isbn + " " + offer.price + " (" + offer.note + ") "
                + offer.link;
        return text;
    }
    case FeedEntryKind::NotABook:
        return "not a book";
    case FeedEntryKind::NotAvailable:
        return "not available";
    case FeedEntryKind::WrongIsbn:
        return "wrong ISBN: " + entry.fault;
    case FeedEntryKind::Fault:
        return "fault " + std::to_string(entry.line) + ": " + entry.fault;
    }
    return {};
}

inline std::vector<std::string> EntryLines(folioquest::CFeedEntries& entries)
{
    std::vector<std::string> lines;
    folioquest::FeedEntry entry;
    while (entries.Next(entry))
        lines.push_back(EntryText(entry));
    return lines;
}
