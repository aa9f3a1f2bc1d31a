// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/covers/CoverRenderer.h"
#include "ImagePixels.h"

#include <QImage>

#include <gtest/gtest.h>

using folioquest::Book;
using folioquest::CCoverRenderer;

namespace {

// Share of pixels that differ clearly between two pictures of the same size.
double DifferentShare(const QImage& a, const QImage& b)
{
    return static_cast<double>(CountDifferentPixels(a, b, 60)) / (a.width() * a.height());
}

// Light pixels (text) and dark pixels (the panel behind it) inside a rectangle.
std::pair<int, int> LightAndDark(const QImage& image, const QRect& area)
{
    return { CountPixels(image, area, [](QRgb p) { return qGray(p) > 200; }),
        CountPixels(image, area, [](QRgb p) { return qGray(p) < 60; }) };
}

const Book kAlgorithms { "9780262033848", "Introduction to Algorithms",
    "Thomas H. Cormen, Charles E. Leiserson", "2009" };
const Book kCalculus { "9781285741550", "Calculus: Early Transcendentals", "James Stewart", "2015" };

} // namespace

TEST(CoverRenderer, CoversFitTheDetailsPanel)
{
    // The client shows a cover at (15, 15) of a panel 160 pixels high whose text starts at x = 150, in a
    // control the picture's size less 30 each way.
    const QImage cover = CCoverRenderer::Draw(kAlgorithms, "Computer Science");
    EXPECT_EQ(cover.size(), QSize(110, 160));
    EXPECT_LE(15 + cover.width() - 30, 150);
    EXPECT_LE(15 + cover.height() - 30, 160);
}

TEST(CoverRenderer, EachBookLooksDifferent)
{
    const QImage a = CCoverRenderer::Draw(kAlgorithms, "Computer Science");
    const QImage b = CCoverRenderer::Draw(kCalculus, "Mathematics");
    ASSERT_EQ(a.size(), QSize(CCoverRenderer::kWidth, CCoverRenderer::kHeight));
    EXPECT_GT(DifferentShare(a, b), 0.3);
    // The same book always gets the same cover.
    EXPECT_EQ(DifferentShare(a, CCoverRenderer::Draw(kAlgorithms, "Computer Science")), 0.0);
}

TEST(CoverRenderer, TitleAndAuthorsAreSetLightOnDark)
{
    // The title's box on the panel, where the first lines of a title go.
    const QRect rcTitle(13, 39, 84, 40);
    const QImage image = CCoverRenderer::Draw(kAlgorithms, "Computer Science");
    const auto [titleLight, titleDark] = LightAndDark(image, rcTitle);
    EXPECT_GT(titleLight, 150) << "title text";
    EXPECT_GT(titleDark, 1500) << "panel behind the title";

    // A long title shrinks to fit the panel rather than running over the authors or off the cover.
    const Book longTitle { "9780000000002",
        std::string(12, ' ')
            + "Proceedings of the Extraordinarily Long-Winded "
              "International Symposium on Unnecessarily Verbose Textbook Titles and Their Discontents",
        "A. Author", "2020" };
    const QImage crowded = CCoverRenderer::Draw(longTitle, "");
    EXPECT_GT(LightAndDark(crowded, rcTitle).first, 150) << "title text";
    const auto [belowLight, belowDark] = LightAndDark(crowded, QRect(8, 134, 94, 7));
    EXPECT_EQ(belowLight, 0) << "nothing drawn below the panel";
    (void)belowDark;
}

TEST(CoverRenderer, EncodesARealJpeg)
{
    const std::string jpeg = CCoverRenderer::RenderJpeg(kCalculus, "Mathematics");
    ASSERT_GT(jpeg.size(), 2000u);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(
        reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPG"));
    EXPECT_EQ(decoded.size(), QSize(CCoverRenderer::kWidth, CCoverRenderer::kHeight));
    // At this size the edges of the type are a fair share of the picture, and the JPEG's colour
    // subsampling softens some of them.
    EXPECT_LT(DifferentShare(decoded, CCoverRenderer::Draw(kCalculus, "Mathematics")), 0.05);
}
