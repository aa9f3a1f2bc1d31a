// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/feeds/FeedText.h"

#include "service/AsciiText.h"
#include "service/CurrencyCodes.h"

#include <algorithm>
#include <cstdint>

namespace folioquest {

namespace {

// Counts the value's own bytes, without the quotes and dots: 60 bytes are quoted whole, 61 are cut
// to 60 and followed by "...".
constexpr std::size_t kQuotedBytes = 60;

} // namespace

// Decodes each character from its first byte, which gives the length and the top bits, then takes
// six bits from each following byte. Empty text is valid.
bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The ranges already refuse some bytes: C0 and C1 could only start overlong forms, F5 and
        // above only values past U+10FFFF, and 80 to BF cannot start a character.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        // A character cut off by the end of the text is refused before its missing bytes would be
        // read.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Catches what the first byte alone does not show: E0 80 80 decodes to 0 and is overlong,
        // ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 110000, past the last code
        // point.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool HasControlCharacter(std::string_view text)
{
    // The cast matters where char is signed: a byte of a UTF-8 character would be negative and
    // count as a control character. Tabs and line ends do count.
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text.substr(0, kQuotedBytes))
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    if (text.size() > kQuotedBytes)
        out += "...";
    return out + "\"";
}

bool IsWebAddress(std::string_view link)
{
    std::string_view rest;
    if (StartsWithNoCase(link, "http://"))
        rest = link.substr(7);
    else if (StartsWithNoCase(link, "https://"))
        rest = link.substr(8);
    else
        return false;
    // The whole link is checked, not only the host, so a space, a control character or a non-ASCII
    // letter anywhere refuses it.
    for (char c : link)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return false;
    const std::size_t hostEnd = rest.find_first_of("/?#");
    std::string_view host = rest.substr(0, hostEnd);
    // Drops the user part up to the last "@", so an address with a user but nothing after the "@"
    // has an empty host and is refused.
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    // A host that begins with a colon is a port without a host.
    return !host.empty() && host.front() != ':';
}

bool IsCurrencyCodeForm(std::string_view text)
{
    return text.size() == 3 && std::all_of(text.begin(), text.end(), IsUpper);
}

// The byte sequences are the UTF-8 forms of the euro and pound signs. Any other currency text is
// returned as it stands, so a price that already has a code keeps it.
std::string CurrencyCode(const Price& price)
{
    if (price.currency == "$" || price.currency == "US$")
        return "USD";
    if (price.currency == "\xE2\x82\xAC")
        return "EUR";
    if (price.currency == "\xC2\xA3")
        return "GBP";
    return price.currency;
}

// Takes codes, not signs: a price whose currency is "$" gives nothing. A caller that has already
// passed the currency through IsIsoCurrencyCode can rely on getting a text.
std::optional<std::string> ShownPrice(const Price& price)
{
    if (!IsIsoCurrencyCode(price.currency))
        return std::nullopt;
    const char* sign = price.currency == "USD" ? "$"
        : price.currency == "EUR"              ? "\xE2\x82\xAC"
        : price.currency == "GBP"              ? "\xC2\xA3"
                                               : nullptr;
    return FormatPrice(sign ? Price { sign, price.cents } : price);
}

// Only text is lowered, so a prefix with a capital letter would never match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (ToLower(text[i]) != prefix[i])
            return false;
    }
    return true;
}

LineRead ReadBoundedLine(std::istream& in, std::string& line, std::size_t maxBytes)
{
    line.clear();
    // Read a piece at a time: never more than a piece past the limit is held.
    char piece[4096];
    for (;;) {
        in.getline(piece, sizeof piece);
        // The count includes the line end when one was taken: "abc" and its line feed give 4. A
        // full piece without a line end gives 4095, since the last place is for the null.
        const auto got = std::min(static_cast<std::size_t>(in.gcount()), sizeof piece);
        if (in.good()) {
            // The line end came, and was taken with the piece (counted in got, not stored).
            line.append(std::string_view(piece, got).substr(0, got == 0 ? 0 : got - 1));
            // The last piece can itself take the line over the limit, so the length is tested here
            // too. A line of exactly maxBytes passes.
            return line.size() > maxBytes ? LineRead::TooLong : LineRead::Line;
        }
        // A read error returns End like the end of the text, and what was read of the line is no
        // result; the caller tells the two apart by in.bad().
        if (in.bad())
            return LineRead::End;
        line.append(std::string_view(piece, got));
        if (line.size() > maxBytes)
            return LineRead::TooLong;
        // A last line without a line end still counts as a line. Text that ended right after a
        // line end gives an empty one here, which is no line.
        if (in.eof())
            return line.empty() ? LineRead::End : LineRead::Line;
        // The piece was full before the line's end: go on with the next.
        in.clear(in.rdstate() & ~std::ios::failbit);
    }
}

// A line that is too long is counted as well, so a message can name it; End leaves the count
// alone.
LineRead ReadFeedLine(std::istream& in, std::string& line, std::uint64_t& nLine)
{
    const LineRead read = ReadBoundedLine(in, line, kMaxFeedLineBytes);
    if (read == LineRead::End)
        return read;
    ++nLine;
    // Taken off after the limit was tested, so a "\r" counts as one byte of the line's length.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return read;
}

std::string TooLongLine()
{
    return "a line longer than " + std::to_string(kMaxFeedLineBytes) + " bytes; no line of a feed is";
}

} // namespace folioquest
