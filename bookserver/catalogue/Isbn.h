// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ISBN checks and the one form the catalogue keys books by (ISBN-13, digits only).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

// The check digit ('0'..'9') that completes twelve ISBN-13 digits.
char Isbn13CheckDigit(std::string_view firstTwelveDigits);

// True for thirteen digits whose last one is the right check digit.
bool IsValidIsbn13(std::string_view digits);

// Reads an ISBN-13 or ISBN-10 typed with or without hyphens or spaces and returns it as thirteen digits.
// A wrong check digit or any other character means it is not an ISBN.
std::optional<std::string> NormaliseIsbn(std::string_view text);

// Thirteen digits as one number (they fit in 64 bits, and order as the text does); nothing for
// anything else.
std::optional<std::uint64_t> IsbnNumber(std::string_view digits13);

} // namespace folioquest
