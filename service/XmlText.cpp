// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/XmlText.h"

#include <cstdint>

namespace folioquest {

namespace {

// Turns arbitrary bytes into text a document can hold. SanitiseUtf8 takes one sequence at a time
// from DecodeOne, keeps it if IsAllowedInXml agrees and otherwise writes this replacement;
// EscapeMarkup runs that first and then swaps the markup characters for entities.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsAllowedInXml(std::uint32_t cp)
{
    if (cp < 0x20)
        return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return false;
    return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

// Length of the well-formed UTF-8 sequence at text[i] and its code point, or 0 when malformed.
std::size_t DecodeOne(std::string_view text, std::size_t i, std::uint32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(text[i]);
    std::size_t length;
    std::uint32_t minimum;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // `minimum` is the smallest code point that needs this length: C0 AF decodes to 0x2F,
        // below 0x80, and is refused as overlong.
        length = 2, minimum = 0x80, cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, cp = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp < minimum ? 0 : length;
}

} // namespace

std::string SanitiseUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp = 0;
        const std::size_t length = DecodeOne(text, i, cp);
        if (length == 0) {
            out += kReplacement;
            // Only one byte is passed, so a valid character after a broken sequence survives: E2
            // 82 41 becomes two replacements and "A".
            ++i;
        } else {
            if (IsAllowedInXml(cp))
                out.append(text.substr(i, length));
            else
                out += kReplacement;
            // A well-formed but forbidden character is replaced once as a whole.
            i += length;
        }
    }
    return out;
}

std::string EscapeMarkup(std::string_view text)
{
    const std::string clean = SanitiseUtf8(text);
    std::string out;
    out.reserve(clean.size() + 16);
    // Going byte by byte is enough, as bytes of multi-byte sequences are 0x80 or higher and match
    // no case.
    for (char c : clean) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace folioquest
