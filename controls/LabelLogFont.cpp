/*
 * Carries a font between a LOGFONT-style record and a QFont in both directions. The height goes
 * through the shared helpers LogFontHeight and the three-argument FontFromLogFont, and the code
 * here adds the family hint, the italic, underline and strikeout flags, the antialiasing choice
 * and the stretch. The round trip is not complete: character set, precision and angles are left
 * alone both ways, and a width is read but not written.
 */
#include "LabelLogFont.h"

#include "widgetbase/LogFont.h"

#include <QFontMetrics>
#include <algorithm>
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

// Looks only at the high four bits, so the pitch bits do not matter: 0x31 masks to 0x30 and gives
// Monospace. Swiss and unknown families share the default.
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
    // One byte of the 32 stays free for the terminating zero. With 30 ASCII letters and a two-byte
    // character, the cut at 31 falls on a continuation byte and moves back to 30.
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
    return QString::fromUtf8(lfFaceName, static_cast<qsizetype>(strnlen(lfFaceName, kFaceNameSize)));
}

int LogHeightFromPoints(int nPoints, int nDpiY)
{
    // 12 points at 96 dpi give 120 * 96 / 720 = 16, returned as -16, the em height form.
    return -MulDiv(nPoints * 10, nDpiY, 720);
}

LogFont LogFontFromFont(const QFont& font, int nDpiY)
{
    LogFont logFont;
    logFont.lfHeight = LogFontHeight(font, nDpiY);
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

QFont FontFromLogFont(const LogFont& logFont)
{
    QFont font = FontFromLogFont(logFont.lfHeight, logFont.lfWeight, logFont.FaceName());
    font.setStyleHint(StyleHintFromFamily(logFont.lfPitchAndFamily));
    font.setItalic(logFont.lfItalic != 0);
    font.setUnderline(logFont.lfUnderline != 0);
    font.setStrikeOut(logFont.lfStrikeOut != 0);
    if (logFont.lfQuality == LogFont::kNonAntialiasedQuality)
        font.setStyleStrategy(QFont::NoAntialias);
    else if (logFont.lfQuality == LogFont::kAntialiasedQuality)
        font.setStyleStrategy(QFont::PreferAntialias);
    // Measured last because face, size, weight and slant can all change the average width. A width
    // of 6 against an average of 8 gives a stretch of 75 percent.
    if (logFont.lfWidth > 0) {
        const int nAverage = QFontMetrics(font).averageCharWidth();
        if (nAverage > 0)
            font.setStretch(std::clamp(MulDiv(logFont.lfWidth, 100, nAverage), 1, 4000));
    }
    return font;
}

} // namespace folioquest
