#include "NarrowText.h"

namespace folioquest {

QString DisplayText(std::string_view text)
{
    const std::size_t nNul = text.find('\0');
    if (nNul != std::string_view::npos)
        text = text.substr(0, nNul);
    QString strText = QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
    if (strText.contains(QLatin1Char('\r'))) {
        strText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        strText.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return strText;
}

std::string_view FirstBytes(std::string_view text, std::size_t nMaxBytes)
{
    if (text.size() <= nMaxBytes)
        return text;
    std::size_t nEnd = nMaxBytes;
    // Step back over UTF-8 continuation bytes to the start of the character that the cut would split.
    while (nEnd > 0 && (static_cast<unsigned char>(text[nEnd]) & 0xC0) == 0x80)
        --nEnd;
    return text.substr(0, nEnd);
}

} // namespace folioquest
