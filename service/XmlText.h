// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text made safe for XML and HTML documents, whatever bytes it came from.
#include <string>
#include <string_view>

namespace folioquest {

// Well-formed UTF-8 with every character an XML 1.0 document may hold: malformed sequences,
// overlong forms, surrogates and forbidden control characters become U+FFFD.
std::string SanitiseUtf8(std::string_view text);

// SanitiseUtf8, then &, <, >, " and ' as entities: safe as element text and as an attribute value.
std::string EscapeMarkup(std::string_view text);

} // namespace folioquest
