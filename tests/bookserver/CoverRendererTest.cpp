#include "CoverRenderer.h"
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
    const QImage image = CCoverRenderer::Draw(kAlgorithms, "Computer Science");
    const auto [titleLight, titleDark] = LightAndDark(image, QRect(50, 170, 260, 120));
    EXPECT_GT(titleLight, 800) << "title text";
    EXPECT_GT(titleDark, 5000) << "panel behind the title";

    // A long title shrinks to fit the panel rather than running over the authors or off the cover.
    const Book longTitle { "9780000000002",
        std::string(12, ' ')
            + "Proceedings of the Extraordinarily Long-Winded "
              "International Symposium on Unnecessarily Verbose Textbook Titles and Their Discontents",
        "A. Author", "2020" };
    const QImage crowded = CCoverRenderer::Draw(longTitle, "");
    const auto [belowLight, belowDark] = LightAndDark(crowded, QRect(31, 452, 298, 30));
    EXPECT_LT(belowLight, 50) << "nothing drawn below the panel";
    (void)belowDark;
}

TEST(CoverRenderer, EncodesARealJpeg)
{
    const std::string jpeg = CCoverRenderer::RenderJpeg(kCalculus, "Mathematics");
    ASSERT_GT(jpeg.size(), 4000u);
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(
        reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()), "JPG"));
    EXPECT_EQ(decoded.size(), QSize(CCoverRenderer::kWidth, CCoverRenderer::kHeight));
    EXPECT_LT(DifferentShare(decoded, CCoverRenderer::Draw(kCalculus, "Mathematics")), 0.02);
}
