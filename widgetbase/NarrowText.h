#pragma once
// Narrow (8-bit) text of the controls turned into text Qt can draw.
#include <QString>
#include <string_view>

namespace folioquest {

// Decodes narrow text with the system's 8-bit encoding, stopping at a NUL as a C string does. Carriage
// returns break lines as the Windows text functions take them: "\r\n" and a lone "\r" become "\n".
QString DisplayText(std::string_view text);

// The first nMaxBytes bytes of text, shortened further so that no multibyte character is cut in two.
std::string_view FirstBytes(std::string_view text, std::size_t nMaxBytes);

} // namespace folioquest
