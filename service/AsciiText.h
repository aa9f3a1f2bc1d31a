// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ASCII character classes and case for protocol text, feeds, ISBNs and prices: no locale, and no byte of
// a multi-byte character counts as a digit, a letter or a space.
#include <algorithm>
#include <string>
#include <string_view>

namespace folioquest {

constexpr bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// At least one character, every one a digit.
constexpr bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

constexpr bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

constexpr bool IsAlpha(char c)
{
    return IsUpper(c) || (c >= 'a' && c <= 'z');
}

constexpr bool IsAlnum(char c)
{
    return IsDigit(c) || IsAlpha(c);
}

constexpr bool IsHexDigit(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Space, tab, line feed and carriage return: white space to XML, CSV and the feeds.
constexpr bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// IsSpace, form feed and vertical tab: white space as C's isspace counts it in the "C" locale.
constexpr bool IsCSpace(char c)
{
    return IsSpace(c) || c == '\f' || c == '\v';
}

constexpr char ToLower(char c)
{
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only A to Z change.
inline std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), ToLower);
    return lower;
}

// True when the two are the same but for the case of A to Z.
constexpr bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLower(x) == ToLower(y); });
}

// Text without the white space (by isSpace) at either end.
constexpr std::string_view Trimmed(std::string_view text, bool (*isSpace)(char) = IsSpace)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace folioquest
