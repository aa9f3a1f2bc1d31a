// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turns typed keywords into an FTS5 query made only of quoted tokens, so no keyword can be
// read as query syntax (NEAR, OR, *, ^, column filters, quotes).
#include <functional>
#include <string>
#include <string_view>

namespace folioquest {

inline constexpr std::size_t kMaxQueryTokens = 16;
inline constexpr std::size_t kMaxTokenBytes = 64;
inline constexpr std::size_t kMinPrefixBytes = 3;

// Every token must match (implicit AND); tokens of three or more bytes match word prefixes, except
// words the catalogue holds in so many books that expanding them would cost more than it finds
// (isCommonWord, asked with the token in ASCII lower case).
// Returns an empty text when the keywords hold no word at all.
std::string BuildFtsQuery(
    std::string_view keywords, const std::function<bool(std::string_view lowerCaseWord)>& isCommonWord = {});

} // namespace folioquest
