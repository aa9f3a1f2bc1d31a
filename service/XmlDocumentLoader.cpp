#include "XmlDocumentLoader.h"

#include "FileBytes.h"
#include "XmlShape.h"

#include <tinyxml.h>

#include <algorithm>

namespace folioquest {

bool LoadXmlDocument(TiXmlDocument& doc, std::string_view bytes)
{
    // As LoadFile: the text ends at the first NUL byte, and CR LF and lone CR become LF.
    const std::size_t end = std::min(bytes.find('\0'), bytes.size());
    std::string text;
    text.reserve(end + 4);
    for (std::size_t i = 0; i < end; ++i) {
        if (bytes[i] == '\r') {
            text.push_back('\n');
            if (i + 1 < end && bytes[i + 1] == '\n')
                ++i;
        } else {
            text.push_back(bytes[i]);
        }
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
    const std::optional<std::string> bytes = ReadFileBytes(path);
    return bytes && LoadXmlDocument(doc, *bytes);
}

} // namespace folioquest
