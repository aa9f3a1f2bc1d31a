// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditionPrices.h"

#include "BookRow.h"
#include "PriceMemory.h"

#include <algorithm>

namespace folioquest {

namespace {

// Reduces lists of offers, which carry only a store, a note and a price text, to the cheapest
// counted offer and the texts built on it. CheapestCounted is the base: it turns the offers into
// SeenOffers, lets LowestCountedOffer choose one, and hands the result to ResultPriceLine for
// result rows and to PriceEditions for editions. The output of PriceEditions then feeds
// CheapestEdition, EditionLine and EditionsSpoken. The functions keep no state between calls.
std::vector<SeenOffer> SeenOffersOf(const std::vector<ListedOffer>& offers)
{
    std::vector<SeenOffer> seen;
    seen.reserve(offers.size());
    // One entry per offer, in the same order, even where the price text does not parse. The last
    // field stays empty, as a listing has nothing to fill it with.
    for (const ListedOffer& offer : offers)
        seen.push_back({ offer.store, offer.note, offer.price, ParsePrice(offer.price), {} });
    return seen;
}

// The result points into books, so it holds only while that vector lives unchanged. Null means not
// listed; of several entries with the same ISBN the first is taken.
const BookOffersListing* ListingOf(const std::vector<BookOffersListing>& books, std::string_view isbn)
{
    const auto book = std::find_if(
        books.begin(), books.end(), [isbn](const BookOffersListing& b) { return b.isbn == isbn; });
    return book == books.end() ? nullptr : &*book;
}

// "older edition 2015", "older edition" without a year.
std::string RelationAndYear(const EditionListing& edition)
{
    const std::string relation = edition.relation.empty() ? "edition" : edition.relation;
    return edition.published.empty() ? relation : relation + " " + edition.published;
}

} // namespace

std::optional<CountedOffer> CheapestCounted(const std::vector<ListedOffer>& offers, const PriceRules& rules)
{
    const std::vector<SeenOffer> seen = SeenOffersOf(offers);
    const std::optional<std::size_t> lowest = LowestCountedOffer(seen, rules);
    if (!lowest)
        return std::nullopt;
    const SeenOffer& offer = seen[*lowest];
    // Reading the price without a check relies on LowestCountedOffer choosing only offers that
    // have one.
    return CountedOffer { *offer.price, ConditionWord(ConditionOf(offer.note)), offer.store, offer.note };
}

std::string OfferPriceText(const CountedOffer& offer)
{
    std::string text = FormatPrice(offer.price);
    // The note is a fallback: it appears only where it gave no condition word, so the text never
    // carries both.
    if (!offer.condition.empty())
        return text + " " + offer.condition;
    return offer.note.empty() ? text : text + " (" + offer.note + ")";
}

std::string ResultPriceLine(const std::vector<ListedOffer>& offers, const PriceRules& rules)
{
    if (const std::optional<CountedOffer> cheapest = CheapestCounted(offers, rules)) {
        std::string line = "from " + FormatPrice(cheapest->price);
        if (!cheapest->condition.empty())
            line += " " + cheapest->condition;
        line += " at " + cheapest->store;
        // The note follows the store here, "from $7.50 at Second Chapter Used Books (Signed)",
        // which is why OfferPriceText is not reused for this line.
        if (cheapest->condition.empty() && !cheapest->note.empty())
            line += " (" + cheapest->note + ")";
        return line;
    }
    // Nothing was counted, which has two causes: prices exist but the rules leave them out, or no
    // offer has a usable price. Only the first gets a sentence; the second leaves the row without
    // a line.
    const bool bAnyPrice = std::any_of(offers.begin(), offers.end(), [](const ListedOffer& offer) {
        const std::optional<Price> price = OfferPrice(offer.price);
        return price.has_value();
    });
    if (!bAnyPrice)
        return {};
    return "No " + CountedConditionsText(rules) + " offer"
        + (rules.leftOutStores.empty() ? "" : " at the stores counted") + " now";
}

std::vector<std::string> ResultPriceLines(const std::vector<std::string>& rowIsbns,
    const std::vector<BookOffersListing>& books, const PriceRules& rules)
{
    std::vector<std::string> lines;
    lines.reserve(rowIsbns.size());
    for (const std::string& isbn : rowIsbns) {
        const BookOffersListing* pBook = isbn.empty() ? nullptr : ListingOf(books, isbn);
        // A line is pushed for unlisted rows too, so that lines[i] always belongs to rowIsbns[i].
        // An empty ISBN is not looked up, so it cannot match a listing whose ISBN is empty.
        lines.push_back(pBook ? ResultPriceLine(pBook->offers, rules) : std::string());
    }
    return lines;
}

std::vector<std::string> BatchIsbns(const std::vector<std::string>& isbns)
{
    std::vector<std::string> batch;
    for (const std::string& isbn : isbns) {
        // Checked against what was accepted, so empty and repeated ISBNs use up no place in the
        // batch.
        if (batch.size() == kMaxLowestBatch)
            break;
        if (!isbn.empty() && std::find(batch.begin(), batch.end(), isbn) == batch.end())
            batch.push_back(isbn);
    }
    return batch;
}

bool ServerLowestFits(const PriceRules& rules)
{
    // The server's price may come from a new or a used offer at any store. With either condition
    // or some store left out, it could belong to an offer the rules do not count; with rentals
    // counted, a cheaper rental could be missing from it.
    return rules.bNew && rules.bUsed && !rules.bRental && rules.leftOutStores.empty();
}

std::vector<PricedEdition> PriceEditions(const std::vector<EditionListing>& editions,
    const std::optional<std::vector<BookOffersListing>>& books, const PriceRules& rules)
{
    std::vector<PricedEdition> priced;
    priced.reserve(editions.size());
    for (const EditionListing& edition : editions) {
        PricedEdition entry { edition, std::nullopt };
        // Once a batch document is there, it alone decides: an edition it does not list, or lists
        // without a counted offer, stays without a price even if the server gave a lowest.
        if (books) {
            if (const BookOffersListing* pBook = ListingOf(*books, edition.isbn))
                entry.cheapest = CheapestCounted(pBook->offers, rules);
        } else if (edition.lowest && ServerLowestFits(rules)) {
            if (const std::optional<Price> price = OfferPrice(*edition.lowest))
                entry.cheapest = CountedOffer { *price, {}, {}, {} };
        }
        priced.push_back(std::move(entry));
    }
    return priced;
}

std::optional<std::size_t> CheapestEdition(const std::vector<PricedEdition>& editions)
{
    std::optional<std::size_t> cheapest;
    for (std::size_t i = 0; i < editions.size(); ++i) {
        const std::optional<CountedOffer>& offer = editions[i].cheapest;
        if (!offer)
            continue;
        // The first priced edition sets the currency, and later ones replace it only at a strictly
        // lower price in that currency. With CHF 30, USD 20 and CHF 25 the result is index 2: the
        // dollar price is never compared.
        if (!cheapest)
            cheapest = i;
        else if (const Price& best = editions[*cheapest].cheapest->price;
                 offer->price.currency == best.currency && offer->price.cents < best.cents)
            cheapest = i;
    }
    return cheapest;
}

std::string EditionLine(const PricedEdition& edition)
{
    std::string line
        = edition.listing.published.empty() ? std::string() : edition.listing.published + " \u00B7 ";
    line += edition.listing.relation.empty() ? "edition" : edition.listing.relation;
    line += " \u00B7 ";
    line += edition.cheapest ? OfferPriceText(*edition.cheapest) : "no price";
    return line;
}

std::string EditionsSpoken(const std::vector<PricedEdition>& editions)
{
    if (editions.empty())
        return {};
    std::string spoken
        = std::to_string(editions.size()) + (editions.size() == 1 ? " other edition" : " other editions");
    if (const std::optional<std::size_t> cheapest = CheapestEdition(editions)) {
        const PricedEdition& edition = editions[*cheapest];
        return spoken + ", the cheapest " + OfferPriceText(*edition.cheapest) + ", "
            + RelationAndYear(edition.listing);
    }
    // A single edition is still described when it has no price; several give only their count, as
    // in "3 other editions, no price known".
    if (editions.size() == 1)
        spoken += ", " + RelationAndYear(editions.front().listing);
    return spoken + ", no price known";
}

std::string EditionRow(const EditionListing& edition, std::string_view fromRow)
{
    std::string author;
    // The leading line break ties the match to the start of a line after the first, so "By: "
    // inside a title is not taken for the author.
    constexpr std::string_view kBy = "\nBy: ";
    if (const std::size_t nBy = fromRow.find(kBy); nBy != std::string_view::npos) {
        const std::size_t nStart = nBy + kBy.size();
        // When the author's line is the last, find returns npos; the length is then still larger
        // than what remains, and substr stops at the end of the row.
        author = std::string(fromRow.substr(nStart, fromRow.find('\n', nStart) - nStart));
    }
    return MakeBookRow(edition.title, author, edition.published, edition.isbn);
}

} // namespace folioquest
