// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading rules shared by the search results and book details documents: the top-level element
// "results" is found by name, everything inside it by position.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;
class TiXmlNode;

namespace folioquest {

// The first top-level element named "results", or null.
const TiXmlElement* FindResults(const TiXmlDocument& doc);

// The next sibling node of `node`; null for a null node.
const TiXmlNode* NextNode(const TiXmlNode* node);

// The text of an element: the character data that is its first child, as the parser condensed it.
// Empty for an element without such text, for any other kind of node and for a missing node.
std::string NodeText(const TiXmlNode* node);

// What the service says in the <message> elements of a results document, each as "the service says: …":
// a refusal (a wrong access code, a malformed parameter) is such a message alone.
std::vector<std::string> ServiceMessages(const TiXmlElement& results);

// The texts of an entry's first child element and the three nodes that follow it (missing ones
// empty). Nothing for a node that is no element or has no child element: it holds no entry.
std::optional<std::array<std::string, 4>> ReadEntryTexts(const TiXmlNode* entry);

} // namespace folioquest
