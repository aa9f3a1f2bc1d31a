// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PercentEncoding.h"

namespace folioquest {

// Writes bytes as %XX escapes: PercentEncode walks the text through AppendPercentEncoded with
// IsUnreserved as the test, and each byte that fails it is split here into its high and low four
// bits, so 0xE9 becomes "%E9".
void AppendPercentEscape(std::string& out, unsigned char byte)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

bool IsUnreserved(unsigned char byte)
{
    // Plain ASCII ranges keep the answer independent of the locale; bytes of 0x80 and above are
    // escaped one by one.
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
        || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

std::string PercentEncode(std::string_view text)
{
    std::string encoded;
    // Enough when nothing is escaped; the string grows by itself otherwise, up to three times the
    // input.
    encoded.reserve(text.size());
    AppendPercentEncoded(encoded, text, IsUnreserved);
    return encoded;
}

} // namespace folioquest
