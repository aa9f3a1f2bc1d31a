// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/offers/OfferDatabase.h"

#include <algorithm>

namespace folioquest {

std::string RedactedConnectionString(std::string_view connection)
{
    std::string text(connection);
    const std::size_t scheme = text.find("://");
    if (scheme != std::string::npos) {
        // postgresql://user:password@host/...: the user part ends at the last '@' before the path.
        const std::size_t authority = scheme + 3;
        const std::size_t pathStart = text.find_first_of("/?", authority);
        const std::size_t at
            = text.rfind('@', pathStart == std::string::npos ? std::string::npos : pathStart);
        if (at != std::string::npos && at >= authority) {
            const std::size_t colon = text.find(':', authority);
            if (colon != std::string::npos && colon < at)
                text.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=... as a URL parameter or a key=value pair.
    for (std::size_t at = text.find("password"); at != std::string::npos;
         at = text.find("password", at + 8)) {
        std::size_t value = at + 8;
        while (value < text.size() && text[value] == ' ')
            ++value;
        if (value >= text.size() || text[value] != '=')
            continue;
        ++value;
        while (value < text.size() && text[value] == ' ')
            ++value;
        std::size_t end = value;
        if (end < text.size() && text[end] == '\'') {
            for (++end; end < text.size() && text[end] != '\''; ++end)
                if (text[end] == '\\')
                    ++end;
            end = std::min(end + 1, text.size());
        } else {
            while (end < text.size() && text[end] != '&' && text[end] != ' ')
                ++end;
        }
        text.replace(value, end - value, "***");
    }
    return text;
}

} // namespace folioquest
