// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/LabelLogFont.h"

#include <gtest/gtest.h>

namespace {

// The height comes back negative, the convention in which a font height counts the characters
// themselves and not the line spacing. Rounding is to the nearest pixel, not down.
TEST(LabelLogFontTest, PointSizesBecomeCharacterHeightsRounded)
{
    struct Case
    {
        int nPoints;
        int nDpi;
        int nHeight;
    };
    // A point is 1/72 inch: 14 pt at 96 dpi is 14 * 96 / 72 = 18.67, so 19, while at 120 dpi it is
    // 23.33, so 23. Zero points stay zero.
    const Case kCases[] = { { 14, 96, -19 }, { 14, 120, -23 }, { 8, 96, -11 }, { 9, 96, -12 },
        { 9, 120, -15 }, { 0, 96, 0 } };
    for (const Case& c : kCases)
        EXPECT_EQ(folioquest::LogHeightFromPoints(c.nPoints, c.nDpi), c.nHeight)
            << c.nPoints << " pt @" << c.nDpi;
}

TEST(LabelLogFontTest, LongFaceNamesAreCutWithoutSplittingCharacters)
{
    folioquest::LogFont logFont;
    // At most 31 bytes of a name are kept, so 40 letters come back as 31.
    logFont.SetFaceName(QString(40, QLatin1Char('a')));
    EXPECT_EQ(logFont.FaceName(), QString(31, QLatin1Char('a')));
    // 30 ASCII bytes and a two-byte character: the character does not fit whole and is dropped.
    logFont.SetFaceName(QString(30, QLatin1Char('b')) + QChar(0xE9));
    EXPECT_EQ(logFont.FaceName(), QString(30, QLatin1Char('b')));
}

TEST(LabelLogFontTest, DescriptionRoundTripsThroughQtFont)
{
    folioquest::LogFont logFont;
    logFont.lfHeight = -19;
    logFont.lfWeight = 700;
    logFont.lfItalic = 1;
    logFont.lfUnderline = 1;
    logFont.SetFaceName(QStringLiteral("MS San Serif"));
    const QFont font = folioquest::FontFromLogFont(logFont);
    EXPECT_EQ(font.pixelSize(), 19);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    // An unknown face falls back to a sans-serif family.
    EXPECT_EQ(font.styleHint(), QFont::SansSerif);

    // The way back must restore the minus sign of the height, which the font's pixel size of 19
    // does not carry.
    const folioquest::LogFont back = folioquest::LogFontFromFont(font, 96);
    EXPECT_EQ(back.lfHeight, -19);
    EXPECT_EQ(back.lfWeight, 700);
    EXPECT_EQ(back.FaceName(), QStringLiteral("MS San Serif"));
}

} // namespace
