// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookDetailsReader.h"

#include "ResultsDocument.h"
#include "XmlDocumentLoader.h"

#include <tinyxml.h>

namespace folioquest {
namespace {

// Both entry points load the XML and pass it here, where the children of the results element are
// told apart by position alone: a lone message becomes messageRow, otherwise the cover address and
// then the offers are read. A failed load returns earlier, so readable stays false just then.
BookDetails ReadBookDetails(const TiXmlDocument& doc)
{
    BookDetails details;
    // Set before the structure is looked at: a loaded document without a message is readable with
    // nothing else set.
    details.readable = true;
    const TiXmlElement* root = FindResults(doc);
    const TiXmlElement* message = root ? root->FirstChildElement() : nullptr;
    if (!message)
        return details;
    const TiXmlNode* second = message->NextSibling();
    if (!second) {
        details.messageRow = NodeText(message);
        return details;
    }
    const TiXmlNode* cover = NextNode(second);
    details.coverAddress = NodeText(cover);
    for (const TiXmlNode* entry = NextNode(cover); entry; entry = entry->NextSibling()) {
        // The four texts fill BookOffer in declared order (note, store, price, link); an entry
        // that yields none is skipped.
        if (auto texts = ReadEntryTexts(entry))
            details.offers.push_back({ (*texts)[0], (*texts)[1], (*texts)[2], (*texts)[3] });
    }
    return details;
}

} // namespace

BookDetails ReadBookDetailsDocument(std::string_view bytes)
{
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, std::string(bytes)))
        return {};
    return ReadBookDetails(doc);
}

BookDetails ReadBookDetailsFile(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return {};
    return ReadBookDetails(doc);
}

std::string PriceCell(const BookOffer& offer)
{
    return offer.price + " (" + offer.note + ")";
}

} // namespace folioquest
