// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BitmapCtrl.h"
#include "Resources.h"
#include "UrlRecorder.h"
#include "WidgetPixels.h"
#include "controls/LinkArea.h"

#include <QAccessible>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The platform's 17-pixel scroll bars.
class SeventeenPixelBars : public QProxyStyle
{
public:
    // Replaces the scroll bar thickness and passes every other metric on. With it fixed, the
    // expected areas hold on any desktop: a vertical bar leaves 950 - 17 = 933 columns, a
    // horizontal one 500 - 17 = 483 rows.
    int pixelMetric(PixelMetric metric, const QStyleOption* pOption, const QWidget* pWidget) const override
    {
        if (metric == PM_ScrollBarExtent)
            return 17;
        return QProxyStyle::pixelMetric(metric, pOption, pWidget);
    }
};

// The colour expected wherever the view shows no picture. No pixel of a test picture is taken for
// it as long as tests decode the others by coordinate.
const QColor kGrey(0x80, 0x80, 0x80);

// Every pixel tells where it came from: red = column & 0xFF, green = row & 0xFF,
// blue = (row >> 8) * 16 + (column >> 8).
QImage CoordinatePicture(int nWidth, int nHeight)
{
    // A 32-bit format, so that a scan line can be written as an array of QRgb. Four bits each for
    // the high parts of row and column keep the coding unique up to 4096 in both directions.
    QImage image(nWidth, nHeight, QImage::Format_RGB32);
    for (int y = 0; y < nHeight; ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < nWidth; ++x)
            pLine[x] = qRgb(x & 0xFF, y & 0xFF, ((y >> 8) << 4) | (x >> 8));
    }
    return image;
}

// The program's pointing hand: a picture cursor with its hot spot at the fingertip.
bool IsLinkCursor(const QCursor& cursor)
{
    // The hot spot is compared as well, because every picture cursor has the shape BitmapCursor.
    return cursor.shape() == Qt::BitmapCursor
        && cursor.hotSpot() == QPoint(folioquest::kLinkCursorHotSpotX, folioquest::kLinkCursorHotSpotY);
}

// Undoes the coding of CoordinatePicture. Red 164, green 131 and blue 0x33 give column 164 + 3 *
// 256 = 932 and row 131 + 3 * 256 = 899.
QPoint PicturePointOf(QRgb px)
{
    return QPoint(qRed(px) | ((qBlue(px) & 0x0F) << 8), qGreen(px) | ((qBlue(px) >> 4) << 8));
}

// A view whose client area is 950 x 500, as the information page makes it.
class ViewHost
{
public:
    ViewHost()
    {
        // Set before Create, so that the view has the 17-pixel bars from its first layout on.
        m_view.setStyle(&m_style);
        m_host.resize(1000, 560);
        // The 954 x 504 window loses a 2-pixel edge on each side, which leaves the 950 x 500 that
        // the expected values build on.
        m_view.Create(CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, QRect(10, 10, 954, 504), &m_host);
        // A child widget counts as visible only while its parents are shown, and the tests ask
        // isVisible of the view and its bars.
        m_host.show();
    }
    // A QWidget deletes the children it still has. The view is a member and not a heap object, so
    // it is taken out of the host before either goes.
    ~ViewHost() { m_view.setParent(nullptr); }

    CBitmapCtrl& View() { return m_view; }
    QWidget& Host() { return m_host; }
    QScrollBar* Bar(Qt::Orientation orientation) { return m_view.GetScrollBarCtrl(orientation); }
    // The client area as the screen shows it.
    QImage GrabClient()
    {
        // Lets pending layout and repaint events run first, so that the picture shows the settled
        // state.
        QCoreApplication::processEvents();
        const QImage image = m_view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Cuts off the frame, so that pixel (0, 0) is the first one of the client area.
        return image.copy(m_view.contentsRect());
    }
    // Delivers the event straight to the view, whatever child widget lies at that point and
    // wherever the real pointer is.
    void SendMouse(QEvent::Type type, const QPoint& ptClient)
    {
        // Tests count from the client area's corner, Qt from the widget's: client (300, 40)
        // becomes (302, 42).
        const QPointF pt = ptClient + m_view.contentsRect().topLeft();
        QMouseEvent event(type, pt, m_view.mapToGlobal(pt),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&m_view, &event);
    }

private:
    // Declared first and so destroyed last: setStyle doesn't take ownership, and the view needs
    // its style until it is gone itself.
    SeventeenPixelBars m_style;
    QWidget m_host;
    CBitmapCtrl m_view;
};

// The area is what remains for the picture once the bars have taken their share, not the size of
// the picture.
struct BarCase
{
    // Becomes part of the test's name, so it must be unique in its table and hold only letters,
    // digits and underscores.
    const char* pszName;
    QSize picture;
    QSize area;
    CBitmapCtrl::ScrollBarState horizontal;
    CBitmapCtrl::ScrollBarState vertical;
};

class BitmapCtrlBarTest : public ::testing::TestWithParam<BarCase>
{
};

// Compares the view's record of a bar with the real widget. The range of a hidden bar is left
// unchecked, and so is the position, which the scroll tests cover.
void ExpectBar(
    const CBitmapCtrl::ScrollBarState& actual, const CBitmapCtrl::ScrollBarState& expected, QScrollBar* pBar)
{
    EXPECT_EQ(actual.bVisible, expected.bVisible);
    EXPECT_EQ(pBar->isVisible(), expected.bVisible);
    if (expected.bVisible) {
        EXPECT_EQ(actual.nMin, expected.nMin);
        EXPECT_EQ(actual.nMax, expected.nMax);
        EXPECT_EQ(actual.nPage, expected.nPage);
        EXPECT_EQ(pBar->pageStep(), expected.nPage);
    }
}

TEST_P(BitmapCtrlBarTest, PictureSizeDecidesTheBars)
{
    const BarCase& c = GetParam();
    ViewHost host;
    // Every number in the table assumes this client size, so another size stops the test here
    // instead of failing in many places.
    ASSERT_EQ(host.View().contentsRect().size(), QSize(950, 500));
    host.View().SetBitmap(CoordinatePicture(c.picture.width(), c.picture.height()));
    EXPECT_EQ(host.View().GetPictureArea(), QRect(QPoint(0, 0), c.area));
    {
        // The braces end the trace with the block, so that a failure names one bar and not both.
        SCOPED_TRACE("horizontal");
        ExpectBar(host.View().GetScrollBarState(Qt::Horizontal), c.horizontal, host.Bar(Qt::Horizontal));
    }
    {
        SCOPED_TRACE("vertical");
        ExpectBar(host.View().GetScrollBarState(Qt::Vertical), c.vertical, host.Bar(Qt::Vertical));
    }
}

// The maximum is the last row or column, not the count: 1300 rows give 1299, and with a page of
// 500 the last position is 1299 - 500 + 1 = 800. In HigherAfterTheHorizontalBar, 1000 columns
// exceed 950, the bar leaves 483 rows, 490 no longer fit, and the area shrinks both ways to 933 x
// 483.
const BarCase kBarCases[] = {
    { "InformationPicture", { 933, 1300 }, { 933, 500 }, {}, { true, 0, 1299, 500, 0 } },
    { "ExactlyTheViewFits", { 950, 500 }, { 950, 500 }, {}, {} },
    { "ExactWidthNeedsNoHorizontalBar", { 950, 300 }, { 950, 500 }, {}, {} },
    { "OneColumnWiderNeedsOne", { 951, 300 }, { 950, 483 }, { true, 0, 950, 950, 0 }, {} },
    { "WideAndHighGetsBoth", { 1200, 1300 }, { 933, 483 }, { true, 0, 1199, 933, 0 },
        { true, 0, 1299, 483, 0 } },
    // Wider only once the vertical bar has taken its width: both bars, the full height kept.
    { "WiderAfterTheVerticalBar", { 940, 1300 }, { 933, 500 }, { true, 0, 939, 933, 0 },
        { true, 0, 1299, 500, 0 } },
    { "HigherAfterTheHorizontalBar", { 1000, 490 }, { 933, 483 }, { true, 0, 999, 933, 0 },
        { true, 0, 489, 483, 0 } },
    { "TinyPicture", { 10, 10 }, { 950, 500 }, {}, {} },
};

INSTANTIATE_TEST_SUITE_P(Pictures, BitmapCtrlBarTest, ::testing::ValuesIn(kBarCases),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.pszName); });

// The position matters for the two thumb codes; the table passes 0 with the others.
struct ScrollCase
{
    const char* pszName;
    int nStart;
    int nCode;
    int nPos;
    int nExpected;
};

class BitmapCtrlScrollTest : public ::testing::TestWithParam<ScrollCase>
{
};

TEST_P(BitmapCtrlScrollTest, CodesMoveAndClampThePosition)
{
    const ScrollCase& c = GetParam();
    ViewHost host;
    // This size needs a vertical bar alone, with 500 rows shown and positions from 0 to 800.
    host.View().SetBitmap(CoordinatePicture(933, 1300));
    QScrollBar* pBar = host.Bar(Qt::Vertical);
    // Brings the view to its starting row by a thumb move. The assertion after it keeps a failed
    // start from being blamed on the code under test.
    host.View().OnVScroll(CBitmapCtrl::SB_THUMBTRACK, c.nStart, pBar);
    ASSERT_EQ(host.View().GetScrollY(), c.nStart);

    host.View().OnVScroll(c.nCode, c.nPos, pBar);
    // The position is visible in three places, the view, the bar widget and the reported state,
    // and a scroll has to bring all of them to the same row.
    EXPECT_EQ(host.View().GetScrollY(), c.nExpected);
    EXPECT_EQ(pBar->value(), c.nExpected);
    EXPECT_EQ(host.View().GetScrollBarState(Qt::Vertical).nPos, c.nExpected);
    // The screen shows the picture from that row on.
    EXPECT_EQ(PicturePointOf(host.GrabClient().pixel(0, 0)), QPoint(0, c.nExpected));
}

// A page is 20 rows and a line is 1, and top and bottom also move by a single row instead of
// jumping. Results are held between 0 and 800: 790 + 20 would be 810 and becomes 800, and -40
// becomes 0.
const ScrollCase kScrollCases[] = {
    { "PageDownStopsAtTheEnd", 790, CBitmapCtrl::SB_PAGEDOWN, 0, 800 },
    { "PageDown", 100, CBitmapCtrl::SB_PAGEDOWN, 0, 120 },
    { "PageUpStopsAtTheTop", 10, CBitmapCtrl::SB_PAGEUP, 0, 0 },
    { "LineUpAtTheTopStays", 0, CBitmapCtrl::SB_LINEUP, 0, 0 },
    { "LineDown", 0, CBitmapCtrl::SB_LINEDOWN, 0, 1 },
    { "TopMovesOnePixel", 400, CBitmapCtrl::SB_TOP, 0, 399 },
    { "BottomMovesOnePixel", 400, CBitmapCtrl::SB_BOTTOM, 0, 401 },
    { "ThumbTrack", 0, CBitmapCtrl::SB_THUMBTRACK, 400, 400 },
    { "ThumbPosition", 0, CBitmapCtrl::SB_THUMBPOSITION, 650, 650 },
    { "ThumbPastTheEnd", 0, CBitmapCtrl::SB_THUMBTRACK, 5000, 800 },
    { "ThumbBeforeTheStart", 300, CBitmapCtrl::SB_THUMBTRACK, -40, 0 },
    { "EndScrollChangesNothing", 300, CBitmapCtrl::SB_ENDSCROLL, 0, 300 },
};

INSTANTIATE_TEST_SUITE_P(Codes, BitmapCtrlScrollTest, ::testing::ValuesIn(kScrollCases),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.pszName); });

TEST(BitmapCtrlTest, TransparentPartsShowNothingOfEarlierScrollPositions)
{
    // Bands of 50 rows, every second one fully transparent.
    QImage picture = CoordinatePicture(933, 1300).convertToFormat(QImage::Format_ARGB32);
    // Row 100 lies in band 2, which is even and therefore opaque; rows 50 to 99 and 150 to 199 are
    // clear.
    for (int y = 0; y < picture.height(); ++y)
        if ((y / 50) % 2 == 1)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(0, 0, 0, 0));

    // Page by page to row 100, against a view that goes there in one step.
    ViewHost stepped;
    // A transparent row paints nothing, so pixels left from an earlier position would show through
    // it. Five pages of 20 rows pass four intermediate positions on the way to 100, which the
    // direct view never draws.
    stepped.View().SetBitmap(picture);
    for (int i = 0; i < 5; ++i)
        stepped.View().OnVScroll(CBitmapCtrl::SB_PAGEDOWN, 0, stepped.Bar(Qt::Vertical));
    ViewHost direct;
    direct.View().SetBitmap(picture);
    direct.View().OnVScroll(CBitmapCtrl::SB_THUMBTRACK, 100, direct.Bar(Qt::Vertical));
    ASSERT_EQ(stepped.View().GetScrollY(), 100);
    ASSERT_EQ(direct.View().GetScrollY(), 100);

    const QImage shown = stepped.GrabClient();
    EXPECT_EQ(CountDifferentPixels(shown, direct.GrabClient()), 0);
    // Two views that are wrong in the same way would still match each other, so one pixel is
    // checked against the picture itself.
    EXPECT_EQ(PicturePointOf(shown.pixel(10, 0)), QPoint(10, 100)) << "an opaque row";
}

TEST(BitmapCtrlTest, ThumbAt400ShowsRows400To899)
{
    ViewHost host;
    host.View().SetBitmap(CoordinatePicture(933, 1300));
    // Through the scroll bar itself, as a drag does.
    host.Bar(Qt::Vertical)->setSliderPosition(400);
    EXPECT_EQ(host.View().GetScrollY(), 400);
    const QImage client = host.GrabClient();
    EXPECT_EQ(PicturePointOf(client.pixel(0, 0)), QPoint(0, 400));
    // The picture is 933 columns wide and the area 500 rows high, so this is the last picture
    // pixel on show: row 400 + 499 = 899.
    EXPECT_EQ(PicturePointOf(client.pixel(932, 499)), QPoint(932, 899));
    EXPECT_EQ(PicturePointOf(client.pixel(517, 250)), QPoint(517, 650));

    // The screen itself is repainted, not only what a fresh paint would show.
    const QImage screen = ScreenPixels(host.View()).copy(host.View().contentsRect());
    EXPECT_EQ(PicturePointOf(screen.pixel(0, 0)), QPoint(0, 400));
    EXPECT_EQ(PicturePointOf(screen.pixel(932, 499)), QPoint(932, 899));
}

TEST(BitmapCtrlTest, ScrollBarActionsBecomeTheViewsOwnSteps)
{
    ViewHost host;
    host.View().SetBitmap(CoordinatePicture(933, 1300));
    QScrollBar* pBar = host.Bar(Qt::Vertical);
    struct Step
    {
        QAbstractSlider::SliderAction action;
        int nExpected;
    };
    // Each step starts where the one before ended: 0, 20, 21, 20, 21, 20, 0. The maximum and
    // minimum actions move one row, as the bottom and top codes do.
    const Step kSteps[] = {
        { QAbstractSlider::SliderPageStepAdd, 20 },
        { QAbstractSlider::SliderSingleStepAdd, 21 },
        { QAbstractSlider::SliderSingleStepSub, 20 },
        { QAbstractSlider::SliderToMaximum, 21 },
        { QAbstractSlider::SliderToMinimum, 20 },
        { QAbstractSlider::SliderPageStepSub, 0 },
    };
    for (const Step& step : kSteps) {
        // Left to itself the slider would go to 800 on SliderToMaximum, so the bar's own value is
        // compared too: it must end up at the view's step.
        pBar->triggerAction(step.action);
        EXPECT_EQ(host.View().GetScrollY(), step.nExpected) << step.action;
        EXPECT_EQ(pBar->value(), step.nExpected) << step.action;
    }

    // A click on the bar's down arrow moves one row.
    QTest::mouseClick(pBar, Qt::LeftButton, {}, QPoint(pBar->width() / 2, pBar->height() - 3));
    EXPECT_EQ(host.View().GetScrollY(), 1);

    // A notification from any other scroll bar is not the view's.
    QScrollBar foreign(Qt::Vertical);
    // The view knows its bars by pointer: neither a strange bar nor a null one may move it from
    // row 1.
    host.View().OnVScroll(CBitmapCtrl::SB_PAGEDOWN, 0, &foreign);
    host.View().OnVScroll(CBitmapCtrl::SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(host.View().GetScrollY(), 1);
}

TEST(BitmapCtrlTest, BarOnlyAfterTheVerticalBarLeavesTheLastRowsUnderIt)
{
    ViewHost host;
    // The width of 940 fits 950 but not the 933 left beside the vertical bar, so both bars appear
    // while the area stays 500 rows high.
    host.View().SetBitmap(CoordinatePicture(940, 1300));
    QScrollBar* pBar = host.Bar(Qt::Vertical);
    host.View().OnVScroll(CBitmapCtrl::SB_THUMBTRACK, 5000, pBar);
    // The end is reckoned with the full height, 1300 - 500 = 800, and not with the 483 rows that
    // stay uncovered.
    EXPECT_EQ(host.View().GetScrollY(), 800);
    const QImage client = host.GrabClient();
    // Rows 800 to 1299 fill the area, but the horizontal bar covers its last 17 rows.
    EXPECT_EQ(PicturePointOf(client.pixel(0, 482)), QPoint(0, 1282));
    // Row 483 is 500 - 17, the first one under the horizontal bar.
    EXPECT_NE(PicturePointOf(client.pixel(0, 483)), QPoint(0, 1283));
    EXPECT_TRUE(
        host.Bar(Qt::Horizontal)->geometry().contains(host.View().contentsRect().topLeft() + QPoint(0, 483)));

    host.View().OnHScroll(CBitmapCtrl::SB_PAGERIGHT, 0, host.Bar(Qt::Horizontal));
    // Sideways there are 940 - 933 = 7 columns to go, so a page to the right stops at 7.
    EXPECT_EQ(host.View().GetScrollX(), 7);
}

TEST(BitmapCtrlTest, NullPictureShowsFileNotFoundOnGrey)
{
    ViewHost host;
    // Starts with a picture that needs a bar, so that the null picture has something to take away.
    host.View().SetBitmap(CoordinatePicture(933, 1300));
    host.View().SetBitmap(QImage());
    EXPECT_FALSE(host.Bar(Qt::Vertical)->isVisible());
    EXPECT_FALSE(host.Bar(Qt::Horizontal)->isVisible());
    EXPECT_EQ(host.View().GetScrollY(), 0);
    const QImage client = host.GrabClient();
    // The text is whatever differs from the grey. Its bounds are checked loosely, since the size
    // of the letters depends on the installed font.
    const QRect rcText = InkBounds(client, IsNot(kGrey));
    ASSERT_FALSE(rcText.isEmpty());
    EXPECT_LT(rcText.left(), 3);
    EXPECT_LT(rcText.top(), 5);
    EXPECT_LT(rcText.bottom(), 20);
    EXPECT_GT(rcText.width(), 40);
    EXPECT_LT(rcText.right(), 150);
    // An empty rectangle means that no pixel is lighter than the background or has red and blue
    // apart: the text is darker than the grey and has no light box behind it.
    EXPECT_EQ(InkBounds(client, [](QRgb px) { return qGray(px) > 0x80 || qRed(px) != qBlue(px); }), QRect());
}

struct LinkCase
{
    QPoint ptClient;
    bool bOnLink;
};

TEST(BitmapCtrlTest, LinkHitsAreInPictureCoordinates)
{
    UrlRecorder recorder;
    ViewHost host;
    CBitmapCtrl& view = host.View();
    view.SetSupportMail(QStringLiteral("help@books.example"));
    // The right and bottom edges are exclusive, so the link covers columns 279 to 555 and rows 134
    // to 148. Scrolled by 100, those rows appear at client rows 34 to 48.
    view.m_rcLink = CBitmapCtrl::RectFromEdges(279, 134, 556, 149);
    view.SetBitmap(CoordinatePicture(933, 1300));
    view.OnVScroll(CBitmapCtrl::SB_THUMBTRACK, 100, host.Bar(Qt::Vertical));

    const LinkCase kCases[] = {
        { { 300, 40 }, true }, // picture point (300, 140)
        { { 556, 40 }, false }, // right edge excluded
        { { 555, 48 }, true }, { { 300, 49 }, false }, // bottom edge excluded
        { { 279, 34 }, true }, // left and top edges included
        { { 278, 34 }, false }, { { 300, 140 }, false }, // where the link would be without the scroll
    };
    for (const LinkCase& c : kCases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.ptClient.x()).arg(c.ptClient.y()).toStdString());
        // Emptied for each point, so that the single address expected below comes from this click
        // and not from an earlier one.
        recorder.m_arrOpened.clear();
        // The same point is tried in three ways, by asking directly, by moving there and by
        // pressing there, because the cursor and the click have to agree with the hit test.
        EXPECT_EQ(view.IsOnLink(c.ptClient), c.bOnLink);

        host.SendMouse(QEvent::MouseMove, c.ptClient);
        EXPECT_EQ(IsLinkCursor(view.cursor()), c.bOnLink);
        // Not being the hand isn't enough: after a point on the link the ordinary arrow has to
        // come back.
        if (!c.bOnLink) {
            EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
        }

        host.SendMouse(QEvent::MouseButtonPress, c.ptClient);
        if (c.bOnLink) {
            ASSERT_EQ(recorder.m_arrOpened.size(), 1u);
            EXPECT_EQ(recorder.m_arrOpened[0], QUrl(QStringLiteral("mailto:help@books.example")));
        } else {
            EXPECT_TRUE(recorder.m_arrOpened.empty());
        }
    }
}

TEST(BitmapCtrlTest, LinkWorksWithoutAPictureAndUsesTheDefaultAddress)
{
    UrlRecorder recorder;
    ViewHost host;
    host.View().SetBitmap(QImage());
    // Nothing has set a rectangle or an address here, so these are the view's own defaults. The
    // click below lands on the included top left corner.
    EXPECT_EQ(host.View().m_rcLink, CBitmapCtrl::RectFromEdges(239, 110, 475, 134));
    host.SendMouse(QEvent::MouseButtonPress, QPoint(239, 110));
    ASSERT_EQ(recorder.m_arrOpened.size(), 1u);
    EXPECT_EQ(recorder.m_arrOpened[0], QUrl(QStringLiteral("mailto:support@folioquest.example")));
}

TEST(BitmapCtrlTest, RecreatedViewKeepsItsFirstSurfaceAndResetsTheLink)
{
    ViewHost host;
    CBitmapCtrl& view = host.View();
    // Link, position and bar are all moved away from their starting values first, so that the
    // checks after the second Create can tell a reset from a value that was never changed.
    view.m_rcLink = CBitmapCtrl::RectFromEdges(279, 134, 556, 149);
    view.SetBitmap(CoordinatePicture(933, 1300));
    view.OnVScroll(CBitmapCtrl::SB_THUMBTRACK, 300, host.Bar(Qt::Vertical));

    // Ends the window but not the object: the same view can be created again with another size and
    // parent.
    view.HideAndClear();
    EXPECT_FALSE(view.IsWindowCreated());
    EXPECT_FALSE(view.isVisible());
    ASSERT_TRUE(
        view.Create(CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, QRect(0, 0, 504, 304), &host.Host()));
    EXPECT_TRUE(view.isVisible());
    // The client area is now 500 x 300, yet the drawing surface keeps the size it got from the
    // first Create.
    EXPECT_EQ(view.GetSurface().size(), QSize(950, 500));
    EXPECT_EQ(view.m_rcLink, CBitmapCtrl::kDefaultLinkRect);
    EXPECT_EQ(view.GetScrollY(), 0);
    EXPECT_FALSE(host.Bar(Qt::Vertical)->isVisible());
    // A fresh window shows the grey surface until a picture is set.
    EXPECT_EQ(InkBounds(host.GrabClient(), IsNot(kGrey)), QRect());

    // A window larger than the surface shows grey beyond it.
    view.HideAndClear();
    ASSERT_TRUE(
        view.Create(CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, QRect(0, 0, 984, 544), &host.Host()));
    // The client area is 980 x 540, so this picture fits without bars, although it is larger than
    // the surface in both directions.
    view.SetBitmap(CoordinatePicture(960, 520));
    const QImage client = host.GrabClient();
    EXPECT_EQ(view.GetSurface().size(), QSize(950, 500));
    EXPECT_EQ(PicturePointOf(client.pixel(949, 499)), QPoint(949, 499));
    // The point lies inside both the picture and the window but past the 950 x 500 surface, so
    // grey shows there and not the picture.
    EXPECT_EQ(client.pixelColor(955, 505), kGrey);
}

TEST(BitmapCtrlTest, RecreatedViewAfterTheLinkShowsTheArrow)
{
    ViewHost host;
    CBitmapCtrl& view = host.View();
    view.SetBitmap(CoordinatePicture(933, 1300));
    // Lies in the default link rectangle, columns 239 to 474 and rows 110 to 133, with the view
    // not scrolled.
    const QPoint ptOnLink(300, 120);
    host.SendMouse(QEvent::MouseMove, ptOnLink);
    ASSERT_TRUE(IsLinkCursor(view.cursor()));

    // Left and shown again while the pointer last rested on the link.
    view.HideAndClear();
    ASSERT_TRUE(
        view.Create(CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, QRect(10, 10, 954, 504), &host.Host()));
    // Create must not take the hand still in use for the normal cursor, or leaving the link would
    // bring back the hand. The moves off and onto the link below check both directions.
    EXPECT_EQ(view.GetNormalCursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    host.SendMouse(QEvent::MouseMove, QPoint(5, 5));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    host.SendMouse(QEvent::MouseMove, ptOnLink);
    EXPECT_TRUE(IsLinkCursor(view.cursor()));
}

TEST(BitmapCtrlTest, ViewsTooSmallForTheirBarsScrollToThePicturesEnd)
{
    // Windows with a 2-pixel sunken edge, so a client area 4 pixels smaller each way; both bars take
    // 17 pixels, and an area they leave no room for is empty. The end of the picture is its size
    // less the area's.
    const struct
    {
        QRect rc;
        QSize area;
    } kCases[] = {
        { QRect(0, 0, 0, 0), QSize(0, 0) },
        { QRect(0, 0, 4, 4), QSize(0, 0) },
        { QRect(0, 0, 20, 30), QSize(0, 9) },
        { QRect(0, 0, 60, 40), QSize(39, 19) },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.rc.width()).arg(c.rc.height()).toStdString());
        // Declared before the host and the view, so that it outlives both.
        SeventeenPixelBars style;
        QWidget host;
        CBitmapCtrl view;
        view.setStyle(&style);
        ASSERT_TRUE(view.Create(CBitmapCtrl::WS_CHILD | CBitmapCtrl::WS_VISIBLE, c.rc, &host));
        host.show();
        view.SetBitmap(CoordinatePicture(933, 1300));
        EXPECT_EQ(view.GetPictureArea().size(), c.area);
        // Both bars count as visible even when the window has no room to draw them.
        EXPECT_TRUE(view.GetScrollBarState(Qt::Horizontal).bVisible);
        EXPECT_TRUE(view.GetScrollBarState(Qt::Vertical).bVisible);
        // The thumb move to 5000, past either end, comes last, so the position has to finish at
        // the end whatever the two steps before it did.
        for (const int nCode :
            { CBitmapCtrl::SB_PAGEDOWN, CBitmapCtrl::SB_BOTTOM, CBitmapCtrl::SB_THUMBTRACK }) {
            view.OnVScroll(nCode, 5000, view.GetScrollBarCtrl(Qt::Vertical));
            view.OnHScroll(nCode, 5000, view.GetScrollBarCtrl(Qt::Horizontal));
        }
        // For the 39 x 19 area the ends are 933 - 39 = 894 and 1300 - 19 = 1281; with no area at
        // all they are the full 933 and 1300.
        EXPECT_EQ(view.GetScrollX(), 933 - c.area.width());
        EXPECT_EQ(view.GetScrollY(), 1300 - c.area.height());
        // An area of 0 x 9 counts as empty as well, and there is no pixel in it to read.
        if (!c.area.isEmpty()) {
            const QImage client = view.grab().toImage().copy(view.contentsRect());
            EXPECT_EQ(
                PicturePointOf(client.pixel(0, 0)), QPoint(933 - c.area.width(), 1300 - c.area.height()));
            EXPECT_EQ(
                PicturePointOf(client.pixel(c.area.width() - 1, c.area.height() - 1)), QPoint(932, 1299));
        }

        view.SetBitmap(QImage());
        EXPECT_EQ(view.GetScrollX(), 0);
        EXPECT_EQ(view.GetScrollY(), 0);
        EXPECT_FALSE(view.GetScrollBarCtrl(Qt::Horizontal)->isVisible());
        EXPECT_FALSE(view.GetScrollBarCtrl(Qt::Vertical)->isVisible());
        // The view is a local object and not the host's to delete, so it leaves the host before
        // the scope ends.
        view.setParent(nullptr);
    }
}

TEST(BitmapCtrlTest, WheelScrollsThePicture)
{
    ViewHost host;
    host.View().SetBitmap(CoordinatePicture(933, 1300));
    const QPointF pt(100, 100);
    // The angle of -120 is one notch of a common wheel turned towards the user. The pixel distance
    // stays empty, as with a plain mouse.
    QWheelEvent wheel(pt, host.View().mapToGlobal(pt), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&host.View(), &wheel);
    // One notch moves 60 rows, three times the 20 of a page code.
    EXPECT_EQ(host.View().GetScrollY(), 60);
    EXPECT_EQ(host.Bar(Qt::Vertical)->value(), 60);
}

// The keyboard scrolls as the scroll bars do, within the same limits, and only along an axis that has a bar.
TEST(BitmapCtrlKeyboard, KeysScrollTheWayTheBarsAllow)
{
    ViewHost host;
    CBitmapCtrl& view = host.View();
    view.SetBitmap(CoordinatePicture(933, 1300));
    const int nArea = view.GetPictureArea().height();
    // The page keys move by nearly a whole area and leave kPageStep rows of the old view in sight.
    // This differs from the bar's page code, which moves far less.
    const int nPage = nArea - CBitmapCtrl::kPageStep;
    // The keys run in one sequence, each from where the last one stopped. Down and then PageDown
    // add up to exactly one area, row 500; End goes to 800, where a further Down changes nothing.
    const struct
    {
        Qt::Key key;
        int nY;
    } arrKeys[] = {
        { Qt::Key_Up, 0 },
        { Qt::Key_Down, CBitmapCtrl::kPageStep },
        { Qt::Key_PageDown, CBitmapCtrl::kPageStep + nPage },
        { Qt::Key_End, 1300 - nArea },
        { Qt::Key_Down, 1300 - nArea },
        { Qt::Key_PageUp, 1300 - nArea - nPage },
        { Qt::Key_Home, 0 },
        // No horizontal bar: sideways keys do nothing.
        { Qt::Key_Right, 0 },
    };
    for (const auto& step : arrKeys) {
        QTest::keyClick(&view, step.key);
        EXPECT_EQ(view.GetScrollY(), step.nY) << step.key;
        EXPECT_EQ(view.GetScrollBarState(Qt::Vertical).nPos, step.nY) << step.key;
    }
    EXPECT_EQ(view.GetScrollX(), 0);
    // What shows is the picture from the new position.
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(PicturePointOf(host.GrabClient().pixel(0, 0)), QPoint(0, CBitmapCtrl::kPageStep));
}

// The link is a control of its own over the link rectangle: it follows the scrolling, is named by the
// address, comes into view when it gets the focus and opens the mail on Enter.
TEST(BitmapCtrlKeyboard, LinkControlFollowsTheLinkAndOpensTheMail)
{
    ViewHost host;
    CBitmapCtrl& view = host.View();
    view.SetSupportMail(QStringLiteral("help@example.org"));
    view.m_rcLink = CBitmapCtrl::RectFromEdges(279, 134, 556, 149);
    view.SetBitmap(CoordinatePicture(933, 1300));
    CLinkArea& link = view.GetLinkArea();
    // Turns the link from picture to widget coordinates by adding the frame and taking off the
    // scroll position: its top is at 134 + 2 = 136 at first and at 136 - 800 = -664 after End.
    const auto linkOnScreen = [&] {
        return view.m_rcLink.translated(
            view.contentsRect().topLeft() - QPoint(view.GetScrollX(), view.GetScrollY()));
    };
    // Tested with contains and not for equality, so the control may be somewhat larger than the
    // link.
    EXPECT_TRUE(link.geometry().contains(linkOnScreen()));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&link)->role(), QAccessible::Link);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&link)->text(QAccessible::Name),
        QStringLiteral("help@example.org"));

    // Takes the link out of sight above the view, so that the focus step below has to bring it
    // back.
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_TRUE(link.geometry().contains(linkOnScreen()));
    // Tab from the view reaches the link, which scrolls back into view.
    host.Host().activateWindow();
    // Qt reports keyboard focus only in the active window, so the focus checks have to wait for
    // it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Host()));
    view.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&view, Qt::Key_Tab);
    ASSERT_TRUE(link.hasFocus());
    // The whole control has to be in view, not just a part of it.
    EXPECT_TRUE(view.contentsRect().contains(link.geometry()));

    UrlRecorder recorder;
    QTest::keyClick(&link, Qt::Key_Return);
    ASSERT_EQ(recorder.m_arrOpened.size(), 1u);
    EXPECT_EQ(recorder.m_arrOpened[0], QUrl(QStringLiteral("mailto:help@example.org")));
    // The mouse still goes to the view beneath.
    EXPECT_TRUE(link.testAttribute(Qt::WA_TransparentForMouseEvents));
}

} // namespace

namespace {

// A leading "# " marks a heading. The last line has no line feed, which lets the tests cover a
// final unit that ends with the text.
const QString kMarkedPage = QStringLiteral("# Questions? We are glad to help.\n"
                                           "Write to us. We answer within a day.\n"
                                           "# How do I find a book?\n"
                                           "Type a title. Press Enter.\n"
                                           "# How do I buy a book?\n"
                                           "Click Buy Now.");

} // namespace

// The words of a picture of text, as a screen reader takes them apart: a line is a paragraph with its line
// feed, sentences and words end at the paragraph's end, headings are marked and not part of the words.
TEST(PageTextTest, UnitsOfThePage)
{
    const CPageText page(kMarkedPage);
    ASSERT_EQ(page.ParagraphCount(), 6);
    EXPECT_TRUE(page.IsHeading(0));
    EXPECT_FALSE(page.IsHeading(1));
    EXPECT_TRUE(page.IsHeading(4));
    EXPECT_EQ(page.Paragraph(2), QStringLiteral("How do I find a book?"));
    const QString& strText = page.Text();
    // Offsets are looked up in the page's own text, because the heading marks are gone from it and
    // positions in kMarkedPage would not fit.
    const int nWrite = int(strText.indexOf(QStringLiteral("Write")));
    const int nWeAnswer = int(strText.indexOf(QStringLiteral("We answer")));
    const int nLast = int(strText.size()) - 1;
    // A sentence takes the space or line feed after it, while a word stops at its last letter. An
    // offset past the end, nLast + 5, is treated as lying in the last paragraph.
    const struct
    {
        int nOffset;
        QAccessible::TextBoundaryType type;
        const char* pszUnit;
    } cases[] = {
        { 0, QAccessible::LineBoundary, "Questions? We are glad to help.\n" },
        { nWeAnswer, QAccessible::LineBoundary, "Write to us. We answer within a day.\n" },
        { nWeAnswer, QAccessible::ParagraphBoundary, "Write to us. We answer within a day.\n" },
        { nWrite, QAccessible::SentenceBoundary, "Write to us. " },
        { nWeAnswer + 3, QAccessible::SentenceBoundary, "We answer within a day.\n" },
        { nWrite + 1, QAccessible::WordBoundary, "Write" },
        { nWrite, QAccessible::CharBoundary, "W" },
        { nLast, QAccessible::LineBoundary, "Click Buy Now." },
        { nLast + 5, QAccessible::LineBoundary, "Click Buy Now." },
        { 3, QAccessible::NoBoundary, "" },
    };
    for (const auto& c : cases) {
        const auto [nStart, nEnd] = page.UnitAt(c.nOffset, c.type);
        // NoBoundary gives the whole page and not an empty unit, so its row is blanked here and
        // the real range is checked after the loop.
        const QString strUnit
            = c.type == QAccessible::NoBoundary ? QString() : strText.mid(nStart, nEnd - nStart);
        EXPECT_EQ(strUnit, QString::fromUtf8(c.pszUnit)) << c.nOffset << " " << int(c.type);
    }
    EXPECT_EQ(page.UnitAt(3, QAccessible::NoBoundary), std::make_pair(0, int(strText.size())));
    // A page without text answers with an empty range and paragraph -1, so callers have to expect
    // an index that names no paragraph.
    EXPECT_EQ(CPageText().UnitAt(0, QAccessible::LineBoundary), std::make_pair(0, 0));
    EXPECT_EQ(CPageText().ParagraphAt(0), -1);
}

// Up and Down move the caret a paragraph, PageUp and PageDown a heading, Home and End to the ends; a
// screen reader reads the text and hears each move.
TEST(PageTextTest, KeysMoveTheCaretThroughTheViewsText)
{
    ViewHost host;
    CBitmapCtrl& view = host.View();
    // Just the picture's size counts here; none of its pixels is looked at.
    view.SetBitmap(QImage(600, 1300, QImage::Format_ARGB32));
    // Fetched once, before there is any text. The same interface has to change from Graphic to
    // Document when the page text arrives, so it can't settle its role when it is made.
    QAccessibleInterface* pView = QAccessible::queryAccessibleInterface(&view);
    EXPECT_EQ(pView->role(), QAccessible::Graphic);
    EXPECT_EQ(pView->textInterface(), nullptr);
    view.SetPageText(CPageText(kMarkedPage));
    ASSERT_EQ(pView->role(), QAccessible::Document);
    QAccessibleTextInterface* pText = pView->textInterface();
    ASSERT_NE(pText, nullptr);
    EXPECT_EQ(pText->characterCount(), int(view.GetPageText().Text().size()));

    // Reads the line at the caret as a screen reader would, and trims the line feed so that the
    // last line compares like the others.
    const auto line = [&] {
        int nStart = 0;
        int nEnd = 0;
        return pText->textAtOffset(pText->cursorPosition(), QAccessible::LineBoundary, &nStart, &nEnd)
            .trimmed();
    };
    // The caret carries over from key to key. With no heading left, PageDown goes to the last
    // paragraph; PageUp from there returns to the heading above it. Up on the first line and Down
    // on the last stay where they are.
    const struct
    {
        Qt::Key key;
        const char* pszLine;
    } steps[] = {
        { Qt::Key_Down, "Write to us. We answer within a day." },
        { Qt::Key_PageDown, "How do I find a book?" },
        { Qt::Key_PageDown, "How do I buy a book?" },
        { Qt::Key_PageDown, "Click Buy Now." },
        { Qt::Key_Down, "Click Buy Now." },
        { Qt::Key_PageUp, "How do I buy a book?" },
        { Qt::Key_Up, "Type a title. Press Enter." },
        { Qt::Key_Home, "Questions? We are glad to help." },
        { Qt::Key_Up, "Questions? We are glad to help." },
        { Qt::Key_End, "Click Buy Now." },
    };
    EXPECT_EQ(line(), QStringLiteral("Questions? We are glad to help."));
    for (const auto& step : steps) {
        QTest::keyClick(&view, step.key);
        EXPECT_EQ(line(), QString::fromUtf8(step.pszLine)) << step.key;
    }
    int nStart = 0;
    int nEnd = 0;
    // Headings are told apart by their bold weight alone; ordinary text reports no attributes.
    EXPECT_EQ(pText->attributes(0, &nStart, &nEnd), QStringLiteral("font-weight:bold;"));
    EXPECT_EQ(
        pText->attributes(int(view.GetPageText().Text().indexOf(QStringLiteral("Write"))), &nStart, &nEnd),
        QString());
    // Nothing comes before the first line, so the answer is empty, while the line after it is
    // returned with its line feed.
    EXPECT_EQ(pText->textBeforeOffset(0, QAccessible::LineBoundary, &nStart, &nEnd), QString());
    EXPECT_EQ(pText->textAfterOffset(0, QAccessible::LineBoundary, &nStart, &nEnd),
        QStringLiteral("Write to us. We answer within a day.\n"));
    // The page is read from its start the next time it is shown.
    view.HideAndClear();
    // The last key was End, so the caret stood in the final paragraph until the view was cleared.
    EXPECT_EQ(view.GetCaret(), 0);
}
