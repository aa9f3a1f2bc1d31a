// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// CPicture: loading from resources and files, stretching, the caption's fixed place, every failure.
#include "widgetbase/Picture.h"

#include "ImagePixels.h"
#include "TempDir.h"
#include "TestData.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Picture ids the tests pass to LoadFromResource. The first is used where the position of colours
// matters, 132 where a size or a full area of one colour does, and the other two where loading has
// to fail.
constexpr unsigned kQuadId = 200; // 4 x 4: red, green / blue, transparent quadrants of 2 x 2
constexpr unsigned kDamagedId = 201; // a PNG cut off in the middle
constexpr unsigned kCompareId = 132; // 114 x 67, solid blue
constexpr unsigned kMissingId = 999;

// The canvas colour, so any pixel that differs from it counts as painted.
const QRgb kWhite = qRgb(255, 255, 255);

std::string DataFile(const char* pszName)
{
    return TestDataPath("listview", pszName);
}

// Paints the holder into a white 400 x 200 canvas.
QImage Paint(const CPicture& picture, const QRect& rect, bool* pResult = nullptr)
{
    QImage canvas(400, 200, QImage::Format_RGB32);
    canvas.fill(kWhite);
    QPainter dc(&canvas);
    const bool bResult = picture.Draw(dc, rect);
    if (pResult)
        *pResult = bResult;
    return canvas;
}

// Counts pixels of the area that differ from white at all, so the pale edge of a smoothed glyph
// counts as much as a solid one.
int CountNonWhite(const QImage& image, const QRect& area)
{
    return CountPixels(image, area, IsNot(kWhite));
}

TEST(PictureTest, NewHolderIsEmptyAndDrawsNothing)
{
    CPicture picture;
    EXPECT_EQ(picture.GetWidth(), 0u);
    EXPECT_EQ(picture.GetHeight(), 0u);
    // Starts as false, so the true expected below can only come from Draw, which reports success
    // even with nothing to paint.
    bool bResult = false;
    const QImage canvas = Paint(picture, QRect(10, 10, 50, 50), &bResult);
    EXPECT_TRUE(bResult);
    EXPECT_EQ(CountNonWhite(canvas, canvas.rect()), 0);
}

// Draw replaces a rectangle of 0, 0, 0, 0 by the picture's own size at the origin, here 4 x 4, so
// every pixel lands unscaled.
TEST(PictureTest, AllZeroRectangleDrawsNaturalSizeAtOrigin)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(kQuadId, "PNG"));
    EXPECT_EQ(picture.GetWidth(), 4u);
    EXPECT_EQ(picture.GetHeight(), 4u);
    const QImage canvas = Paint(picture, QRect(0, 0, 0, 0));
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(3, 0), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(0, 3), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(3, 3), kWhite) << "the transparent quadrant keeps what was under it";
    // Three opaque quadrants of 2 x 2 make 12 pixels; a larger count would mean paint outside the
    // picture or in the transparent quadrant.
    EXPECT_EQ(CountNonWhite(canvas, canvas.rect()), 12);
}

TEST(PictureTest, StretchesToFillTheTargetWithoutKeepingAspect)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(kQuadId, "PNG"));
    // The 4 x 4 picture grows 50 times across and 10 times down, so its quadrants meet at x = 20 +
    // 100 = 120 and y = 10 + 20 = 30. The sample points below keep well away from both borders,
    // where smooth scaling mixes the colours.
    const QRect target(20, 10, 200, 40);
    const QImage canvas = Paint(picture, target);
    EXPECT_EQ(canvas.pixel(30, 15), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(210, 15), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(30, 45), qRgb(0, 0, 255));
    EXPECT_EQ(canvas.pixel(210, 45), kWhite);
    // The corners show that the colours reach the very edge. QRect's right and bottom are the last
    // pixels inside, 219 and 49 here, not one past them.
    EXPECT_EQ(canvas.pixel(target.left(), target.top()), qRgb(255, 0, 0));
    EXPECT_EQ(canvas.pixel(target.right(), target.top()), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(target.left(), target.bottom()), qRgb(0, 0, 255));
    const int nInside = CountNonWhite(canvas, target);
    EXPECT_EQ(CountNonWhite(canvas, canvas.rect()), nInside) << "nothing is drawn outside the target";
}

TEST(PictureTest, TargetOfZeroWidthOrHeightDrawsNothing)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(kCompareId, "PNG"));
    // The last target has no size but lies at 30, 40. Only a rectangle with all four values zero
    // stands for the natural size, so this one must stay empty too.
    for (const QRect& target : { QRect(10, 10, 0, 50), QRect(10, 10, 50, 0), QRect(30, 40, 0, 0) }) {
        bool bResult = false;
        const QImage canvas = Paint(picture, target, &bResult);
        EXPECT_TRUE(bResult);
        EXPECT_EQ(CountNonWhite(canvas, canvas.rect()), 0) << target.x() << "," << target.y();
    }
}

// Both loaders free the old picture before they look at their argument, so a failed load never
// leaves the earlier one showing. Each case therefore starts from a good picture and a caption,
// and only the caption may remain.
TEST(PictureTest, FailedLoadsLeaveNoPictureAndDrawNothing)
{
    // The lambdas for the file cases hold these two strings by reference, so they must live as
    // long as the table.
    const std::string strMissingFile = DataFile("no-such-file.png");
    const std::string strDamagedFile = DataFile("damaged.png");
    struct Case
    {
        const char* pszName;
        std::function<bool(CPicture&)> load;
    };
    // The cases stop at different points: a null type or path before anything is opened, a missing
    // one when no file can be read, a damaged one in Decode. An empty path also gets as far as
    // Decode, which then has no bytes to decode.
    const Case cases[] = {
        { "missing resource", [](CPicture& p) { return p.LoadFromResource(kMissingId, "PNG"); } },
        { "damaged resource", [](CPicture& p) { return p.LoadFromResource(kDamagedId, "PNG"); } },
        { "unknown resource type", [](CPicture& p) { return p.LoadFromResource(kCompareId, "GIF"); } },
        { "null resource type", [](CPicture& p) { return p.LoadFromResource(kCompareId, nullptr); } },
        { "missing file", [&](CPicture& p) { return p.LoadFromFile(strMissingFile.c_str()); } },
        { "damaged file", [&](CPicture& p) { return p.LoadFromFile(strDamagedFile.c_str()); } },
        { "empty path", [](CPicture& p) { return p.LoadFromFile(""); } },
        { "null path", [](CPicture& p) { return p.LoadFromFile(nullptr); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CPicture picture;
        ASSERT_TRUE(picture.LoadFromResource(kCompareId, "PNG"));
        picture.SetCaption("kept");
        EXPECT_FALSE(c.load(picture));
        EXPECT_EQ(picture.GetWidth(), 0u) << "the earlier picture is gone";
        EXPECT_EQ(picture.GetHeight(), 0u);
        EXPECT_EQ(picture.GetCaption(), "kept");
        // The caption would leave ink of its own, so it is cleared before the canvas is checked
        // for being blank.
        picture.SetCaption("");
        bool bResult = false;
        const QImage canvas = Paint(picture, QRect(0, 0, 300, 150), &bResult);
        EXPECT_TRUE(bResult);
        EXPECT_EQ(CountNonWhite(canvas, canvas.rect()), 0);
    }
}

TEST(PictureTest, ResourceIdIsTakenAsSixteenBits)
{
    CPicture picture;
    // 65536 + 132 has the same low 16 bits as 132, so the same picture must load. The type is
    // given in lower case here, unlike in the other tests.
    EXPECT_TRUE(picture.LoadFromResource(65536u + kCompareId, "png"));
    EXPECT_EQ(picture.GetWidth(), 114u);
    EXPECT_EQ(picture.GetHeight(), 67u);
}

TEST(PictureTest, LoadsPngAndJpegFilesByContent)
{
    TempDir dir;
    // A JPEG under a ".png" name and a PNG under ".jpg": the bytes decide, as for the downloaded cover.
    QImage cover(30, 20, QImage::Format_RGB32);
    cover.fill(qRgb(200, 120, 40));
    const std::string strJpeg = (dir / "cover.png").string();
    ASSERT_TRUE(cover.save(QString::fromStdString(strJpeg), "JPEG"));
    const std::string strPng = (dir / "bookicon.jpg").string();
    ASSERT_TRUE(
        QImage(QString::fromStdString(DataFile("quad.png"))).save(QString::fromStdString(strPng), "PNG"));

    // One holder takes both files in turn, so the change from 30 x 20 to 4 x 4 also shows that the
    // second load replaces the first.
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromFile(strJpeg.c_str()));
    EXPECT_EQ(picture.GetWidth(), 30u);
    EXPECT_EQ(picture.GetHeight(), 20u);
    const QImage canvas = Paint(picture, QRect(0, 0, 0, 0));
    // JPEG is lossy, so the colour at the centre may be off by up to 8; the PNG below must match
    // exactly.
    EXPECT_NEAR(qRed(canvas.pixel(15, 10)), 200, 8);
    EXPECT_NEAR(qGreen(canvas.pixel(15, 10)), 120, 8);

    ASSERT_TRUE(picture.LoadFromFile(strPng.c_str()));
    EXPECT_EQ(picture.GetWidth(), 4u);
    EXPECT_EQ(Paint(picture, QRect(0, 0, 0, 0)).pixel(0, 0), qRgb(255, 0, 0));
}

// No picture is loaded, so all ink on the canvas is text. Draw places the caption by its own
// constants and ignores the target, even one in the far corner.
TEST(PictureTest, CaptionLinesStartAtTheFixedPointWhereverTheTargetIs)
{
    CPicture picture;
    picture.SetCaption("Title\nBy: Author");
    for (const QRect& target : { QRect(0, 0, 0, 0), QRect(300, 150, 40, 40) }) {
        const QImage canvas = Paint(picture, target);
        // Nothing left of x = 150 (but a glyph's anti-aliased edge) or above y = 30.
        EXPECT_EQ(CountNonWhite(canvas, QRect(0, 0, 148, 200)), 0);
        EXPECT_EQ(CountNonWhite(canvas, QRect(0, 0, 400, 30)), 0);
        // A 16-point line at 96 DPI is about 25 pixels: ink on the first line and on the second.
        EXPECT_GT(CountNonWhite(canvas, QRect(150, 30, 100, 22)), 20);
        EXPECT_GT(CountNonWhite(canvas, QRect(150, 56, 120, 22)), 20);
        EXPECT_EQ(CountNonWhite(canvas, QRect(150, 85, 250, 115)), 0) << "two lines only";
        // Black text; the background behind it is not painted.
        int nBlack = 0;
        // Each comparison adds 0 or 1. Smoothed glyph edges are grey, so only pixels fully covered
        // by a stroke are counted.
        for (int y = 30; y < 80; ++y)
            for (int x = 150; x < 300; ++x)
                nBlack += canvas.pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_GT(nBlack, 10);
    }
}

TEST(PictureTest, CaptionIsDrawnOverThePictureAndSurvivesLoadsUntilCleared)
{
    CPicture picture;
    picture.SetCaption("Caption");
    ASSERT_TRUE(picture.LoadFromResource(kCompareId, "PNG"));
    EXPECT_EQ(picture.GetCaption(), "Caption");
    picture.Free();
    EXPECT_EQ(picture.GetCaption(), "Caption");
    // A default QRect has left, top, width and height 0, so Draw treats it as the all-zero
    // rectangle.
    EXPECT_GT(CountNonWhite(Paint(picture, QRect()), QRect(150, 30, 150, 25)), 20)
        << "drawn without a picture";

    ASSERT_TRUE(picture.LoadFromResource(kCompareId, "PNG"));
    // The picture now covers the whole canvas and nothing stays white, so the caption is looked
    // for by its black pixels instead.
    const QImage over = Paint(picture, QRect(0, 0, 400, 200));
    int nBlack = 0;
    for (int y = 30; y < 55; ++y)
        for (int x = 150; x < 260; ++x)
            nBlack += over.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(nBlack, 10);

    picture.SetCaption("");
    // This is the second paint of the same picture at 400 x 200, the one for which DrawImage makes
    // its stretched copy and draws from it. The solid colour must come through unchanged, right up
    // to the edges.
    const QImage plain = Paint(picture, QRect(0, 0, 400, 200));
    EXPECT_EQ(plain.pixel(200, 40), qRgb(0, 0, 200));
    EXPECT_EQ(CountNonWhite(plain, plain.rect()), 400 * 200);
    // A grid of every seventh pixel is enough for a solid colour, and ASSERT stops at the first
    // wrong one instead of reporting each.
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 400; x += 7)
            ASSERT_EQ(plain.pixel(x, y), qRgb(0, 0, 200));
}

TEST(PictureTest, LongCaptionAndInactivePainterAreHarmless)
{
    CPicture picture;
    ASSERT_TRUE(picture.LoadFromResource(kCompareId, "PNG"));
    picture.SetCaption(std::string(100000, 'x') + "\n" + std::string(5000, '\n'));
    // The picture is drawn at 114 x 67 and ends left of x = 150, so the ink counted below belongs
    // to the caption. Its 100000 characters do not wrap but run off the canvas.
    const QImage canvas = Paint(picture, QRect());
    EXPECT_GT(CountNonWhite(canvas, QRect(150, 30, 250, 20)), 20);

    // A painter that was never begun has no device; Draw returns true before it touches it.
    QPainter inactive;
    EXPECT_TRUE(picture.Draw(inactive, QRect(0, 0, 10, 10)));
}

} // namespace

// Decoded resource pictures are shared between holders: each still paints its own, whatever the other
// loads or frees afterwards.
TEST(PictureTest, HoldersOfOneResourceKeepTheirPictureWhateverTheOtherDoes)
{
    CPicture first;
    CPicture second;
    ASSERT_TRUE(first.LoadFromResource(kQuadId, "PNG"));
    ASSERT_TRUE(second.LoadFromResource(kQuadId, "PNG"));
    // Taken before either holder changes, this is the reference for all later paints.
    const QImage expected = Paint(first, QRect(0, 0, 40, 40));
    EXPECT_EQ(Paint(second, QRect(0, 0, 40, 40)), expected);
    ASSERT_TRUE(first.LoadFromResource(kCompareId, "PNG"));
    first.Free();
    // The second paint of this holder at 40 x 40 comes from its stretched copy, which must equal
    // the picture drawn directly.
    EXPECT_EQ(Paint(second, QRect(0, 0, 40, 40)), expected);
    ASSERT_TRUE(first.LoadFromResource(kQuadId, "PNG"));
    EXPECT_EQ(Paint(first, QRect(0, 0, 40, 40)), expected);
    EXPECT_EQ(first.GetWidth(), 4u);
}

// A stretched picture is kept for the next paint at that size; another picture loaded into the holder
// is never painted from the old one's stretched copy.
TEST(PictureTest, StretchedCopyFollowsWhatIsLoaded)
{
    CPicture picture;
    const QRect target(0, 0, 40, 40);
    ASSERT_TRUE(picture.LoadFromResource(kQuadId, "PNG"));
    const QImage quad = Paint(picture, target);
    ASSERT_TRUE(picture.LoadFromResource(kCompareId, "PNG"));
    // The size is the same as for the quadrants, so only the picture's cache key tells DrawImage
    // that what it remembers belongs to another picture.
    const QImage compare = Paint(picture, target);
    EXPECT_NE(compare, quad);
    // A holder that never held another picture gives the reference.
    CPicture fresh;
    ASSERT_TRUE(fresh.LoadFromResource(kCompareId, "PNG"));
    EXPECT_EQ(compare, Paint(fresh, target));
    // Loading from a file decodes a new image with a key of its own, yet it must look like the
    // resource with the same content.
    ASSERT_TRUE(picture.LoadFromFile(DataFile("quad.png").c_str()));
    EXPECT_EQ(Paint(picture, target), quad);
    ASSERT_TRUE(picture.LoadFromResource(kQuadId, "PNG"));
    EXPECT_EQ(Paint(picture, target), quad);
}
