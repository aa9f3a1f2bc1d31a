// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditionsDocumentReader.h"

#include "Isbn.h"
#include "PriceText.h"
#include "ResultsDocument.h"
#include "XmlDocumentLoader.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>

namespace folioquest {
namespace {

// Turns the XML of an editions document into EditionListings and a list of problems in words. Both
// public readers load a TiXmlDocument, from bytes or from a file, and pass it to ReadEditions,
// which walks the edition elements. For each one ReadEdition checks the required fields and
// ReadLowest the optional price; both return what is wrong as text, empty meaning success, and the
// loop decides whether the edition is kept.
constexpr std::array<std::string_view, 5> kRelations
    = { "newer edition", "older edition", "other format", "other market", "edition" };

// Keeps a missing element apart from a present one, whatever its text: an edition without a
// published element is refused, while one with an empty year is not.
std::optional<std::string> EditionField(const TiXmlElement& parent, const char* name)
{
    const TiXmlElement* child = parent.FirstChildElement(name);
    if (!child)
        return std::nullopt;
    return NodeText(child);
}

// What is wrong with an edition; empty when nothing is.
std::string ReadEdition(const TiXmlElement& element, EditionListing& edition)
{
    const std::optional<std::string> isbn = EditionField(element, "isbn");
    const std::optional<std::string> title = EditionField(element, "title");
    const std::optional<std::string> published = EditionField(element, "published");
    const std::optional<std::string> relation = EditionField(element, "relation");
    // Set before the checks, so that the caller can name the edition by its ISBN even when it is
    // refused. The other fields are filled only once every check has passed.
    edition.isbn = isbn.value_or("");
    if (!isbn)
        return "no isbn";
    if (!IsValidIsbn13(*isbn))
        return "isbn is not thirteen digits of an ISBN";
    if (!title)
        return "no title";
    if (!published)
        return "no published";
    if (!relation)
        return "no relation";
    if (!IsEditionRelation(*relation))
        return "relation \"" + *relation + "\" is none of the known ones";
    edition.title = *title;
    edition.published = *published;
    edition.relation = *relation;
    return {};
}

// The lowest price, when it is one with its currency; what is wrong with it otherwise.
std::string ReadLowest(const TiXmlElement& element, EditionListing& edition)
{
    const std::optional<std::string> lowest = EditionField(element, "lowest");
    if (!lowest)
        return {};
    const std::optional<Price> price = OfferPrice(*lowest);
    // A price without a currency is refused as well, since CheapestEdition compares prices only
    // within one currency.
    if (!price || price->currency.empty())
        return "lowest is not a price with its currency; the edition shows without it";
    // Kept as the text of the document; PriceEditions parses it again.
    edition.lowest = lowest;
    return {};
}

EditionsDocumentContents ReadEditions(const TiXmlDocument& doc)
{
    EditionsDocumentContents read;
    const TiXmlElement* root = doc.FirstChildElement("results");
    if (!root)
        return read;
    // Set before any edition is read, so a document with no usable edition still counts as
    // readable, and problems tells why.
    read.readable = true;
    read.problems = ServiceMessages(*root);
    int number = 0;
    for (const TiXmlElement* element = root->FirstChildElement("edition"); element;
         element = element->NextSiblingElement("edition")) {
        // Counts refused editions too, so the number in a message is the element's place in the
        // document, starting at 1.
        ++number;
        EditionListing edition;
        std::string problem = ReadEdition(*element, edition);
        // Compared only with editions already accepted: a refused one does not block a later,
        // correct edition with the same ISBN.
        if (problem.empty()
            && std::any_of(read.editions.begin(), read.editions.end(),
                [&edition](const EditionListing& earlier) { return earlier.isbn == edition.isbn; }))
            problem = "named before; the first counts";
        const std::string name = "edition " + std::to_string(number)
            + (edition.isbn.empty() ? std::string() : " (" + edition.isbn + ")") + ": ";
        if (!problem.empty()) {
            read.problems.push_back(name + problem);
            continue;
        }
        // An edition whose price does not read is still an edition.
        if (const std::string lowestProblem = ReadLowest(*element, edition); !lowestProblem.empty())
            read.problems.push_back(name + lowestProblem);
        read.editions.push_back(std::move(edition));
    }
    return read;
}

} // namespace

bool IsEditionRelation(std::string_view relation)
{
    // An exact comparison, case included: "Newer edition" is not a known relation.
    return std::find(kRelations.begin(), kRelations.end(), relation) != kRelations.end();
}

EditionsDocumentContents ReadEditionsDocument(std::string_view bytes)
{
    TiXmlDocument doc;
    // A document that does not load gives the default contents: readable false, with no editions
    // and no problems.
    if (!LoadXmlDocument(doc, std::string(bytes)))
        return {};
    return ReadEditions(doc);
}

EditionsDocumentContents ReadEditionsDocumentFile(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return {};
    return ReadEditions(doc);
}

} // namespace folioquest
