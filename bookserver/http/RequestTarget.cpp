// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/http/RequestTarget.h"

#include <algorithm>
#include <array>
#include <set>

namespace folioquest {

namespace {

// Turns the raw target of a request line into a decoded path and a multimap of query parameters.
// ReadRequestTarget cuts the target at '#', splits it at '?' and hands the second part to
// ParseQuery, which splits it into pairs and each pair into key and value. Splitting works on
// views of the raw text and decoding comes last, so an encoded separator such as %26 stays part of
// a value.
bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The pieces between separators, each trimmed of spaces and tabs; empty pieces are left out.
template <typename Piece> void Split(std::string_view text, char separator, Piece piece)
{
    std::size_t begin = 0;
    // Goes one step past the last character so that the final piece is handed on too: "a&&b" gives
    // a and b, and an empty text gives nothing.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != separator)
            continue;
        std::size_t first = begin;
        std::size_t last = i;
        while (first < last && IsSpaceOrTab(text[first]))
            ++first;
        while (last > first && IsSpaceOrTab(text[last - 1]))
            --last;
        if (first < last)
            piece(text.substr(first, last - first));
        begin = i + 1;
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// count hex digits of text from at, or -1 when there are not that many.
int HexNumber(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size())
        return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        const int digit = HexValue(text[i]);
        if (digit < 0)
            return -1;
        // For "2F" the value goes from 0 to 2 to 47.
        value = value * 16 + digit;
    }
    return value;
}

void AppendUtf8(std::string& out, int code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0xD800 || code >= 0xE000) {
        // Callers pass at most four hex digits, so three bytes are the longest form: 0x20AC
        // becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Pairs already read, to drop repeats: the first few without allocating.
class CSeenPairs
{
public:
    bool Insert(std::string_view pair)
    {
        if (std::find(m_arrFirst.begin(), m_arrFirst.begin() + m_nFirst, pair)
            != m_arrFirst.begin() + m_nFirst)
            return false;
        if (m_nFirst < m_arrFirst.size()) {
            m_arrFirst[m_nFirst++] = pair;
            return true;
        }
        // Reached from the 17th distinct pair on.
        return m_rest.insert(pair).second;
    }

private:
    // These are views into the query text, so the object must not outlive it.
    std::array<std::string_view, 16> m_arrFirst;
    std::size_t m_nFirst = 0;
    std::set<std::string_view> m_rest;
};

void ParseQuery(std::string_view query, std::multimap<std::string, std::string>& params)
{
    CSeenPairs seen;
    Split(query, '&', [&](std::string_view pair) {
        // Pairs are compared before decoding, so "a=b" and "a=%62" count as different and both are
        // kept.
        if (!seen.Insert(pair))
            return;
        std::string_view key;
        std::string_view value;
        bool bFirst = true;
        // Split leaves out empty pieces, so "=x" makes x the key and leaves the value empty.
        Split(pair, '=', [&](std::string_view piece) {
            (bFirst ? key : value) = piece;
            bFirst = false;
        });
        if (!key.empty())
            params.emplace(DecodeUrl(key, true), DecodeUrl(value, true));
    });
}

} // namespace

std::string DecodeUrl(std::string_view text, bool bPlusIsSpace)
{
    if (text.find_first_of(bPlusIsSpace ? "%+" : "%") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'u') {
                if (const int code = HexNumber(text, i + 2, 4); code >= 0) {
                    AppendUtf8(out, code);
                    // The loop's own step adds the sixth character of "%uXXXX".
                    i += 5;
                    continue;
                }
            } else if (const int byte = HexNumber(text, i + 1, 2); byte >= 0) {
                out += static_cast<char>(byte);
                i += 2;
                continue;
            }
            // Keeps just the '%'; what follows it is read as ordinary text in the next rounds.
            out += c;
        } else if (bPlusIsSpace && c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<RequestTarget> ReadRequestTarget(std::string_view target)
{
    target = target.substr(0, target.find('#'));
    std::array<std::string_view, 2> parts;
    std::size_t count = 0;
    Split(target, '?', [&](std::string_view part) {
        if (count < parts.size())
            parts[count] = part;
        ++count;
    });
    if (count > 2)
        return std::nullopt;
    RequestTarget read;
    read.path = DecodeUrl(parts[0], false);
    if (count == 2)
        ParseQuery(parts[1], read.params);
    return read;
}

} // namespace folioquest
