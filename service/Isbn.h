// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ISBNs as people and barcode scanners write them: ISBN-13 and ISBN-10 with or without hyphens and spaces
// (an ISBN-10 may end in X), read into the one form the book service keys books by, thirteen digits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

struct IsbnReading
{
    enum class Verdict {
        Valid, // isbn13 holds the book's thirteen digits
        BadCheckDigit, // an ISBN's shape whose last digit does not check; isbn13 empty
        NotIsbn, // anything else
    };
    Verdict verdict = Verdict::NotIsbn;
    std::string isbn13;

    bool operator==(const IsbnReading&) const = default;
};

// One ISBN and nothing else (white space around it allowed): thirteen digits starting 978 or 979, or nine
// digits and a tenth digit or X, each group separated by at most one hyphen or space.
IsbnReading ReadIsbn(std::string_view text);

// What a barcode scanner types for a book: the EAN-13 of its ISBN (978 or 979), with or without the 2- or
// 5-digit add-on printed beside it (a price), or an ISBN-10; typed ISBNs with hyphens read the same.
IsbnReading ReadScannedIsbn(std::string_view text);

// The check digit ('0'..'9') that completes twelve ISBN-13 digits.
char Isbn13CheckDigit(std::string_view firstTwelveDigits);

// True for thirteen digits whose last one is the right check digit.
bool IsValidIsbn13(std::string_view digits);

// The book service's reading of an ISBN parameter or a feed's ISBN: an ISBN-13 (any prefix) or an
// ISBN-10 with hyphens and spaces anywhere, as thirteen digits. A wrong check digit or any other
// character means it is not an ISBN.
std::optional<std::string> NormaliseIsbn(std::string_view text);

// Thirteen digits as one number (they fit in 64 bits, and order as the text does); nothing for
// anything else.
std::optional<std::uint64_t> IsbnNumber(std::string_view digits13);

} // namespace folioquest
