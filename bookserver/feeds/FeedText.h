// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Checks and quoting shared by every reader of store feeds and catalogue sources: what text may be
// stored, what counts as a web address, and how a bad value is quoted in a refusal.
#include "service/PriceText.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

// Longest note, link and store name a feed may give.
inline constexpr std::size_t kMaxNoteBytes = 200;
inline constexpr std::size_t kMaxLinkBytes = 2000;
inline constexpr std::size_t kMaxStoreBytes = 100;

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Whether text starts with prefix, ASCII letters of text compared in lower case (prefix is lower case).
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

bool HasControlCharacter(std::string_view text);

// The longest line a text feed may have, its line end not counted. An offer's line is a few hundred bytes,
// a product's with every attribute a few KB; a line that goes on is refused while it is read, so a feed's
// memory never grows with it.
inline constexpr std::size_t kMaxFeedLineBytes = 64 * 1024;

enum class LineRead {
    Line,
    End, // nothing more: no line
    TooLong, // more than the limit before the line's end; the line holds the first part
};

// The next line of a text into line, without its "\n"; TooLong as soon as more than maxBytes have come
// before its end, so that a line without end is never held.
LineRead ReadBoundedLine(std::istream& in, std::string& line, std::size_t maxBytes);

// The next line of a text feed into line, without its line end ("\n" or "\r\n"), counted in nLine.
LineRead ReadFeedLine(std::istream& in, std::string& line, std::uint64_t& nLine);

// What a feed says of a line that is too long: "a line longer than 65536 bytes".
std::string TooLongLine();

// A value as an error message quotes it: cut, with control characters shown as "?".
std::string Quoted(std::string_view text);

// An http or https address with a host, in printable ASCII (what a browser is handed as it stands).
bool IsWebAddress(std::string_view link);

// Three capital letters, the form of a currency code (whether ISO 4217 has it or not).
bool IsCurrencyCodeForm(std::string_view text);

// A price with an ISO 4217 code as the service writes it: "$12.34", "€12.34", "£12.34" for USD, EUR and
// GBP, else with its code after it ("12.34 CHF"). Nothing for a price that has no code, or one
// ISO 4217 does not have.
std::optional<std::string> ShownPrice(const Price& price);

// The ISO 4217 code of a price as the service writes it ("$12.34" is USD, "12.34 CHF" CHF).
std::string CurrencyCode(const Price& price);

} // namespace folioquest
