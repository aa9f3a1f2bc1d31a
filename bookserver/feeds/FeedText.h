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

// The next line of a text feed into line, without its line end ("\n" or "\r\n"), counted in nLine.
// False at the end of the stream.
bool ReadFeedLine(std::istream& in, std::string& line, std::uint64_t& nLine);

// A value as an error message quotes it: cut, with control characters shown as "?".
std::string Quoted(std::string_view text);

// An http or https address with a host, in printable ASCII (what a browser is handed as it stands).
bool IsWebAddress(std::string_view link);

// A price with an ISO 4217 code as the service writes it: "$12.34", "€12.34", "£12.34" for USD, EUR and
// GBP, else with its code after it ("12.34 CHF"). Nothing for a price that has no code.
std::optional<std::string> ShownPrice(const Price& price);

} // namespace folioquest
