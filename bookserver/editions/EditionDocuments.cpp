// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/editions/EditionDocuments.h"

#include "service/PriceRules.h"
#include "service/PriceText.h"
#include "service/XmlText.h"

#include <string_view>

namespace folioquest {

namespace {

// Builds the XML answers for editions and for batch offers, and picks the price that counts as a
// book's lowest. Both documents gather their entries in one string, with field values escaped as
// they are added, and then go through the same wrapper for the declaration and root element.
constexpr std::string_view kDocumentStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// No white space between elements, as in every answer of the service.
void AppendField(std::string& out, std::string_view name, std::string_view text)
{
    // Only the text is escaped, so the name must already be a valid element name.
    out.append("<").append(name).append(">");
    out += EscapeMarkup(text);
    out.append("</").append(name).append(">");
}

// The entries are finished markup and go in unchanged; escaping them here would turn their tags
// into text.
std::string Results(const std::string& entries)
{
    std::string out(kDocumentStart);
    out += entries.empty() ? "<results/>" : "<results>" + entries + "</results>";
    out += '\n';
    return out;
}

} // namespace

std::string EditionsDocument(const std::vector<ListedEdition>& editions)
{
    std::string entries;
    for (const ListedEdition& listed : editions) {
        const Book& book = listed.edition.book;
        entries += "<edition>";
        AppendField(entries, "isbn", book.isbn);
        AppendField(entries, "title", book.title);
        AppendField(entries, "published", book.published);
        AppendField(entries, "relation", listed.edition.relation);
        // Without a price the element is left out rather than written empty.
        if (listed.lowest)
            AppendField(entries, "lowest", *listed.lowest);
        entries += "</edition>";
    }
    return Results(entries);
}

std::string LowestDocument(const std::vector<OfferedBook>& books)
{
    std::string entries;
    for (const OfferedBook& book : books) {
        entries += "<book>";
        AppendField(entries, "isbn", book.isbn);
        for (const Offer& offer : book.offers) {
            entries += "<offer>";
            AppendField(entries, "note", offer.note);
            AppendField(entries, "store", offer.storeName);
            AppendField(entries, "price", offer.price);
            entries += "</offer>";
        }
        entries += "</book>";
    }
    return Results(entries);
}

// Takes the first offer that qualifies and compares no prices, so the result is the lowest only if
// the caller has sorted the offers.
std::optional<std::string> LowestNewOrUsed(const std::vector<Offer>& cheapestFirst)
{
    for (const Offer& offer : cheapestFirst) {
        const Condition condition = ConditionOf(offer.note);
        if (condition != Condition::New && condition != Condition::Used)
            continue;
        // As the client counts: a price without its currency is never the lowest.
        const std::optional<Price> price = OfferPrice(offer.price);
        // Returns the offer's own price text, not the parsed value, which serves only as a test.
        if (price && !price->currency.empty())
            return offer.price;
    }
    return std::nullopt;
}

} // namespace folioquest
