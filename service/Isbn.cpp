// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "Isbn.h"

namespace folioquest {

namespace {

bool IsIsbnDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsSeparator(char c)
{
    return c == '-' || c == ' ';
}

std::string_view TrimmedIsbn(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Thirteen digits: an ISBN when they start 978 or 979.
IsbnReading ReadThirteen(const std::string& digits)
{
    if (!digits.starts_with("978") && !digits.starts_with("979"))
        return {};
    if (CheckDigitOf13(std::string_view(digits).substr(0, 12)) != digits[12])
        return { IsbnReading::Verdict::BadCheckDigit, {} };
    return { IsbnReading::Verdict::Valid, digits };
}

// Nine digits and a digit or X: weights 10 down to 1, the sum a multiple of eleven.
IsbnReading ReadTen(const std::string& characters)
{
    int sum = 0;
    for (std::size_t i = 0; i < 10; ++i) {
        const int value = characters[i] == 'X' ? 10 : characters[i] - '0';
        sum += value * static_cast<int>(10 - i);
    }
    if (sum % 11 != 0)
        return { IsbnReading::Verdict::BadCheckDigit, {} };
    std::string isbn13 = "978" + characters.substr(0, 9);
    isbn13 += CheckDigitOf13(isbn13);
    return { IsbnReading::Verdict::Valid, isbn13 };
}

} // namespace

char CheckDigitOf13(std::string_view twelveDigits)
{
    int sum = 0;
    for (std::size_t i = 0; i < 12 && i < twelveDigits.size(); ++i)
        sum += (twelveDigits[i] - '0') * (i % 2 == 0 ? 1 : 3);
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

IsbnReading ReadIsbn(std::string_view text)
{
    text = TrimmedIsbn(text);
    std::string characters;
    bool bAfterSeparator = true; // no separator first
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSeparator(c)) {
            if (bAfterSeparator)
                return {};
            bAfterSeparator = true;
            continue;
        }
        const bool bFinalX = (c == 'X' || c == 'x') && i + 1 == text.size();
        if (!IsIsbnDigit(c) && !bFinalX)
            return {};
        characters += bFinalX ? 'X' : c;
        bAfterSeparator = false;
        if (characters.size() > 13)
            return {};
    }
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
    if (reading.verdict != IsbnReading::Verdict::NotIsbn)
        return reading;
    // An EAN-13 with its add-on: 15 or 18 digits, the add-on perhaps set apart by a space.
    text = TrimmedIsbn(text);
    std::string digits;
    for (const char c : text) {
        if (IsIsbnDigit(c))
            digits += c;
        else if (!IsSeparator(c))
            return {};
    }
    if (digits.size() != 15 && digits.size() != 18)
        return {};
    return ReadThirteen(digits.substr(0, 13));
}

} // namespace folioquest
