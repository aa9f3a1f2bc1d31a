// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the client makes of offers listed without their details (a results page's, a book's other
// editions'): the cheapest offer the student's price rules count, the line a result row shows, and the
// editions of a book with their prices, as shown, said and opened.
#include "EditionsDocumentReader.h"
#include "LowestDocumentReader.h"
#include "PriceRules.h"
#include "PriceText.h"
#include "RequestAddress.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// The most ISBNs one batch request of the offers asks for.
inline constexpr std::size_t kMaxLowestBatch = kLowestBatchLimit;

// One offer the rules count, at its price.
struct CountedOffer
{
    Price price;
    std::string condition; // "new", "used", "rental"; "" for a note naming no condition
    std::string store;
    std::string note;

    bool operator==(const CountedOffer&) const = default;
};

// The cheapest offer the rules count, with the currency rule of LowestCountedOffer; nothing when none has
// a price that can be an offer's.
std::optional<CountedOffer> CheapestCounted(const std::vector<ListedOffer>& offers, const PriceRules& rules);

// "$24.00 used", "$7.50 (Signed)" for an offer whose note names no condition.
std::string OfferPriceText(const CountedOffer& offer);

// The line under a result row: "from $24.00 used at Second Chapter Used Books"; "No new or used offer
// now" when only offers the rules leave out have a price; "" when no offer has one.
std::string ResultPriceLine(const std::vector<ListedOffer>& offers, const PriceRules& rules);

// The line of each row, in the order of rowIsbns ("" for a row the document does not list).
std::vector<std::string> ResultPriceLines(const std::vector<std::string>& rowIsbns,
    const std::vector<BookOffersListing>& books, const PriceRules& rules);

// The ISBNs of a batch request: the non-empty ones, each once, at most kMaxLowestBatch.
std::vector<std::string> BatchIsbns(const std::vector<std::string>& isbns);

// Whether the server's lowest price of an edition (the cheapest new or used offer at any store) is what
// the rules count, so that it can stand without the edition's offers.
bool ServerLowestFits(const PriceRules& rules);

// An edition with the cheapest offer the rules count; nothing when none is known.
struct PricedEdition
{
    EditionListing listing;
    std::optional<CountedOffer> cheapest;
};

// The editions priced by the rules: from their offers when a batch document listed them (books), else from
// the server's lowest while it fits the rules (its condition then unknown).
std::vector<PricedEdition> PriceEditions(const std::vector<EditionListing>& editions,
    const std::optional<std::vector<BookOffersListing>>& books, const PriceRules& rules);

// The cheapest of the priced editions (the first of equal ones, in the currency of the first priced).
std::optional<std::size_t> CheapestEdition(const std::vector<PricedEdition>& editions);

// "2015 · older edition · $24.00 used"; "2020 · newer edition · no price".
std::string EditionLine(const PricedEdition& edition);

// "3 other editions, the cheapest $24.00 used, older edition 2015"; "1 other edition, newer edition 2020,
// no price known"; "" for none.
std::string EditionsSpoken(const std::vector<PricedEdition>& editions);

// The row an edition opens as: its title, year and ISBN, by the author of fromRow (the book it is an
// edition of: one work, one author).
std::string EditionRow(const EditionListing& edition, std::string_view fromRow);

} // namespace folioquest
