// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/Isbn.h"

#include "service/Isbn.h"

namespace folioquest {

namespace {
// Brings typed ISBNs to one checked thirteen-digit form and turns such text into a number. Typed
// text first loses its separators, then is verified by the rule its length calls for: thirteen
// characters against their last digit, ten by a weighted sum before conversion. Validating and
// converting share one check digit function, so a converted ISBN also passes the validity check.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
} // namespace

char Isbn13CheckDigit(std::string_view firstTwelveDigits)
{
    return CheckDigitOf13(firstTwelveDigits);
}

bool IsValidIsbn13(std::string_view digits)
{
    if (digits.size() != 13)
        return false;
    for (char c : digits)
        if (!IsDigit(c))
            return false;
    return Isbn13CheckDigit(digits.substr(0, 12)) == digits[12];
}

std::optional<std::string> NormaliseIsbn(std::string_view text)
{
    std::string compact;
    for (char c : text) {
        if (c == '-' || c == ' ')
            continue;
        if (compact.size() >= 13)
            return std::nullopt;
        compact += c == 'x' ? 'X' : c;
    }
    if (compact.size() == 13)
        return IsValidIsbn13(compact) ? std::optional<std::string>(compact) : std::nullopt;
    if (compact.size() != 10)
        return std::nullopt;

    // ISBN-10: weights 10..1, the last character may be X for ten.
    int sum = 0;
    // For 0306406152 the products add up to 132, which is 12 * 11, so it passes.
    for (std::size_t i = 0; i < 10; ++i) {
        int value;
        if (IsDigit(compact[i]))
            value = compact[i] - '0';
        else if (compact[i] == 'X' && i == 9)
            value = 10;
        else
            return std::nullopt;
        sum += value * static_cast<int>(10 - i);
    }
    if (sum % 11 != 0)
        return std::nullopt;
    // The old check digit is dropped, since ISBN-13 weighs the digits differently: 0306406152
    // becomes 9780306406157.
    std::string isbn13 = "978" + compact.substr(0, 9);
    isbn13 += Isbn13CheckDigit(isbn13);
    return isbn13;
}

// The check digit is not tested here, only length and digits.
std::optional<std::uint64_t> IsbnNumber(std::string_view digits13)
{
    if (digits13.size() != 13)
        return std::nullopt;
    std::uint64_t number = 0;
    for (char c : digits13) {
        if (!IsDigit(c))
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return number;
}

} // namespace folioquest
