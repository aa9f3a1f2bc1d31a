// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four-line text of one book, as a search results row and a saved list element hold it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

// "title\nBy: author\nPublish Date: date\nISBN: isbn\n".
std::string MakeBookRow(
    std::string_view title, std::string_view author, std::string_view date, std::string_view isbn);

// The text after the first "ISBN: " of a row, without the row's closing line feed. Nothing for a
// text without "ISBN: " (a message row): such a row names no book.
std::optional<std::string> ExtractIsbn(std::string_view row);

// The ISBN of each row, in order; "" for a row that names no book.
std::vector<std::string> ExtractIsbns(const std::vector<std::string>& rows);

} // namespace folioquest
