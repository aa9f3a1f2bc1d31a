/*
 * Turns a raw request target into a decoded path and a multimap of query parameters.
 * ReadRequestTarget cuts the fragment, splits at '?' and hands the second piece to ParseQuery,
 * which splits at '&' and then '='. Splitting comes before DecodeUrl, so an escaped separator such
 * as %26 stays inside its value.
 */
#include "RequestTarget.h"

#include <set>
#include <vector>

namespace folioquest {

namespace {

bool IsSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// The pieces between separators, each trimmed of spaces and tabs; empty pieces are left out.
template <typename Piece> void Split(std::string_view text, char separator, Piece piece)
{
    std::size_t begin = 0;
    // Runs one step past the end so that the last piece, which no separator closes, is handed over
    // too.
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
        value = value * 16 + digit;
    }
    return value;
}

// Takes at most four hex digits' worth, so three bytes are enough: 0xE9 becomes C3 A9. Surrogate
// halves (0xD800 to 0xDFFF) match no branch and add nothing.
void AppendUtf8(std::string& out, int code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0xD800 || code >= 0xE000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void ParseQuery(std::string_view query, std::multimap<std::string, std::string>& params)
{
    std::set<std::string_view> seen;
    Split(query, '&', [&](std::string_view pair) {
        // Repeats are compared before decoding: a=1&a=1 gives one entry, a=1&a=%31 gives two.
        if (!seen.insert(pair).second)
            return;
        std::string_view key;
        std::string_view value;
        bool bFirst = true;
        // Each piece after the first overwrites value, so a=b=c gives a the value c.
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
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 'u') {
                if (const int code = HexNumber(text, i + 2, 4); code >= 0) {
                    AppendUtf8(out, code);
                    // Together with the loop's own ++i this passes all six characters of %uXXXX.
                    i += 5;
                    continue;
                }
            } else if (const int byte = HexNumber(text, i + 1, 2); byte >= 0) {
                out += static_cast<char>(byte);
                i += 2;
                continue;
            }
            // A malformed escape keeps its '%' and the rest is read as plain text: %zz stays %zz.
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
    std::vector<std::string_view> parts;
    Split(target, '?', [&parts](std::string_view part) { parts.push_back(part); });
    if (parts.size() > 2)
        return std::nullopt;
    RequestTarget read;
    // A '+' in the path stays a plus; only the query reads it as a space.
    if (!parts.empty())
        read.path = DecodeUrl(parts[0], false);
    if (parts.size() == 2)
        ParseQuery(parts[1], read.params);
    return read;
}

} // namespace folioquest
