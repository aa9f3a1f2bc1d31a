// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "BookRow.h"

namespace folioquest {

// Builds the labelled text of a book and reads the ISBN back out of it. The label "ISBN: " ties
// the two together, so it must be the same in both.
std::string MakeBookRow(
    std::string_view title, std::string_view author, std::string_view date, std::string_view isbn)
{
    std::string row;
    // Labels take 4 + 14 + 6 characters and line feeds 4, 28 in all, so 30 is enough for one
    // allocation.
    row.reserve(title.size() + author.size() + date.size() + isbn.size() + 30);
    row.append(title).append("\n");
    row.append("By: ").append(author).append("\n");
    row.append("Publish Date: ").append(date).append("\n");
    row.append("ISBN: ").append(isbn).append("\n");
    return row;
}

std::optional<std::string> ExtractIsbn(std::string_view row)
{
    constexpr std::string_view kLabel = "ISBN: ";
    const std::size_t at = row.find(kLabel);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::string_view isbn = row.substr(at + kLabel.size());
    if (!isbn.empty() && isbn.back() == '\n')
        isbn.remove_suffix(1);
    return std::string(isbn);
}

std::vector<std::string> ExtractIsbns(const std::vector<std::string>& rows)
{
    std::vector<std::string> isbns;
    isbns.reserve(rows.size());
    // One result per row, even for a message row, keeps the indexes of both lists in step.
    for (const std::string& row : rows)
        isbns.push_back(ExtractIsbn(row).value_or(std::string()));
    return isbns;
}

} // namespace folioquest
