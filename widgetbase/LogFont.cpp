/*
 * Converts LOGFONT heights and weights to a QFont and a QFont's size back to a height, always
 * negative on the way back for a sized font.
 */
#include "LogFont.h"

#include <QFontMetrics>
#include <cmath>
#include <cstdint>

namespace folioquest {

int MulDiv(int nNumber, int nNumerator, int nDenominator)
{
    if (nDenominator == 0)
        return -1;
    // Widened before multiplying so the product cannot overflow an int. For 5 * 1 / 2 the quotient
    // 2.5 rounds to 3, and -2.5 to -3.
    const std::int64_t nProduct = std::int64_t(nNumber) * nNumerator;
    const double fResult = std::round(double(nProduct) / double(nDenominator));
    return int(fResult);
}

QFont SansSerifFont(const QString& strFace)
{
    QFont font(strFace);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont FontFromLogFont(int nHeight, int nWeight, const QString& strFace)
{
    QFont font = SansSerifFont(strFace);
    font.setWeight(QFont::Weight(nWeight <= 0 ? FwNormal : qBound(1, nWeight, 1000)));
    if (nHeight < 0) {
        font.setPixelSize(-nHeight);
    } else if (nHeight > 0) {
        // A cell height: the largest em size whose ascent plus descent still fits it.
        int nPixels = nHeight;
        font.setPixelSize(nPixels);
        while (nPixels > 1 && QFontMetrics(font).height() > nHeight) {
            --nPixels;
            font.setPixelSize(nPixels);
        }
    }
    return font;
}

int LogFontHeight(const QFont& font, int nDpi)
{
    // Qt reports -1 here for a font sized in points, which then takes the conversion below: 12
    // points at 96 dpi give -16.
    if (font.pixelSize() > 0)
        return -font.pixelSize();
    return -int(std::lround(font.pointSizeF() * nDpi / 72.0));
}

} // namespace folioquest
