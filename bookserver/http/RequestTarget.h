// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The path and query of a request line, read as the service's clients expect their addresses to be read:
// '#' ends the target; "%XX" and "%uXXXX" are decoded, and '+' is a space in the query; query pairs are
// split at '&' and '=', each piece trimmed of spaces and tabs, empty pieces and repeated pairs dropped, a
// key without a value kept with an empty one, and of several '=' the last piece is the value.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace folioquest {

struct RequestTarget
{
    std::string path;
    std::multimap<std::string, std::string> params; // by key; values of one key in the order sent
};

// Nothing when the target has more than one '?' part that the service would read as a query.
std::optional<RequestTarget> ReadRequestTarget(std::string_view target);

// Percent-decoding: "%XX" is the byte XX, "%uXXXX" is that code point in UTF-8 (nothing for a lone
// surrogate); a '%' not followed by hex digits stays as it is.
std::string DecodeUrl(std::string_view text, bool bPlusIsSpace);

} // namespace folioquest
