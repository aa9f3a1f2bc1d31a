// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/catalogue/FtsQuery.h"

#include "service/AsciiText.h"
#include "service/XmlText.h"

#include <vector>

namespace folioquest {

namespace {

// ASCII letters and digits, and every byte of a multi-byte character, form words.
bool IsWordByte(unsigned char c)
{
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Cuts at most maxBytes off the front of valid UTF-8 without splitting a character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

std::string BuildFtsQuery(
    std::string_view keywords, const std::function<bool(std::string_view)>& isCommonWord)
{
    const std::string clean = SanitiseUtf8(keywords);
    std::vector<std::string_view> tokens;
    const std::string_view text = clean;
    for (std::size_t i = 0; i < text.size() && tokens.size() < kMaxQueryTokens;) {
        if (!IsWordByte(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end])))
            ++end;
        tokens.push_back(CutUtf8(text.substr(i, end - i), kMaxTokenBytes));
        i = end;
    }

    std::string query;
    for (std::string_view token : tokens) {
        if (!query.empty())
            query += ' ';
        // Tokens never hold a quote, but doubling keeps the rule obvious.
        query += '"';
        for (char c : token) {
            query += c;
            if (c == '"')
                query += '"';
        }
        query += '"';
        // Short words ("C", "R", "to", "of") stand for themselves, not for every word they start.
        if (token.size() >= kMinPrefixBytes && !(isCommonWord && isCommonWord(Lower(token))))
            query += '*';
    }
    return query;
}

} // namespace folioquest
