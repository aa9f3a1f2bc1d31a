// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a search results document ("search.xml") into what the results view shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct SearchResults
{
    bool readable = false; // the document loaded; nothing else is set otherwise
    std::optional<std::string> messageRow; // the one row of a document without results
    std::optional<std::uint32_t> totalPages; // the page count; set whenever results follow the message
    std::optional<std::uint32_t> foundBooks; // how many books the service found, when it says so in digits
    std::vector<std::string> rows; // one book row per entry, in document order
};

SearchResults ReadSearchResultsFile(const std::string& path);
SearchResults ReadSearchResultsDocument(std::string_view bytes);

// A page count text read as a decimal integer: leading white space skipped, an optional sign,
// digits up to the first other character, none giving 0; a negative value wraps around.
std::uint32_t ParsePageCount(std::string_view text);

// "Page %u of %u".
std::string PageCaption(std::uint32_t current, std::uint32_t total);

} // namespace folioquest
