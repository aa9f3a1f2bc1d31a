// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The label's whole font description (a Windows LOGFONT) and its conversion to a Qt font, built on
// the shared height and face rules of widgetbase/LogFont.h.
#include <QFont>
#include <QString>

namespace folioquest {

struct LogFont
{
    int lfHeight = 0; // negative: em height in pixels; positive: cell height; 0: default size
    int lfWidth = 0; // average character width; 0 keeps the face's own proportions
    int lfEscapement = 0; // tenths of a degree, counter-clockwise
    int lfOrientation = 0;
    int lfWeight = 0; // 0 default, 400 normal, 700 bold
    unsigned char lfItalic = 0;
    unsigned char lfUnderline = 0;
    unsigned char lfStrikeOut = 0;
    unsigned char lfCharSet = 0;
    unsigned char lfOutPrecision = 0;
    unsigned char lfClipPrecision = 0;
    unsigned char lfQuality = 0;
    unsigned char lfPitchAndFamily = 0;
    char lfFaceName[32] = {};

    static constexpr int kFaceNameSize = 32;
    static constexpr unsigned char kNonAntialiasedQuality = 3;
    static constexpr unsigned char kAntialiasedQuality = 4;

    // Copies at most 31 bytes of UTF-8, never splitting a character; longer names are cut.
    void SetFaceName(const QString& strFace);
    QString FaceName() const;
};

// The character height of a point font on a device of the given vertical resolution:
// -(points * 10 * dpi / 720), rounded.
int LogHeightFromPoints(int nPoints, int nDpiY);

// Description of a Qt font as a device of nDpiY dots per inch would report it.
LogFont LogFontFromFont(const QFont& font, int nDpiY);

// The Qt font for a description. Unknown faces fall back to the family the description asks for
// (sans-serif unless it says otherwise). Escapement is not part of a QFont: painters rotate.
QFont FontFromLogFont(const LogFont& logFont);

} // namespace folioquest
