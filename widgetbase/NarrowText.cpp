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
    // A UTF-8 character is at most 4 bytes: if the cut falls inside one, cut before its lead byte instead.
    // Bytes that are not UTF-8 at all are cut where the limit says.
    auto isContinuation = [&](std::size_t n) { return (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80; };
    for (std::size_t nBack = 0; nBack < 4 && nBack < nMaxBytes; ++nBack) {
        const std::size_t nEnd = nMaxBytes - nBack;
        if (!isContinuation(nEnd))
            return text.substr(0, nEnd);
    }
    return text.substr(0, nMaxBytes);
}

} // namespace folioquest
