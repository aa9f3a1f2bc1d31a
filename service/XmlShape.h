// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A cheap look at an XML text before TinyXML parses it: how deep its elements nest and how many
// attributes one element carries, as TinyXML's recursive parser will meet them.
#include <cstddef>
#include <string_view>

namespace folioquest {

// TinyXML recurses once per nesting level while parsing and again while deleting the tree; deeper
// documents are treated as unreadable instead of risking the thread's stack.
inline constexpr std::size_t kMaxXmlNesting = 256;
// TinyXML checks each new attribute against every earlier one of the same element.
inline constexpr std::size_t kMaxXmlAttributes = 256;

struct XmlShape
{
    std::size_t maxDepth = 0; // deepest element nesting the parser would reach
    std::size_t maxAttributes = 0; // most attributes the parser would read on one element
};

// Follows TinyXML 2.6's own tokenising (UTF-8 mode, entities, quoted attributes, comments, CDATA,
// declarations) without building anything. Never reports less than the parser would meet; stops
// counting once a figure passes `stopAbove`. `text` ends at its first NUL byte, as the parser sees it.
XmlShape ScanXmlShape(std::string_view text, std::size_t stopAbove = kMaxXmlNesting);

// True when the parser can take `text` within both limits.
bool IsWithinXmlLimits(std::string_view text);

} // namespace folioquest
