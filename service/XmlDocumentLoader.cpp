// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "XmlDocumentLoader.h"

#include "FileBytes.h"
#include "XmlShape.h"

#include <tinyxml.h>

#include <algorithm>

namespace folioquest {

bool LoadXmlDocument(TiXmlDocument& doc, std::string text)
{
    // As LoadFile: the text ends at the first NUL byte, and CR LF and lone CR become LF.
    text.resize(std::min(text.find('\0'), text.size()));
    if (text.find('\r') != std::string::npos) {
        std::size_t out = 0;
        for (std::size_t in = 0; in < text.size(); ++in) {
            if (text[in] == '\r') {
                text[out++] = '\n';
                if (in + 1 < text.size() && text[in + 1] == '\n')
                    ++in;
            } else {
                text[out++] = text[in];
            }
        }
        text.resize(out);
    }
    if (!IsWithinXmlLimits(text))
        return false;
    // The parser steps over a whole UTF-8 sequence by its first byte, even one cut off by the end
    // of the text; the spare NUL bytes keep it inside the buffer.
    text.append(4, '\0');
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    return !doc.Error();
}

bool LoadXmlFile(TiXmlDocument& doc, const std::string& path)
{
    std::optional<std::string> bytes = ReadFileBytes(path);
    return bytes && LoadXmlDocument(doc, std::move(*bytes));
}

} // namespace folioquest
