// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchResultsReader.h"

#include "BookRow.h"
#include "ResultsDocument.h"
#include "XmlDocumentLoader.h"

#include <tinyxml.h>

#include <algorithm>

namespace folioquest {
namespace {

// Reads the children of "results" by position: the message, the found count, one node that is
// passed over, the page count, then the entries. A message with nothing after it is kept as the
// single row instead.
SearchResults ReadSearchResults(const TiXmlDocument& doc)
{
    SearchResults results;
    results.readable = true;
    const TiXmlElement* root = FindResults(doc);
    const TiXmlElement* message = root ? root->FirstChildElement() : nullptr;
    // A document without "results", or with an empty one, still counts as readable; it just has no
    // message, counts or rows.
    if (!message)
        return results;
    const TiXmlNode* second = message->NextSibling();
    if (!second) {
        results.messageRow = NodeText(message);
        return results;
    }
    // The second element is not needed to read the page; a count in plain digits there is the service's
    // number of books found.
    if (const std::string found = NodeText(second);
        !found.empty() && found.size() <= 9 && found.find_first_not_of("0123456789") == std::string::npos)
        results.foundBooks = ParsePageCount(found);
    const TiXmlNode* pageCount = NextNode(NextNode(second));
    // A missing page count reads as empty text and so gives 0, which still leaves totalPages set.
    results.totalPages = ParsePageCount(NodeText(pageCount));
    for (const TiXmlNode* entry = NextNode(pageCount); entry; entry = entry->NextSibling()) {
        // Nodes that hold no entry, such as comments, are skipped and add no blank row.
        if (auto texts = ReadEntryTexts(entry))
            results.rows.push_back(MakeBookRow((*texts)[0], (*texts)[1], (*texts)[2], (*texts)[3]));
    }
    return results;
}

} // namespace

SearchResults ReadSearchResultsDocument(std::string_view bytes)
{
    TiXmlDocument doc;
    if (!LoadXmlDocument(doc, std::string(bytes)))
        return {};
    return ReadSearchResults(doc);
}

SearchResults ReadSearchResultsFile(const std::string& path)
{
    TiXmlDocument doc;
    if (!LoadXmlFile(doc, path))
        return {};
    return ReadSearchResults(doc);
}

std::uint32_t ParsePageCount(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Past the 32-bit range the magnitude stays at its largest value rather than wrapping twice.
    constexpr std::uint64_t kMax = UINT32_MAX;
    std::uint64_t magnitude = 0;
    // Capping after each digit keeps the next step far inside 64 bits, however long the text:
    // "99999999999" ends as 4294967295. A text without digits leaves 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        magnitude = std::min(kMax, magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0'));
    const auto value = static_cast<std::uint32_t>(magnitude);
    // Unsigned subtraction wraps modulo 2^32, so "-1" gives 4294967295. The cap applies before the
    // sign, so "-99999999999" gives 1.
    return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

std::string PageCaption(std::uint32_t current, std::uint32_t total)
{
    return "Page " + std::to_string(current) + " of " + std::to_string(total);
}

} // namespace folioquest
