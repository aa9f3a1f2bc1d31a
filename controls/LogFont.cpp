/*
 * Translates between a LOGFONT-style record and a QFont, with its own rounding in MulDivRound.
 * LogFontFromFont writes heights as negative em sizes in pixels, while FontFromLogFont accepts
 * negative, positive and zero heights and treats each differently. Face, size, weight and style
 * must be set before the width is measured, since the stretch is worked out from the font built so
 * far.
 */
#include "LogFont.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace folioquest {

namespace {

constexpr unsigned char kFamilyMask = 0xF0;
constexpr unsigned char kFamilyRoman = 0x10;
constexpr unsigned char kFamilySwiss = 0x20;
constexpr unsigned char kFamilyModern = 0x30;
constexpr unsigned char kFamilyScript = 0x40;
constexpr unsigned char kFamilyDecorative = 0x50;
constexpr unsigned char kFixedPitch = 0x01;
constexpr unsigned char kVariablePitch = 0x02;

QFont::StyleHint StyleHintFromFamily(unsigned char nPitchAndFamily)
{
    switch (nPitchAndFamily & kFamilyMask) {
    case kFamilyRoman:
        return QFont::Serif;
    case kFamilyModern:
        return QFont::Monospace;
    case kFamilyScript:
        return QFont::Cursive;
    case kFamilyDecorative:
        return QFont::Decorative;
    default:
        return QFont::SansSerif;
    }
}

// Script and decorative hints come back without pitch bits, and hints not listed, among them the
// default AnyStyle, are reported as variable-pitch Swiss.
unsigned char FamilyFromStyleHint(const QFont& font)
{
    switch (font.styleHint()) {
    case QFont::Serif:
        return kFamilyRoman | kVariablePitch;
    case QFont::Monospace:
    case QFont::TypeWriter:
        return kFamilyModern | kFixedPitch;
    case QFont::Cursive:
        return kFamilyScript;
    case QFont::Decorative:
        return kFamilyDecorative;
    default:
        return kFamilySwiss | kVariablePitch;
    }
}

} // namespace

void LogFont::SetFaceName(const QString& strFace)
{
    const QByteArray utf8 = strFace.toUtf8();
    int nLength = std::min<int>(utf8.size(), kFaceNameSize - 1);
    // Step back over continuation bytes so a cut never leaves half a character.
    if (nLength < utf8.size())
        while (nLength > 0 && (static_cast<unsigned char>(utf8[nLength]) & 0xC0) == 0x80)
            --nLength;
    std::memset(lfFaceName, 0, sizeof lfFaceName);
    std::memcpy(lfFaceName, utf8.constData(), static_cast<size_t>(nLength));
}

QString LogFont::FaceName() const
{
    // strnlen stops at the array's end, so a face field filled to all 32 bytes with no zero is
    // still read within bounds.
    return QString::fromUtf8(lfFaceName, static_cast<qsizetype>(strnlen(lfFaceName, kFaceNameSize)));
}

// Multiplies in 64 bits so the product cannot overflow, and rounds halves away from zero by
// working on absolute values and restoring the sign: -5 * 1 / 2 becomes (5 + 1) / 2 = 3, then -3.
// A zero divisor gives 0.
int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return 0;
    const long long nProduct = static_cast<long long>(a) * b;
    const long long nHalf = std::llabs(static_cast<long long>(c)) / 2;
    const bool bNegative = (nProduct < 0) != (c < 0);
    const long long nResult = (std::llabs(nProduct) + nHalf) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(bNegative ? -nResult : nResult);
}

int LogHeightFromPoints(int nPoints, int nDpiY)
{
    return -MulDivRound(nPoints * 10, nDpiY, 720);
}

LogFont LogFontFromFont(const QFont& font, int nDpiY)
{
    LogFont logFont;
    // A QFont set in points reports pixelSize() as -1, so its point size is converted instead:
    // 10.5 points at 96 dpi give 14, stored as -14.
    if (font.pixelSize() > 0)
        logFont.lfHeight = -font.pixelSize();
    else
        logFont.lfHeight = -static_cast<int>(std::lround(font.pointSizeF() * nDpiY / 72.0));
    logFont.lfWeight = static_cast<int>(font.weight());
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    if (font.styleStrategy() & QFont::NoAntialias)
        logFont.lfQuality = LogFont::kNonAntialiasedQuality;
    else if (font.styleStrategy() & QFont::PreferAntialias)
        logFont.lfQuality = LogFont::kAntialiasedQuality;
    logFont.lfPitchAndFamily = FamilyFromStyleHint(font);
    logFont.SetFaceName(font.family());
    return logFont;
}

QFont FontFromLogFont(const LogFont& logFont, int nDpiY)
{
    QFont font;
    const QString strFace = logFont.FaceName();
    font.setStyleHint(StyleHintFromFamily(logFont.lfPitchAndFamily));
    if (!strFace.isEmpty())
        font.setFamily(strFace);
    else
        font.setFamily(QFont(QString(), -1, -1).defaultFamily());

    if (logFont.lfHeight < 0) {
        font.setPixelSize(-logFont.lfHeight);
    } else if (logFont.lfHeight > 0) {
        // A cell height: find the em size whose ascent + descent comes closest to it.
        font.setPixelSize(logFont.lfHeight);
        // The em was first set to the cell height to learn the font's ratio, and is now scaled: a
        // wanted cell of 20 that measures 25 gives 400 / 25 = 16 pixels.
        const int nCell = QFontMetrics(font).height();
        if (nCell > 0)
            font.setPixelSize(std::max(1, MulDivRound(logFont.lfHeight, logFont.lfHeight, nCell)));
    } else {
        // Only this branch uses nDpiY. A default font sized in pixels has no point size, so 9 is
        // used; 10 points at 96 dpi give 13 pixels.
        font.setPixelSize(std::max(1, MulDivRound(QFont().pointSize() > 0 ? QFont().pointSize() : 9, nDpiY, 72)));
    }

    if (logFont.lfWeight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp(logFont.lfWeight, 1, 1000)));
    else
        font.setWeight(QFont::Normal);
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    if (logFont.lfQuality == LogFont::kNonAntialiasedQuality)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (logFont.lfQuality == LogFont::kAntialiasedQuality)
        font.setStyleStrategy(QFont::PreferAntialias);
    if (logFont.lfWidth > 0) {
        const int nAverage = QFontMetrics(font).averageCharWidth();
        // Without this test a zero average would make MulDivRound return 0, and the clamp would
        // squeeze the text to 1 percent.
        if (nAverage > 0)
            font.setStretch(std::clamp(MulDivRound(logFont.lfWidth, 100, nAverage), 1, 4000));
    }
    return font;
}

} // namespace folioquest
