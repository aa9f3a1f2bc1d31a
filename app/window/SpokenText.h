// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader says when a view's content arrives: short sentences built from what the view
// shows, so a listener hears what happened without reading the list first.
#include "service/BookDetailsReader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace folioquest {

// "11 books found, page 1 of 2"; without the service's count, the books of this page: "10 books on page
// 1 of 2".
std::string SearchResultsSpoken(std::optional<std::uint32_t> foundBooks, std::size_t nRowsShown,
    std::uint32_t nPage, std::uint32_t nPages);

// "Calculus by Michael Spivak, 5 offers, the first $17.00 (Rental) at Ivy Lane Textbooks", from the
// opened book's row text and its offers in the order shown.
std::string BookDetailsSpoken(const std::string& strRowText, const BookDetails& details);

// "My List, 3 books; lowest … prices total $…": the term's total line, which begins with the count.
std::string SavedListSpoken(std::size_t nBooks, const std::string& strTotal);

// The name of a book's offers list: "Offers for <title>".
std::string OffersListName(const std::string& strRowText);

} // namespace folioquest
