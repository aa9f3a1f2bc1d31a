// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one form of %XX escaping used wherever bytes are written into an address or a log line:
// a byte that may not appear as itself becomes "%" and two upper-case hexadecimal digits.
#include <string>
#include <string_view>

namespace folioquest {

// Appends `byte` as "%XX".
void AppendPercentEscape(std::string& out, unsigned char byte);

// Appends `text`, each byte for which keep(byte) is false written as %XX.
template <typename Keep> void AppendPercentEncoded(std::string& out, std::string_view text, Keep keep)
{
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (keep(byte))
            out.push_back(ch);
        else
            AppendPercentEscape(out, byte);
    }
}

// The RFC 3986 unreserved characters: letters, digits and "-._~".
bool IsUnreserved(unsigned char byte);

// Every byte except the unreserved characters as %XX.
std::string PercentEncode(std::string_view text);

} // namespace folioquest
