// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Isbn.h"

#include "service/AsciiText.h"

#include <utility>

namespace folioquest {

namespace {

bool IsSeparator(char c)
{
    return c == '-' || c == ' ';
}

// Thirteen digits: an ISBN when they start 978 or 979.
IsbnReading ReadThirteen(const std::string& digits)
{
    // Both callers pass exactly thirteen digits, so digits[12] below exists. Another prefix gives
    // the default reading, not BadCheckDigit, because such a number is no ISBN at all.
    if (!digits.starts_with("978") && !digits.starts_with("979"))
        return {};
    if (Isbn13CheckDigit(std::string_view(digits).substr(0, 12)) != digits[12])
        return { IsbnReading::Verdict::BadCheckDigit, {} };
    return { IsbnReading::Verdict::Valid, digits };
}

// Nine digits and a digit or X: weights 10 down to 1, the sum a multiple of eleven.
IsbnReading ReadTen(std::string_view characters)
{
    // Callers make sure of ten characters with X only in the last place. For 0306406152 the sum is
    // 27+42+24+24+3+10+2 = 132, which is 12*11, so it is valid.
    int sum = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const int value = characters[i] == 'X' ? 10 : characters[i] - '0';
        sum += value * static_cast<int>(10 - i);
    }
    if (sum % 11 != 0)
        return { IsbnReading::Verdict::BadCheckDigit, {} };
    // The old check digit is dropped and a new one worked out, since the two forms weigh digits
    // differently: 0306406152 becomes 9780306406157.
    std::string isbn13 = "978" + std::string(characters.substr(0, 9));
    isbn13 += Isbn13CheckDigit(isbn13);
    return { IsbnReading::Verdict::Valid, isbn13 };
}

} // namespace

// Weights alternate 1 and 3 from the left. The characters must be digits already, as nothing here
// checks them.
char Isbn13CheckDigit(std::string_view firstTwelveDigits)
{
    int sum = 0;
    for (std::size_t i = 0; i < 12 && i < firstTwelveDigits.size(); ++i)
        sum += (firstTwelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    // For 978030640615 the sum is 93, so the digit is 10 - 3 = 7. The outer % 10 turns 10 into 0
    // when the sum is a multiple of ten.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

bool IsValidIsbn13(std::string_view digits)
{
    // The length is tested first, so that digits[12] is never read past the end. The 978/979
    // prefix is not looked at.
    return digits.size() == 13 && IsDigits(digits) && Isbn13CheckDigit(digits.substr(0, 12)) == digits[12];
}

// Drops separators wherever they stand, unlike ReadIsbn, and gives thirteen digits or nothing,
// without telling a bad check digit from other text.
std::optional<std::string> NormaliseIsbn(std::string_view text)
{
    std::string compact;
    for (const char c : text) {
        if (IsSeparator(c))
            continue;
        // A fourteenth character that is no separator ends the reading, so compact stays short
        // however long the text is.
        if (compact.size() >= 13)
            return std::nullopt;
        compact += c == 'x' ? 'X' : c;
    }
    if (compact.size() == 13)
        return IsValidIsbn13(compact) ? std::optional<std::string>(compact) : std::nullopt;
    // An ISBN-10: the last character may be X for ten.
    if (compact.size() != 10 || !IsDigits(std::string_view(compact).substr(0, 9))
        || !(IsDigit(compact[9]) || compact[9] == 'X'))
        return std::nullopt;
    IsbnReading reading = ReadTen(compact);
    if (reading.verdict != IsbnReading::Verdict::Valid)
        return std::nullopt;
    return std::move(reading.isbn13);
}

std::optional<std::uint64_t> IsbnNumber(std::string_view digits13)
{
    if (digits13.size() != 13 || !IsDigits(digits13))
        return std::nullopt;
    // Thirteen digits stay below 10^13, so the number cannot overflow. The check digit is not
    // verified.
    std::uint64_t number = 0;
    for (const char c : digits13)
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    return number;
}

IsbnReading ReadIsbn(std::string_view text)
{
    text = Trimmed(text);
    std::string characters;
    // Also turns down two separators in a row.
    bool bAfterSeparator = true; // no separator first
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (bAfterSeparator)
                return {};
            bAfterSeparator = true;
            continue;
        }
        // X counts only as the very last character of the trimmed text.
        const bool bFinalX = (c == 'X' || c == 'x') && i + 1 == text.size();
        if (!IsDigit(c) && !bFinalX)
            return {};
        characters += bFinalX ? 'X' : c;
        bAfterSeparator = false;
        if (characters.size() > 13)
            return {};
    }
    // A hyphen at the end is refused.
    if (bAfterSeparator && !characters.empty())
        return {};
    if (characters.size() == 13 && characters.back() != 'X')
        return ReadThirteen(characters);
    if (characters.size() == 10)
        return ReadTen(characters);
    return {};
}

IsbnReading ReadScannedIsbn(std::string_view text)
{
    const IsbnReading reading = ReadIsbn(text);
    // A BadCheckDigit reading is returned too; only NotIsbn goes on to the add-on.
    if (reading.verdict != IsbnReading::Verdict::NotIsbn)
        return reading;
    // An EAN-13 with its add-on: 15 or 18 digits, the add-on perhaps set apart by a space.
    text = Trimmed(text);
    std::string digits;
    for (const char c : text) {
        if (IsDigit(c))
            digits += c;
        else if (!IsSeparator(c))
            return {};
    }
    if (digits.size() != 15 && digits.size() != 18)
        return {};
    // The two or five add-on digits are dropped unchecked.
    return ReadThirteen(digits.substr(0, 13));
}

} // namespace folioquest
