// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A term's booklist as instructors publish it and students paste it: plain text with ISBNs anywhere in its
// lines, or a CSV file with an ISBN column (the saved list's own export among them). Read into the ISBNs it
// names, each with the line it stands on.
#include "Isbn.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folioquest {

struct BooklistEntry
{
    std::size_t nLine = 0; // 1-based line of the text where the ISBN stands
    std::string text; // as written there
    IsbnReading reading; // Valid or BadCheckDigit

    bool operator==(const BooklistEntry&) const = default;
};

// Every ISBN of the text, in order, repeats included. With a CSV header row that names an ISBN column
// ("ISBN", "ISBN-13", "isbn10", "EAN", in any case), only that column is read; otherwise every line, where
// an ISBN is ten or thirteen digits (978 or 979 first), perhaps in groups set apart by single hyphens or
// spaces, and an ISBN-10 may end in X. A number of that shape whose check digit is wrong is listed with
// BadCheckDigit; other numbers (prices, years, other barcodes) are not ISBNs and are passed over.
std::vector<BooklistEntry> ReadBooklist(std::string_view text);

} // namespace folioquest
