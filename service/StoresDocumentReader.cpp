// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "StoresDocumentReader.h"

#include "PriceText.h"
#include "ResultsDocument.h"
#include "XmlDocumentLoader.h"

#include <tinyxml.h>

#include <algorithm>

namespace folioquest {
namespace {

// The text of the store's first child element of that name; nothing without one.
std::optional<std::string> ChildText(const TiXmlElement& store, const char* name)
{
    // FirstChildElement looks at direct children only, so a nested element of the same name does
    // not count. Missing (nullopt) and present but empty stay apart: ReadStores answers only the
    // first with "no shipping" or "no perbook".
    const TiXmlElement* child = store.FirstChildElement(name);
    if (!child)
        return std::nullopt;
    return NodeText(child);
}

// What is wrong with a store's terms; empty when nothing is.
std::string CheckTerms(const StoreShipping& terms)
{
    if (terms.name.empty())
        return "no name";
    std::optional<std::string> currency;
    // Shipping stands first because the message about a second currency names it as the measure.
    const std::pair<const char*, const std::optional<std::string>> prices[]
        = { { "shipping", terms.shipping }, { "perbook", terms.perBook }, { "freeover", terms.freeOver } };
    for (const auto& [name, text] : prices) {
        if (!text)
            continue;
        const std::optional<Price> price = ParsePrice(*text);
        // An amount without a currency sign is refused too: "3.99" could not be matched to a
        // plan's currency later, "$3.99" can.
        if (!price || price->currency.empty())
            return std::string(name) + " is not a price with its currency";
        // Each price that gets past this test has the currency of those before it, so comparing
        // with the last one is enough.
        if (currency && *currency != price->currency)
            return std::string(name) + " is in another currency than shipping";
        currency = price->currency;
    }
    return {};
}

StoresDocumentContents ReadStores(const TiXmlDocument& doc)
{
    StoresDocumentContents read;
    const TiXmlElement* root = doc.FirstChildElement("stores");
    if (!root)
        return read;
    read.readable = true;
    int number = 0;
    for (const TiXmlElement* store = root->FirstChildElement("store"); store;
         store = store->NextSiblingElement("store")) {
        // Counted before any check, so a number in problems is the element's place in the document
        // from 1, refused stores included.
        ++number;
        StoreShipping terms;
        terms.name = ChildText(*store, "name").value_or("");
        const std::optional<std::string> shipping = ChildText(*store, "shipping");
        const std::optional<std::string> perBook = ChildText(*store, "perbook");
        terms.freeOver = ChildText(*store, "freeover");
        // Tested here because StoreShipping holds these two as plain strings, which cannot tell a
        // missing element from an empty one.
        std::string problem = !shipping ? "no shipping" : !perBook ? "no perbook" : "";
        if (problem.empty()) {
            terms.shipping = *shipping;
            terms.perBook = *perBook;
            problem = CheckTerms(terms);
        }
        // Only accepted stores are compared. If store 1 "A" has no shipping and store 2 "A" reads
        // well, store 2 is kept; a third "A" is then refused as a repeat.
        if (problem.empty()
            && std::any_of(read.stores.begin(), read.stores.end(),
                [&terms](const StoreShipping& earlier) { return earlier.name == terms.name; }))
            problem = "named before; the first counts";
        if (!problem.empty()) {
            read.problems.push_back("store " + std::to_string(number)
                + (terms.name.empty() ? std::string() : " (" + terms.name + ")") + ": " + problem);
            continue;
        }
        // The move comes last, since the checks and the message above still read terms.
        read.stores.push_back(std::move(terms));
    }
    return read;
}

} // namespace

// Bytes that do not load give the same result as a document with another top element: readable
// false and both lists empty. A <stores> element without a usable store gives readable true, with
// stores empty.
StoresDocumentContents ReadStoresDocument(std::string_view bytes)
{
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, std::string(bytes)))
        return {};
    return ReadStores(doc);
}

StoresDocumentContents ReadStoresDocumentFile(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return {};
    return ReadStores(doc);
}

} // namespace folioquest
