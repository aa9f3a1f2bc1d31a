// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "LowestDocumentReader.h"

#include "Isbn.h"
#include "PriceText.h"
#include "ResultsDocument.h"
#include "XmlDocumentLoader.h"

#include <tinyxml.h>

#include <algorithm>
#include <optional>

namespace folioquest {
namespace {

// Turns a batch offers document into book listings and a list of problems. Both public readers
// load the XML into a TiXmlDocument and pass it to ReadLowest, which walks the books and sends
// each offer through ReadOffer. A faulty book or offer adds a problem line and is skipped, and the
// walk goes on. Fields come back as optionals, so an absent element can be told from one that is
// there.
std::optional<std::string> OfferField(const TiXmlElement& parent, const char* name)
{
    const TiXmlElement* child = parent.FirstChildElement(name);
    if (!child)
        return std::nullopt;
    return NodeText(child);
}

// What is wrong with an offer; empty when nothing is.
std::string ReadOffer(const TiXmlElement& element, ListedOffer& offer)
{
    // Faults are looked for in the order note, store, price, and only the first is named. The note
    // may be empty, the store may not. The offer is filled only once all checks pass.
    const std::optional<std::string> note = OfferField(element, "note");
    const std::optional<std::string> store = OfferField(element, "store");
    const std::optional<std::string> price = OfferField(element, "price");
    if (!note)
        return "no note";
    if (!store || store->empty())
        return "no store";
    if (!price)
        return "no price";
    // The parsed price serves as a test only; the offer keeps the service's own text.
    const std::optional<Price> read = ParsePrice(*price);
    if (!read || read->currency.empty())
        return "price is not a price with its currency";
    offer = { *note, *store, *price };
    return {};
}

LowestDocumentContents ReadLowest(const TiXmlDocument& doc)
{
    LowestDocumentContents read;
    const TiXmlElement* root = doc.FirstChildElement("results");
    if (!root)
        return read;
    read.readable = true;
    // The service's own messages come before the problems found while reading.
    read.problems = ServiceMessages(*root);
    int number = 0;
    for (const TiXmlElement* element = root->FirstChildElement("book"); element;
         element = element->NextSiblingElement("book")) {
        // Counted before any check, so the number is the place in the document: after a skipped
        // first book the next is still "book 2".
        ++number;
        BookOffersListing book;
        book.isbn = OfferField(*element, "isbn").value_or("");
        std::string name = "book " + std::to_string(number);
        if (!book.isbn.empty())
            name += " (" + book.isbn + ")";
        // Asks for the element again because value_or made a missing isbn and an empty one look
        // alike.
        std::string problem = !element->FirstChildElement("isbn") ? "no isbn"
            : !IsValidIsbn13(book.isbn)                           ? "isbn is not thirteen digits of an ISBN"
                                                                  : "";
        // Searches only books already accepted, and only for a valid ISBN, so a repeated bad ISBN
        // is reported as bad each time.
        if (problem.empty()
            && std::any_of(read.books.begin(), read.books.end(),
                [&book](const BookOffersListing& earlier) { return earlier.isbn == book.isbn; }))
            problem = "named before; the first counts";
        if (!problem.empty()) {
            read.problems.push_back(name + ": " + problem);
            continue;
        }
        int offerNumber = 0;
        for (const TiXmlElement* offerElement = element->FirstChildElement("offer"); offerElement;
             offerElement = offerElement->NextSiblingElement("offer")) {
            ++offerNumber;
            ListedOffer offer;
            const std::string offerProblem = ReadOffer(*offerElement, offer);
            if (!offerProblem.empty()) {
                read.problems.push_back(
                    name + ", offer " + std::to_string(offerNumber) + ": " + offerProblem);
                continue;
            }
            book.offers.push_back(std::move(offer));
        }
        // A book whose offers were all left out is still added, with an empty list, and later
        // books with its ISBN are refused.
        read.books.push_back(std::move(book));
    }
    return read;
}

} // namespace

LowestDocumentContents ReadLowestDocument(std::string_view bytes)
{
    TiXmlDocument doc;
    // A failed load gives the default result: readable is false and there are no problems to
    // explain it.
    if (!LoadXmlDocument(doc, std::string(bytes)))
        return {};
    return ReadLowest(doc);
}

LowestDocumentContents ReadLowestDocumentFile(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return {};
    return ReadLowest(doc);
}

} // namespace folioquest
