// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The words the window shows beside what a request brought: what a search found, the hint for a search
// with nothing to search for, and why some of a book's offers are not counted.
#include "BookDetailsReader.h"
#include "PriceRules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// What the keyword box asks for when a search has no words.
inline constexpr std::string_view kEmptySearchHint = "Type a title, an author or an ISBN";

// Whether the keyword box holds nothing to search for (nothing but white space).
bool IsEmptySearch(std::string_view keywords);

// "11 books for "calculus"", "1 book for "calculus"": how many books the service found for the words
// searched. Without the service's count, the books shown when they are all there are (one page), else
// "Books for "calculus"". The words as typed, white space at their ends left out.
std::string ResultsCaption(std::optional<std::uint32_t> foundBooks, std::size_t nRowsShown,
    std::uint32_t nPages, std::string_view keywords);

// Why the offers shown dimmed are not counted, for a line under the offers: "Rentals are not counted:
// change it in Preferences", "New books and offers of stores you left out are not counted: change it in
// Preferences"; offers whose price can never count are said apart. "" when every offer counts.
std::string UncountedOffersLine(const std::vector<BookOffer>& offers, const PriceRules& rules);

} // namespace folioquest
