#pragma once
// Windows font heights for Qt. The row-height and label rules compute with LOGFONT heights (negative: the
// character em height in pixels; positive: the cell height, ascent plus descent); Qt fonts are made from
// them here and nowhere else.
#include <QFont>
#include <QString>

namespace folioquest {

// The font weights the controls use (LOGFONT lfWeight).
inline constexpr int FwNormal = 400;
inline constexpr int FwBold = 700;

// Windows MulDiv: nNumber * nNumerator / nDenominator rounded half away from zero; -1 for a zero divisor.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// A font of face strFace that falls back to the generic sans-serif family when no such face exists
// (the controls ask for "MS San Serif", which no system needs to have).
QFont SansSerifFont(const QString& strFace);

// The font that a LOGFONT of height nHeight and weight nWeight selects. Height 0 keeps the default size.
QFont FontFromLogFont(int nHeight, int nWeight, const QString& strFace);

// The LOGFONT height of a font as Windows reports it for a window font: minus the em height in pixels,
// a point size taken at nDpi as -MulDiv(points, nDpi, 72).
int LogFontHeight(const QFont& font, int nDpi);

} // namespace folioquest
