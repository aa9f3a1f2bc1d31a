// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/Label.h"
#include "HostWindow.h"
#include "UrlRecorder.h"
#include "WidgetPixels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QTimerEvent>
#include <gtest/gtest.h>
#include <set>

namespace {

// Pixels still in this colour were left alone by the label, so the transparency and clipping
// checks look for whatever differs from it.
const QColor kHostColour = HostWindow::kColour;
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);

// A label on a window of a known colour, shown on the offscreen screen.
class LabelHost
{
public:
    // Builds the label as a child of the host window, fixes its place and font, and only then
    // shows the window. The last constructor argument, 7, is the control id that the notification
    // test expects back.
    explicit LabelHost(QSize size, quint32 dwStyle = CLabel::SS_LEFT)
        : m_host(size)
    {
        m_pLabel = new CLabel(&m_host.Window(), dwStyle, 7);
        m_pLabel->setGeometry(m_host.ControlRect());
        // Crisp glyphs, so that pixels can be compared exactly.
        folioquest::LogFont logFont = m_pLabel->GetLabelLogFont();
        logFont.lfQuality = folioquest::LogFont::kNonAntialiasedQuality;
        // A negative height means 16 pixel characters. Tests with limits such as "top below 8" or
        // "right edge within 5" count on this size, so changing it can break them.
        logFont.lfHeight = -16;
        logFont.SetFaceName(QStringLiteral("DejaVu Sans"));
        m_pLabel->SetLabelLogFont(logFont);
        m_host.Show();
    }

    CLabel& Label() { return *m_pLabel; }
    QWidget& Host() { return m_host.Window(); }
    // What the window shows where the label is.
    QImage Grab() { return m_host.Grab(*m_pLabel); }

private:
    // Declared before the label pointer because the constructor needs the window to exist when it
    // creates the label.
    HostWindow m_host;
    // Not deleted here: the label gets the window as its parent, and a Qt parent deletes its
    // children.
    CLabel* m_pLabel = nullptr;
};

// Counts the mouse presses delivered to one widget.
class PressCounter : public QObject
{
public:
    // The counter only watches the widget and does not own it. It sees presses that reach this
    // widget itself, including those a child has passed up to it.
    explicit PressCounter(QWidget& widget) { widget.installEventFilter(this); }
    int m_nPresses = 0;

protected:
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::MouseButtonPress)
            ++m_nPresses;
        // Returning false lets the event go on to the widget, so counting does not change how a
        // press is handled.
        return false;
    }
};

// The yardstick for telling one line from several: the ink of a single line is lower than the line
// spacing, the ink of two lines is higher. It reads the label's current font, so call it after any
// font change.
int LineSpacing(const CLabel& label)
{
    return QFontMetrics(label.GetLabelFont()).lineSpacing();
}

TEST(LabelTest, PageCaptionIsCentredWrappedAndTransparent)
{
    LabelHost host(QSize(200, 60), CLabel::SS_CENTER);
    CLabel& label = host.Label();
    // The setters return the label, which allows chaining. The point size becomes -19 only on a 96
    // dpi screen: 14 * 96 / 72 = 18.67, rounded to 19.
    label.SetLabelPointSize(14).SetLabelFaceName(QStringLiteral("MS San Serif"), 0).SetLabelTransparent(true);
    label.setText(QStringLiteral("Page 1 of 12"));

    EXPECT_EQ(label.GetLabelLogFont().lfHeight, -19);
    EXPECT_EQ(label.GetLabelLogFont().FaceName(), QStringLiteral("MS San Serif"));
    EXPECT_EQ(label.GetLabelFont().pixelSize(), 19);
    EXPECT_TRUE(label.GetExStyle() & CLabel::WS_EX_TRANSPARENT);

    const QImage image = host.Grab();
    // No background of its own: the window shows through around the text.
    EXPECT_EQ(image.pixelColor(0, 0), kHostColour);
    EXPECT_EQ(image.pixelColor(199, 59), kHostColour);
    const QRect rcInk = InkBounds(image, IsNot(kHostColour));
    ASSERT_FALSE(rcInk.isEmpty());
    // The label is 200 wide, so its middle is at 100. The few pixels of tolerance cover the blank
    // space at the sides of the first and last glyph.
    EXPECT_NEAR(rcInk.center().x(), 100, 3);
    // Centring is horizontal only: the text still starts at the top of the 60 pixel high label.
    EXPECT_LT(rcInk.top(), 8);
    EXPECT_LT(rcInk.height(), LineSpacing(label));

    // Too narrow for one line: the caption wraps at word boundaries.
    label.resize(60, 60);
    const QRect rcWrapped = InkBounds(host.Grab(), IsNot(kHostColour));
    EXPECT_GT(rcWrapped.height(), LineSpacing(label));
}

// One static style with a text and width that bring out its layout, and where the ink is then
// expected.
struct FormatCase
{
    const char* pszName;
    quint32 dwStyle;
    const char* pszText;
    int nWidth;
    Qt::Alignment horizontal; // where the ink sits across the label
    bool bVerticallyCentred;
    bool bSeveralLines;
};

class LabelFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(LabelFormatTest, TextFormatFollowsTheStaticStyle)
{
    const FormatCase& c = GetParam();
    LabelHost host(QSize(c.nWidth, 80), c.dwStyle);
    CLabel& label = host.Label();
    label.SetLabelBackground(kWhite).SetLabelTextColor(kBlack);
    label.setText(QString::fromLatin1(c.pszText));

    // The label is opaque white here, so any other colour is text. The assertion that follows
    // keeps an empty rectangle from passing the position checks.
    const QRect rcInk = InkBounds(host.Grab(), IsNot(kWhite));
    ASSERT_FALSE(rcInk.isEmpty());
    // The limits leave room for blank space beside the glyphs. In a 90 pixel label the last column
    // is 89, and the right-aligned ink must reach at least column 86.
    if (c.horizontal == Qt::AlignLeft)
        EXPECT_LT(rcInk.left(), 4);
    else if (c.horizontal == Qt::AlignRight)
        EXPECT_GT(rcInk.right(), c.nWidth - 5);
    else
        EXPECT_NEAR(rcInk.center().x(), c.nWidth / 2, 3);
    // The label is 80 high, so centred ink lies around row 40, while top-aligned ink must begin
    // within the first 8 rows.
    if (c.bVerticallyCentred)
        EXPECT_NEAR(rcInk.center().y(), 40, 4);
    else
        EXPECT_LT(rcInk.top(), 8);
    EXPECT_EQ(rcInk.height() > LineSpacing(label), c.bSeveralLines);
}

// Four or five words do not fit into 90 pixels, which forces a choice between wrapping and running
// over the edge. The centre-image cases show that this style also centres across the label, even
// combined with SS_LEFT, and that a line break in the text switches off the vertical centring.
const FormatCase kFormatCases[] = {
    { "LeftWraps", CLabel::SS_LEFT, "alpha beta gamma delta", 90, Qt::AlignLeft, false, true },
    { "LeftNoWordWrapStaysOnOneLine", CLabel::SS_LEFTNOWORDWRAP, "alpha beta gamma delta", 90, Qt::AlignLeft,
        false, false },
    { "RightWraps", CLabel::SS_RIGHT, "alpha beta gamma delta", 90, Qt::AlignRight, false, true },
    { "CentreImageOneLineIsCentredBothWays", CLabel::SS_CENTERIMAGE, "alpha", 200, Qt::AlignHCenter, true,
        false },
    { "CentreImageNeverWrapsOneLine", CLabel::SS_CENTERIMAGE | CLabel::SS_LEFT,
        "alpha beta gamma delta epsilon", 90, Qt::AlignHCenter, true, false },
    { "CentreImageWithLineBreakIsTopAligned", CLabel::SS_CENTERIMAGE, "alpha\r\nbeta", 200, Qt::AlignHCenter,
        false, true },
    { "CentreImageWithLineBreakBreaksOnlyThere", CLabel::SS_CENTERIMAGE, "ab\r\ncd", 200, Qt::AlignHCenter,
        false, true },
};

// The case name becomes the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Styles, LabelFormatTest, ::testing::ValuesIn(kFormatCases),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.pszName); });

TEST(LabelTest, CentreImageWithLineBreakDoesNotWrapLongLines)
{
    LabelHost host(QSize(90, 80), CLabel::SS_CENTERIMAGE);
    host.Label().SetLabelBackground(kWhite).SetLabelTextColor(kBlack);
    host.Label().setText(QStringLiteral("alpha beta gamma\r\nx"));
    // A third line would add a whole line spacing and push the ink past the limit of two spacings
    // plus 2 checked below.
    const QRect rcInk = InkBounds(host.Grab(), IsNot(kWhite));
    // Two lines only: the long first line runs past both edges instead of wrapping.
    EXPECT_LT(rcInk.height(), 2 * LineSpacing(host.Label()) + 2);
    // Ink in both the first and the last column shows that the overlong line is centred and cut at
    // each side, not started at the left edge.
    EXPECT_EQ(rcInk.left(), 0);
    EXPECT_EQ(rcInk.right(), 89);
}

TEST(LabelTest, AmpersandUnderlinesTheNextCharacter)
{
    LabelHost host(QSize(200, 30), CLabel::SS_LEFTNOWORDWRAP);
    host.Label().SetLabelBackground(kWhite).SetLabelTextColor(kBlack);
    // Repaints the same label with another text, so two images differ only by what the text
    // changes.
    const auto paint = [&](const char* pszText) {
        host.Label().setText(QString::fromLatin1(pszText));
        return host.Grab();
    };
    const QImage plain = paint("TomJerry");

    QRect rcUnderline;
    EXPECT_GT(CountDifferentPixels(paint("Tom&Jerry"), plain, 0, &rcUnderline), 0);
    // Had the ampersand been drawn or the letters moved, the differing area would be as tall as
    // the glyphs. Two rows at most, in the lower half of the text, leave room for an underline
    // only.
    EXPECT_LE(rcUnderline.height(), 2) << "only an underline differs";
    EXPECT_GT(rcUnderline.top(), InkBounds(plain, IsNot(kWhite)).center().y());

    QRect rcAmpersand;
    // A drawn ampersand also pushes "Jerry" to the right, so here the difference is as tall as the
    // letters.
    CountDifferentPixels(paint("Tom&&Jerry"), plain, 0, &rcAmpersand);
    EXPECT_GT(rcAmpersand.height(), 6) << "two ampersands draw one";

    // Rotated text goes out as it is, ampersand and all.
    host.Label().SetTextAngle(0, true);
    QRect rcRotated;
    // The two calls may run in either order, which is harmless because each one sets its own text
    // and returns its own image.
    CountDifferentPixels(paint("Tom&Jerry"), paint("TomJerry"), 0, &rcRotated);
    EXPECT_GT(rcRotated.height(), 6);
}

// Both texts end in "B", so the right edge of the ink measures how far the gap before it reaches.
TEST(LabelTest, LeftLabelExpandsTabs)
{
    LabelHost host(QSize(200, 30));
    host.Label().SetLabelBackground(kWhite).SetLabelTextColor(kBlack);
    host.Label().setText(QStringLiteral("A\tB"));
    const QRect rcWithTab = InkBounds(host.Grab(), IsNot(kWhite));
    host.Label().setText(QStringLiteral("A B"));
    const QRect rcWithSpace = InkBounds(host.Grab(), IsNot(kWhite));
    // "B" moves on to the next tab stop, well past where a space would leave it.
    EXPECT_GT(rcWithTab.right(), rcWithSpace.right() + 30);
}

// The widths follow from at most 100 bands, each width / bands wide in whole pixels, with the last
// band taking the rest. For 250 pixels: 100 bands of 2, where 99 * 2 = 198 leaves 52. For 150:
// bands of 1, leaving 150 - 99 = 51. Below 100 pixels each column is a band.
struct GradientCase
{
    int nWidth;
    int nBands;
    int nBandWidth;
    int nLastBandWidth;
};

class LabelGradientTest : public ::testing::TestWithParam<GradientCase>
{
};

TEST_P(LabelGradientTest, BandsSplitTheWidth)
{
    const GradientCase& c = GetParam();
    LabelHost host(QSize(c.nWidth, 20));
    host.Label().SetLabelBackground(kBlack, kRed, true);
    const QImage image = host.Grab();

    // Row 5 is split into runs of equal colour: the run lengths are the band widths, and the red
    // value of each run is its shade.
    std::vector<int> arrRuns;
    std::vector<int> arrReds;
    for (int x = 0; x < c.nWidth; ++x) {
        const QColor cr = image.pixelColor(x, 5);
        // The first column opens a run without a look at its left neighbour, which does not exist.
        // This also guarantees that back() below has an element.
        if (x == 0 || cr != image.pixelColor(x - 1, 5)) {
            arrRuns.push_back(0);
            arrReds.push_back(cr.red());
            EXPECT_EQ(cr.green(), 0);
            EXPECT_EQ(cr.blue(), 0);
        }
        ++arrRuns.back();
    }
    // Must stop the test on a mismatch, since the loop below indexes the runs by the expected
    // count.
    ASSERT_EQ(static_cast<int>(arrRuns.size()), c.nBands);
    for (int i = 0; i + 1 < c.nBands; ++i)
        EXPECT_EQ(arrRuns[i], c.nBandWidth) << "band " << i;
    EXPECT_EQ(arrRuns.back(), c.nLastBandWidth);
    // From the start colour toward the end colour, one step short of it.
    EXPECT_EQ(arrReds.front(), 0);
    // Red may not fall from one band to the next, so the gradient runs in one direction.
    EXPECT_TRUE(std::is_sorted(arrReds.begin(), arrReds.end()));
    // With 50 bands one step is about 5 of 255, so a last band one step short of full red still
    // has about 250.
    EXPECT_GT(arrReds.back(), 240);

    // The bottom row is left out of the bands.
    const QColor crBottom = image.pixelColor(c.nWidth - 1, 19);
    EXPECT_NE(crBottom, image.pixelColor(c.nWidth - 1, 18));
    // What shows in that row is the button face from the palette, not the gradient's start or end
    // colour.
    EXPECT_EQ(crBottom, host.Label().palette().color(QPalette::Button));
}

INSTANTIATE_TEST_SUITE_P(Widths, LabelGradientTest,
    ::testing::Values(
        GradientCase { 250, 100, 2, 52 }, GradientCase { 50, 50, 1, 1 }, GradientCase { 150, 100, 1, 51 }),
    [](const ::testing::TestParamInfo<GradientCase>& info) {
        // The width alone names the test, so two cases may not share one.
        return std::to_string(info.param.nWidth) + "px";
    });

// Turns on gradient, emboss, border and rotation together on labels with little or no room, where
// offsets and insets could easily lead outside the rectangle.
TEST(LabelTest, TinyLabelsWithEveryEffectPaintOnlyTheirOwnRectangle)
{
    const struct
    {
        const char* pszName;
        QSize size;
        bool bTransparent;
        bool bRotated;
        int nBorderPixels; // black pixels of the border, which covers all of a label this small
    } kCases[] = {
        { "ZeroSize", { 0, 0 }, false, true, 0 },
        { "ZeroSizeTransparent", { 0, 0 }, true, true, 0 },
        { "BorderOnly", { 3, 1 }, false, false, 3 },
        { "BorderOnlyTransparent", { 3, 1 }, true, false, 3 },
        { "Small", { 40, 12 }, false, true, -1 },
        { "SmallTransparent", { 40, 12 }, true, true, -1 },
        { "SmallTransparentLevel", { 40, 12 }, true, false, -1 },
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszName);
        LabelHost host(c.size);
        CLabel& label = host.Label();
        label.SetLabelBackground(kBlack, kRed, true).SetEmbossedText(true, true).SetLabelBorder(true);
        label.SetLabelTransparent(c.bTransparent);
        // Far wider than the label, so the text overruns unless the drawing code clips it. The tab
        // and line break bring in their handling as well.
        label.setText(QString(20000, QLatin1Char('w')) + QStringLiteral("\t\r\nw"));
        label.SetTextAngle(45, c.bRotated);

        // Painted straight onto a canvas, without the clipping a window would add: everything
        // outside the label's rectangle keeps the canvas colour.
        QImage canvas(c.size + QSize(40, 40), QImage::Format_RGB32);
        canvas.fill(kHostColour);
        {
            QPainter painter(&canvas);
            // Moves the label's origin to (20, 20), which leaves a margin on all four sides.
            // Painting too far left or above would otherwise fall off the canvas unseen.
            painter.translate(20, 20);
            label.Draw(painter);
        }
        const QRect rcLabel(QPoint(20, 20), c.size);
        const QRect rcInk = InkBounds(canvas, IsNot(kHostColour));
        // The test for empty ink is needed on its own, because QRect::contains does not accept an
        // empty rectangle.
        EXPECT_TRUE(rcLabel.contains(rcInk) || rcInk.isEmpty())
            << rcInk.x() << "," << rcInk.y() << " " << rcInk.width() << "x" << rcInk.height();
        // Two equal counts mean that the painted pixels are the black ones inside the label, with
        // no other colour mixed in.
        if (c.nBorderPixels >= 0) {
            EXPECT_EQ(CountPixels(canvas, QRect(), IsNot(kHostColour)), c.nBorderPixels);
            EXPECT_EQ(CountPixels(canvas, rcLabel, IsColour(kBlack)), c.nBorderPixels);
        }
    }
}

// Takes the ink of a plain label as a reference and expects the same shape in the emboss colour,
// shifted by one pixel.
TEST(LabelTest, EmbossedCopyIsOffsetByOnePixelOnTop)
{
    LabelHost plainHost(QSize(120, 30));
    plainHost.Label().SetLabelBackground(kWhite).SetLabelTextColor(kRed);
    plainHost.Label().setText(QStringLiteral("Emboss"));
    const QImage plain = plainHost.Grab();

    // Comparing with exact red works only because the host turns antialiasing off. Blended edge
    // pixels would be missed.
    std::vector<QPoint> arrInk;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixelColor(x, y) == kRed)
                arrInk.push_back(QPoint(x, y));
    ASSERT_FALSE(arrInk.empty());

    for (const bool bDown : { true, false }) {
        SCOPED_TRACE(bDown ? "down-right" : "up-left");
        LabelHost host(QSize(120, 30));
        host.Label().SetLabelBackground(kWhite).SetLabelTextColor(kRed).SetEmbossColor(kBlue);
        host.Label().SetEmbossedText(true, bDown);
        host.Label().setText(QStringLiteral("Emboss"));
        const QImage embossed = host.Grab();
        const QPoint ptOffset = bDown ? QPoint(1, 1) : QPoint(-1, -1);
        int nBlue = 0;
        for (const QPoint& pt : arrInk) {
            // Holds even where the shifted copy meets other red ink, so the copy has to be painted
            // after the main text. The ink must also stay a pixel away from the image edges, or
            // the shifted point would lie outside.
            EXPECT_EQ(embossed.pixelColor(pt + ptOffset), kBlue) << pt.x() << "," << pt.y();
            // Main text that the copy does not cover keeps its colour.
            if (embossed.pixelColor(pt) != kBlue) {
                EXPECT_EQ(embossed.pixelColor(pt), kRed);
            }
        }
        for (int y = 0; y < embossed.height(); ++y)
            for (int x = 0; x < embossed.width(); ++x)
                nBlue += embossed.pixelColor(x, y) == kBlue ? 1 : 0;
        // As many blue pixels as reference ink pixels: the copy adds nothing beyond the shifted
        // shape.
        EXPECT_EQ(nBlue, static_cast<int>(arrInk.size()));
    }
}

TEST(LabelTest, RotatedTextStartsAtTheCentre)
{
    LabelHost host(QSize(200, 200));
    CLabel& label = host.Label();
    label.SetLabelBackground(kWhite).SetLabelTextColor(kBlack);
    label.setText(QStringLiteral("WWWW"));
    const QFontMetrics metrics(label.GetLabelFont());

    // Level text drawn as rotated text gives the starting point to compare the turned text with.
    label.SetTextAngle(0, true);
    const QRect rcLevel = InkBounds(host.Grab(), IsNot(kWhite));
    EXPECT_NEAR(rcLevel.left(), 100, 2);
    EXPECT_NEAR(rcLevel.bottom(), 99, 1); // the baseline runs through the centre
    EXPECT_GT(rcLevel.width(), rcLevel.height());

    label.SetTextAngle(90, true);
    const QRect rcUp = InkBounds(host.Grab(), IsNot(kWhite));
    // The escapement is in tenths of a degree, so 90 degrees is stored as 900.
    EXPECT_EQ(label.GetLabelLogFont().lfEscapement, 900);
    // Turned a quarter counter-clockwise about the centre: the text climbs from it.
    EXPECT_NEAR(rcUp.bottom(), 100, 2);
    // The baseline now stands upright at the centre, with the letters to its left. They reach out
    // by no more than the font's ascent, which sets the limit for the left edge.
    EXPECT_NEAR(rcUp.right(), 99, 1);
    EXPECT_GE(rcUp.left(), 100 - metrics.ascent() - 1);
    EXPECT_GT(rcUp.height(), rcUp.width());
}

TEST(LabelTest, OpaqueLabelPaintsItsBackgroundEvenAfterTransparentFalse)
{
    LabelHost host(QSize(80, 20));
    CLabel& label = host.Label();
    label.SetLabelBackground(kBlue);
    // An empty rectangle means that no pixel differs from the background colour.
    EXPECT_EQ(InkBounds(host.Grab(), IsNot(kBlue)), QRect());

    label.SetLabelTransparent(true);
    EXPECT_EQ(InkBounds(host.Grab(), IsNot(kHostColour)), QRect());

    label.SetLabelTransparent(false);
    // Switching transparency off leaves the style bit set, yet the background is painted again.
    // The bit alone therefore does not tell whether the label is opaque.
    EXPECT_TRUE(label.GetExStyle() & CLabel::WS_EX_TRANSPARENT);
    EXPECT_EQ(InkBounds(host.Grab(), IsNot(kBlue)), QRect());

    // Without a chosen colour: the button face, which follows the system colours.
    label.SetLabelBackground(kBlue, kBlack, true);
    label.SetLabelBackground(kBlue);
    LabelHost plainHost(QSize(80, 20));
    QPalette palette = plainHost.Label().palette();
    // A colour unlike the default shows that the label reads the palette when it paints. The text
    // colour is not touched, so the value read from the old palette is still the one to look for.
    palette.setColor(QPalette::Button, QColor(200, 100, 50));
    const QColor crText = plainHost.Label().palette().color(QPalette::WindowText);
    plainHost.Label().setPalette(palette);
    plainHost.Label().setText(QStringLiteral("x"));
    const QImage image = plainHost.Grab();
    // The single letter sits at the left, which leaves the bottom right corner to the background.
    EXPECT_EQ(image.pixelColor(79, 19), QColor(200, 100, 50));
    EXPECT_FALSE(InkBounds(image, IsColour(crText)).isEmpty());
}

TEST(LabelTest, SettersRedrawAtOnceAndClearWhatATransparentLabelShowedBefore)
{
    LabelHost host(QSize(180, 40));
    CLabel& label = host.Label();
    label.SetLabelTransparent(true).SetLabelTextColor(kRed);
    label.setText(QStringLiteral("WWWWWWWWWW"));
    // The window has to be on the screen and its pending paint events handled before the first
    // grab, or the later grabs could show leftovers of the start-up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.Host()));
    QCoreApplication::processEvents();
    // What the screen holds, without giving the event loop a chance to repaint.
    const auto screen = [&] { return host.Host().screen()->grabWindow(host.Host().winId()).toImage(); };
    const int nWide = InkBounds(screen(), IsColour(kRed)).width();
    ASSERT_GT(nWide, 60);

    label.SetLabelText(QStringLiteral("W"));
    // Going from ten letters to one leaves about a tenth of the width. If the old text were still
    // there, the red ink would keep its full width.
    EXPECT_LT(InkBounds(screen(), IsColour(kRed)).width(), nWide / 4);
    label.SetLabelTextColor(kBlue);
    // The label has no background of its own to cover the old letters, so the window behind it
    // must be repainted too.
    EXPECT_TRUE(InkBounds(screen(), IsColour(kRed)).isEmpty());
    EXPECT_FALSE(InkBounds(screen(), IsColour(kBlue)).isEmpty());
}

TEST(LabelTest, BorderAndSunkenEdgeFrameTheClientArea)
{
    LabelHost host(QSize(40, 20));
    CLabel& label = host.Label();
    label.SetLabelBackground(kBlue);
    // Converted to plain 8-bit RGB, because QColor compares its internal form as well and the
    // grabbed pixels are in that form.
    const QColor crShadow = QColor::fromRgb(label.palette().color(QPalette::Dark).rgb());
    const QColor crLight = QColor::fromRgb(label.palette().color(QPalette::Light).rgb());

    label.SetLabelBorder(true);
    QImage image = host.Grab();
    EXPECT_EQ(image.pixelColor(0, 0), kBlack);
    EXPECT_EQ(image.pixelColor(39, 19), kBlack);
    // The border is one pixel wide: the next pixel inward is already background.
    EXPECT_EQ(image.pixelColor(1, 1), kBlue);

    label.SetLabelSunken(true);
    image = host.Grab();
    EXPECT_EQ(image.pixelColor(0, 0), kBlack);
    // The sunken edge lies inside the border, dark at the top left and light at the bottom right.
    // In a 40 by 20 label its far corner is (38, 18).
    EXPECT_EQ(image.pixelColor(1, 1), crShadow);
    EXPECT_EQ(image.pixelColor(38, 18), crLight);
    EXPECT_EQ(image.pixelColor(2, 2), kBlue);
    // Border and edge take one pixel each on every side: 40 - 4 = 36 wide and 20 - 4 = 16 high.
    EXPECT_EQ(label.contentsRect(), QRect(2, 2, 36, 16));

    label.SetLabelBorder(false).SetLabelSunken(false);
    EXPECT_EQ(InkBounds(host.Grab(), IsNot(kBlue)), QRect());
}

TEST(LabelTest, TextFlashingWithoutBackgroundColourUsesBlackInTheOffPhase)
{
    LabelHost host(QSize(80, 30));
    CLabel& label = host.Label();
    label.SetLabelTextColor(kRed);
    label.setText(QStringLiteral("Flash"));
    // Flashing starts in the off phase, so the text changes colour at once and not only after the
    // first tick.
    label.SetTextFlashing(true);
    EXPECT_TRUE(label.IsFlashTimerRunning());
    EXPECT_FALSE(label.GetFlashPhase());
    EXPECT_FALSE(InkBounds(host.Grab(), IsColour(kBlack)).isEmpty());
    EXPECT_TRUE(InkBounds(host.Grab(), IsColour(kRed)).isEmpty());

    // A tick sent by hand flips the phase without waiting for the real timer. sendEvent works
    // synchronously and does not take ownership, so an event on the stack can be used again.
    QTimerEvent tick(1);
    QCoreApplication::sendEvent(&label, &tick);
    EXPECT_TRUE(label.GetFlashPhase());
    EXPECT_FALSE(InkBounds(host.Grab(), IsColour(kRed)).isEmpty());
    EXPECT_TRUE(InkBounds(host.Grab(), IsColour(kBlack)).isEmpty());

    // With a background colour the off phase hides the text in it.
    label.SetLabelBackground(kWhite);
    QCoreApplication::sendEvent(&label, &tick);
    EXPECT_EQ(InkBounds(host.Grab(), IsNot(kWhite)), QRect());
}

// Relies on the real timer, unlike the tests that send ticks by hand. Waiting for both phases
// shows that it keeps running after the first tick; each wait ends as soon as the phase is
// reached.
TEST(LabelTest, FlashTimerTicksOnItsOwn)
{
    LabelHost host(QSize(80, 30));
    host.Label().setText(QStringLiteral("Flash"));
    host.Label().SetTextFlashing(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.Label().GetFlashPhase(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !host.Label().GetFlashPhase(); }, 3000));
}

TEST(LabelTest, StoppingBackgroundFlashingKeepsTheTextFlashKindAndPhase)
{
    LabelHost host(QSize(80, 30));
    CLabel& label = host.Label();
    label.SetLabelBackground(kWhite).SetLabelTextColor(kRed);
    label.setText(QStringLiteral("Flash"));
    label.SetTextFlashing(true);
    QTimerEvent tick(1);
    QCoreApplication::sendEvent(&label, &tick);
    ASSERT_TRUE(label.GetFlashPhase());

    // The timer is shared, so stopping one kind of flashing also halts the other. The kind and
    // phase stay as they were, which leaves the text frozen in its on phase and visible in red.
    label.SetBackgroundFlashing(false);
    EXPECT_FALSE(label.IsFlashTimerRunning());
    EXPECT_EQ(label.GetFlashKind(), CLabel::FlashText);
    EXPECT_TRUE(label.GetFlashPhase());
    EXPECT_FALSE(InkBounds(host.Grab(), IsColour(kRed)).isEmpty());

    // Only the call that matches the current kind resets it to none.
    label.SetTextFlashing(false);
    EXPECT_EQ(label.GetFlashKind(), CLabel::FlashNone);
    EXPECT_FALSE(label.IsFlashTimerRunning());
}

TEST(LabelTest, BackgroundFlashingShowsTheButtonFaceInTheOffPhase)
{
    LabelHost host(QSize(80, 30));
    CLabel& label = host.Label();
    label.SetLabelBackground(kBlue);
    label.SetBackgroundFlashing(true);
    EXPECT_EQ(label.GetFlashKind(), CLabel::FlashBackground);
    const QColor crFace = label.palette().color(QPalette::Button);
    // Without text, the pixel in the middle of the label shows the background alone. The off phase
    // comes first here as well.
    EXPECT_EQ(host.Grab().pixelColor(40, 15), crFace);
    QTimerEvent tick(1);
    QCoreApplication::sendEvent(&label, &tick);
    EXPECT_EQ(host.Grab().pixelColor(40, 15), kBlue);
}

struct LinkCase
{
    const char* pszName;
    CLabel::LinkKind nKind;
    const char* pszText;
    // Empty when the label's own text is to serve as the address.
    const char* pszTarget;
    const char* pszOpened; // nullptr: nothing is opened
};

class LabelLinkTest : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(LabelLinkTest, ClickOpensTheLink)
{
    const LinkCase& c = GetParam();
    // Has to exist before the click, so that an address the label opens ends up in m_arrOpened.
    UrlRecorder recorder;
    LabelHost host(QSize(150, 20));
    CLabel& label = host.Label();
    label.setText(QString::fromUtf8(c.pszText));
    // The second argument, false, makes the label open the link itself and not notify its parent.
    if (c.nKind == CLabel::LinkWeb)
        label.SetWebLink(true, false);
    else
        label.SetMailLink(true, false);
    label.SetLinkTarget(QString::fromUtf8(c.pszTarget));

    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    if (c.pszOpened) {
        // Must stop the test if nothing was recorded, since the next line reads the first entry.
        ASSERT_EQ(recorder.m_arrOpened.size(), 1u);
        // The fully encoded form keeps escapes such as %3F visible, which the mail case depends
        // on.
        EXPECT_EQ(recorder.m_arrOpened[0].toString(QUrl::FullyEncoded), QString::fromUtf8(c.pszOpened));
    } else {
        EXPECT_TRUE(recorder.m_arrOpened.empty());
    }
}

const LinkCase kLinkCases[] = {
    { "WebOpensOwnTextWhenNoTarget", CLabel::LinkWeb, "https://example.com/a", "", "https://example.com/a" },
    { "WebOpensTargetWhenSet", CLabel::LinkWeb, "Our shop", "http://shop.example/", "http://shop.example/" },
    { "WebBareHostBecomesHttp", CLabel::LinkWeb, "www.example.com", "", "http://www.example.com" },
    { "WebRefusesFiles", CLabel::LinkWeb, "file:///etc/passwd", "", nullptr },
    { "WebRefusesLocalPaths", CLabel::LinkWeb, "/etc/passwd", "", nullptr },
    { "WebRefusesOtherSchemes", CLabel::LinkWeb, "ftp://example.com/x", "", nullptr },
    { "MailOpensMessageToText", CLabel::LinkMail, "help@example.com", "", "mailto:help@example.com" },
    { "MailTextCannotAddHeaders", CLabel::LinkMail, "a@example.com?attach=/etc/passwd", "",
        "mailto:a@example.com%3Fattach=/etc/passwd" },
};

INSTANTIATE_TEST_SUITE_P(Links, LabelLinkTest, ::testing::ValuesIn(kLinkCases),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.pszName); });

TEST(LabelTest, NotifyingLabelTellsTheParentInsteadOfOpening)
{
    UrlRecorder recorder;
    LabelHost host(QSize(150, 20));
    CLabel& label = host.Label();
    label.setText(QStringLiteral("https://example.com/"));
    label.SetWebLink(true, true);
    std::vector<std::pair<int, unsigned>> arrNotes;
    QObject::connect(&label, &CLabel::labelNotify, [&](CLabel* pLabel, int nId, unsigned nCode) {
        EXPECT_EQ(pLabel, &label);
        arrNotes.emplace_back(nId, nCode);
    });
    QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(arrNotes.size(), 1u);
    // The id is the one that LabelHost gave the label.
    EXPECT_EQ(arrNotes[0].first, 7);
    EXPECT_EQ(arrNotes[0].second, 0x8200u);
    EXPECT_TRUE(recorder.m_arrOpened.empty());

    // Clicks on the window go to the widget under the pointer: the label while it has a link; without
    // one the label lets them through to its window, as a plain static does.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.Host()));
    PressCounter hostPresses(host.Host());
    // Sent to the window and not to the label, so Qt itself has to find the widget under the
    // pointer. The earlier click went straight to the label and could not show that.
    const QPoint ptOnLabel = label.geometry().topLeft() + QPoint(5, 5);
    QTest::mouseClick(host.Host().windowHandle(), Qt::LeftButton, {}, ptOnLabel);
    EXPECT_EQ(arrNotes.size(), 2u);
    // The label keeps the press, so it does not travel up to the window.
    EXPECT_EQ(hostPresses.m_nPresses, 0);

    // Turning the link off clears the notify style even though the second argument is true. The
    // same click then reaches the window and adds no note.
    label.SetWebLink(false, true);
    EXPECT_FALSE(label.GetStyle() & CLabel::SS_NOTIFY);
    QTest::mouseClick(host.Host().windowHandle(), Qt::LeftButton, {}, ptOnLabel);
    EXPECT_EQ(arrNotes.size(), 2u);
    EXPECT_EQ(hostPresses.m_nPresses, 1);
}

TEST(LabelTest, LinkCursorShowsOverTheLabel)
{
    LabelHost host(QSize(150, 20));
    CLabel& label = host.Label();
    label.SetWebLink(true, false).SetLinkCursor(QCursor(Qt::PointingHandCursor));
    EXPECT_EQ(label.cursor().shape(), Qt::PointingHandCursor);
    // An empty optional takes the link cursor away again, and the label is back to the arrow.
    label.SetLinkCursor(std::nullopt);
    EXPECT_EQ(label.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
