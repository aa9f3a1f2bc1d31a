// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns a book details document ("descr.xml") into what the details view shows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct BookOffer
{
    std::string note;
    std::string store;
    std::string price;
    std::string link;
};

struct BookDetails
{
    bool readable = false; // the document loaded; nothing else is set otherwise
    std::optional<std::string> messageRow; // the one row of a document without details
    std::optional<std::string> coverAddress; // set (possibly empty) whenever details follow the message
    std::vector<BookOffer> offers; // in document order
};

BookDetails ReadBookDetailsFile(const std::string& path);
BookDetails ReadBookDetailsDocument(std::string_view bytes);

// The "Buy Price" cell: the price, then the note in parentheses ("12.50 (New)", "12.50 ()").
std::string PriceCell(const BookOffer& offer);

} // namespace folioquest
