// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsDocument.h"

#include <tinyxml.h>

namespace folioquest {

// Walks a parsed document tree and turns it into plain strings. NextNode and NodeText accept null,
// so ReadEntryTexts can step past the last child without a check between steps. The node pointers
// handed out belong to the document and are valid only while it lives.
const TiXmlElement* FindResults(const TiXmlDocument& doc)
{
    return doc.FirstChildElement("results");
}

const TiXmlNode* NextNode(const TiXmlNode* node)
{
    return node ? node->NextSibling() : nullptr;
}

std::string NodeText(const TiXmlNode* node)
{
    const TiXmlElement* element = node ? node->ToElement() : nullptr;
    const char* text = element ? element->GetText() : nullptr;
    return text ? std::string(text) : std::string();
}

std::vector<std::string> ServiceMessages(const TiXmlElement& results)
{
    std::vector<std::string> messages;
    for (const TiXmlElement* message = results.FirstChildElement("message"); message;
         message = message->NextSiblingElement("message"))
        messages.push_back("the service says: " + NodeText(message));
    return messages;
}

std::optional<std::array<std::string, 4>> ReadEntryTexts(const TiXmlNode* entry)
{
    const TiXmlElement* element = entry ? entry->ToElement() : nullptr;
    // The first field must be an element, but NextNode then returns siblings of every kind: a
    // comment between two fields takes a place of its own and gives an empty text.
    const TiXmlNode* field = element ? element->FirstChildElement() : nullptr;
    if (!field)
        return std::nullopt;
    std::array<std::string, 4> texts;
    for (std::string& text : texts) {
        text = NodeText(field);
        field = NextNode(field);
    }
    return texts;
}

} // namespace folioquest
