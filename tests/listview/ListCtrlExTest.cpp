// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// CListCtrlEx and CHeaderCtrlEx on the offscreen platform: the three views' configurations, the row-height
// rule, cell painting by pixels, the offers header, the platform operations and click forwarding.
#include "listview/ListCtrlEx.h"

#include "ImagePixels.h"
#include "widgetbase/LogFont.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <functional>
#include <gtest/gtest.h>

namespace {

// These ids go to SetPictures, and the sizes and colours noted beside them are what the tests
// measure by. Changing a test picture means changing these notes and the rectangles and pixel
// counts built on them, such as 114 * 67 blue pixels for one whole kComparePrices.
constexpr unsigned kBuyNow = 131; // 38 x 35, green (0, 160, 0)
constexpr unsigned kComparePrices = 132; // 114 x 67, blue (0, 0, 200)
constexpr unsigned kRemove = 133; // 57 x 67, red (200, 0, 0)
constexpr unsigned kDamaged = 201; // a PNG that does not decode
constexpr unsigned kMissing = 999;

// Compared pixel by pixel without tolerance, so a count of exactly width times height shows that a
// picture was drawn whole, unscaled and unblended.
const QRgb kGreen = qRgb(0, 160, 0);
const QRgb kBlue = qRgb(0, 0, 200);
const QRgb kRed = qRgb(200, 0, 0);

// Four lines, each ended by a line feed. In the saved list a row has room for five lines of 16
// pixels, so this text leaves the last 16 pixels of the 80 free for a note.
const char* const kBookRow = "Calculus\nBy: Stewart\nPublish Date: 2015\nISBN: 9781285740621\n";

QRect FromLTRB(int nLeft, int nTop, int nRight, int nBottom)
{
    // QRect built from two points includes both corners, while the right and bottom given here are
    // exclusive, hence the minus one. FromLTRB(19, 105, 930, 500) becomes corners (19, 105) and
    // (929, 499), 911 wide and 395 high.
    return QRect(QPoint(nLeft, nTop), QPoint(nRight - 1, nBottom - 1));
}

// The main window's dialog font, "MS Shell Dlg" 8 pt: LOGFONT height -11 at 96 DPI.
QFont DialogFont()
{
    QFont font = folioquest::SansSerifFont(QStringLiteral("MS Shell Dlg"));
    // At 96 DPI, 8 points are 8 * 96 / 72 = 10.67 pixels, which rounds to the 11 that
    // TestsRunAt96Dpi checks. One line of this font measures 15 pixels in the row-height cases.
    font.setPointSize(8);
    return font;
}

// Chooses the set-up steps in BuildView and the matching expectations in ListViewConfigTest, where
// the three views differ in geometry, header and the cell that shows the first picture.
enum class View { SearchResults, Offers, SavedList };

struct ViewConfig
{
    const char* pszName;
    View view;
    QRect rect;
    int nRowLines;
    bool bHighlight;
    // Order matters: the empty cells of a row take these pictures from left to right, so the first
    // id belongs to the first empty cell and not to a fixed column.
    std::vector<unsigned> arrPictures;
    std::vector<std::pair<const char*, int>> arrColumns;
    // The larger of text height and tallest picture: 6 * 16 = 96 against 67 for the search
    // results, 15 against 35 for the offers in the dialog font, and 5 * 16 = 80 against 67 for the
    // saved list.
    int nRowHeight; // what the rows measure after the set-up
};

// The normal layout's three list views, set up in the main window's order.
const ViewConfig kViews[] = {
    { "SearchResults", View::SearchResults, FromLTRB(19, 105, 930, 500), 6, false, { kComparePrices },
        { { "", 700 }, { "", 200 } }, 96 },
    { "Offers", View::Offers, FromLTRB(30, 270, 930, 600), 1, true, { kBuyNow },
        { { "Bookstore", 500 }, { "Buy Price", 240 }, { "", 200 } }, 35 },
    { "SavedList", View::SavedList, FromLTRB(40, 70, 910, 580), 5, true, { kComparePrices, kRemove },
        { { "", 500 }, { "", 240 }, { "", 2400 } }, 80 },
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ViewConfig& config, std::ostream* pOut)
{
    *pOut << config.pszName;
}

// Builds one view in steps whose order counts. The line count is set before Create, which measures
// the rows, while pictures set afterwards count only from the next measure. An ASSERT here returns
// from this helper alone, so a test carries on after a failed Create and its own checks must show
// the failure.
void BuildView(CListCtrlEx& list, QWidget& parent, const ViewConfig& config, CListNotify* pNotify)
{
    list.m_nRowLines = config.nRowLines;
    ASSERT_TRUE(list.Create(&parent, config.rect, 1003));
    list.SetPictures(config.arrPictures.data(), int(config.arrPictures.size()));
    list.m_bHighlightSelection = config.bHighlight;
    for (std::size_t i = 0; i < config.arrColumns.size(); ++i)
        list.InsertColumn(int(i), config.arrColumns[i].first, config.arrColumns[i].second);
    // Growing the window by a pixel on each side is a size change, which measures the rows again,
    // now with the pictures. The saved list is left out and keeps the height from Create, which is
    // right for it because its five lines of text are taller than its pictures.
    if (config.view != View::SavedList)
        list.MoveWindow(list.geometry().adjusted(-1, -1, 1, 1));
    if (config.view == View::Offers) {
        // Attaching gives the header its fixed height of 28 pixels. SetFont then measures the rows
        // once more: a text line shrinks to 15 pixels, so the Buy Now picture decides the height
        // of 35.
        list.AttachHeader(list.GetHeaderCtrl());
        const QFont font = DialogFont();
        list.SetFont(&font, true);
    }
    // The list is handed a plain pointer to an object the test owns. Null is allowed and means
    // that clicks are not passed on, though the list still selects.
    list.m_pNotifyWnd = pNotify;
}

// Logs each click the list passes on, together with the number of rows selected at that moment,
// and then runs an optional hook. Sampling the selection inside the callback is what lets a test
// tell that the notification comes before the list handles the click itself.
class RecordingNotify : public CListNotify
{
public:
    struct Call
    {
        unsigned nFlags;
        QPoint point;
        int nSelectedRows;
    };
    explicit RecordingNotify(CListCtrlEx& list)
        : m_list(list)
    {
    }
    void OnLButtonDown(unsigned nFlags, const QPoint& point) override
    {
        const int nSelected
            = m_list.selectionModel() ? int(m_list.selectionModel()->selectedRows().size()) : 0;
        // Stored before the hook runs, because the hook may destroy the list's window and build
        // another, after which the selection would no longer be the one the click met.
        m_arrCalls.push_back({ nFlags, point, nSelected });
        if (m_onClick)
            m_onClick();
    }
    CListCtrlEx& m_list;
    std::vector<Call> m_arrCalls;
    // Left empty when a test only wants the log. It may call HideAndClear and BuildView on the
    // very list that is delivering the click.
    std::function<void()> m_onClick;
};

// Gives each test a shown window and a list that has no window yet, so the test decides on line
// count, pictures and font around its own call to Create. Cell and Grab use the same client
// coordinates, which is why a rectangle from one can be looked up directly in the image from the
// other.
class ListCtrlExTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Large enough for every view in kViews: the offers list, once grown by a pixel on each
        // side, ends at 931 across and exactly 601 down.
        m_window.resize(953, 601);
        m_window.show();
        // A fatal failure in SetUp makes the framework skip the test body, so no test reads pixels
        // from a window that was never exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The list painted as the screen shows it, in client coordinates (inside the 1-pixel border).
    QImage Grab()
    {
        // QWidget::grab paints the whole widget afresh, so the image does not depend on what was
        // invalidated before. RGB32 makes the pixels opaque, which lets them be compared with qRgb
        // values.
        const QImage image = m_list.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int nFrame = m_list.frameWidth();
        return image.copy(nFrame, nFrame, image.width() - 2 * nFrame, image.height() - 2 * nFrame);
    }

    // Names the Active colour group outright, so the expected colour does not shift when the test
    // window gains or loses activation.
    QColor Role(QPalette::ColorRole role) const { return m_list.palette().color(QPalette::Active, role); }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. When the cell
    // does not exist the failure is recorded and the test goes on with whatever rectangle is left.
    QRect Cell(int nItem, int nSubItem)
    {
        QRect rc;
        EXPECT_TRUE(m_list.GetSubItemRect(nItem, nSubItem, rc));
        return rc;
    }

    // Members are destroyed in reverse order, so the list goes before the window it was created
    // on. Swapped round, the window would be destroyed first and would delete a child that is not
    // on the heap.
    QWidget m_window;
    CListCtrlEx m_list;
};

// The pixel numbers in the other tests rest on these conditions. At 96 DPI a 9-point font is 12
// pixels high, and a device pixel ratio of 1 makes one image pixel equal one widget coordinate. If
// this test fails, look here before reading failures elsewhere.
TEST_F(ListCtrlExTest, TestsRunAt96Dpi)
{
    EXPECT_EQ(m_list.logicalDpiY(), 96);
    EXPECT_EQ(m_window.devicePixelRatio(), 1.0);
    EXPECT_EQ(folioquest::LogFontHeight(m_list.font(), 96), -12) << "the list's own font is 9 pt";
    EXPECT_EQ(folioquest::LogFontHeight(DialogFont(), 96), -11);
}

// Combines the fixture with WithParamInterface because the fixture already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class ListViewConfigTest : public ListCtrlExTest, public ::testing::WithParamInterface<ViewConfig>
{
};

TEST_P(ListViewConfigTest, BuildsWithItsRowsColumnsHeaderAndPictures)
{
    const ViewConfig& config = GetParam();
    BuildView(m_list, m_window, config, nullptr);
    EXPECT_TRUE(m_list.IsWindow());
    EXPECT_TRUE(m_list.isVisible());
    EXPECT_EQ(m_list.GetDlgCtrlID(), 1003);
    EXPECT_EQ(
        m_list.geometry(), config.view == View::SavedList ? config.rect : config.rect.adjusted(-1, -1, 1, 1));
    EXPECT_EQ(m_list.GetRowHeight(), config.nRowHeight);
    ASSERT_EQ(m_list.GetColumnCount(), int(config.arrColumns.size()));
    for (int i = 0; i < 3; ++i)
        m_list.InsertItem(i, kBookRow);

    // Read from the control because only the attached offers header has a fixed height; the plain
    // header of the other views gets whatever the style gives it.
    const int nHeaderHeight = m_list.GetHeaderCtrl()->height();
    if (config.view == View::Offers) {
        EXPECT_EQ(nHeaderHeight, 28);
    }
    int nLeft = 0;
    for (std::size_t c = 0; c < config.arrColumns.size(); ++c) {
        // Row 1 is checked so that the row height enters the position as well as the size. For the
        // offers, column 2 starts at 500 + 240 = 740 across and 28 + 35 = 63 down, and measures
        // 200 by 35.
        const QRect rc = Cell(1, int(c));
        EXPECT_EQ(rc,
            QRect(nLeft, nHeaderHeight + config.nRowHeight, config.arrColumns[c].second, config.nRowHeight))
            << "column " << c;
        nLeft += config.arrColumns[c].second;
    }

    // The view's first picture in the first empty cell, 15 pixels in, on the row's top edge.
    if (config.view == View::Offers)
        m_list.SetItemText(0, 1, "$12.50");
    const QImage image = Grab();
    // The price just written to column 1 of the offers makes that cell non-empty, so the Buy Now
    // picture falls to column 2. In the other two views column 1 is still empty and takes the
    // first picture.
    const int nPictureCell = config.view == View::Offers ? 2 : 1;
    const QRgb firstPicture = config.view == View::Offers ? kGreen : kBlue;
    const QRect rcCell = Cell(0, nPictureCell);
    EXPECT_EQ(
        CountPixels(image, QRect(rcCell.left() + 15, rcCell.top(), 10, 10), IsColour(firstPicture)), 100);
    // One pixel left of the sampled square must still be background, which fixes the inset at
    // exactly 15. Row 0 is an even row, hence the Base colour.
    EXPECT_EQ(image.pixel(rcCell.left() + 14, rcCell.top()), Role(QPalette::Base).rgb());
    if (config.view == View::SavedList) {
        EXPECT_EQ(image.pixel(Cell(0, 2).left() + 15, Cell(0, 2).top()), kRed);
    }
}

INSTANTIATE_TEST_SUITE_P(Views, ListViewConfigTest, ::testing::ValuesIn(kViews),
    [](const ::testing::TestParamInfo<ViewConfig>& info) { return std::string(info.param.pszName); });

// One line count, font and picture set with the row height they must give. nLinesAfter tells two
// corrections apart: a count below one is itself changed to 1, while the cap limits the height and
// leaves the count as it was.
struct RowHeightCase
{
    const char* pszName;
    int nRowLines;
    int nFontPixels; // 0: the list's own font; -1: no font
    std::vector<unsigned> arrPictures;
    int nExpected;
    int nLinesAfter;
};

TEST_F(ListCtrlExTest, RowHeightFollowsFontLinesAndTallestPicture)
{
    // With the list's own font a line is 16 pixels, so five lines give 80, and one line with Buy
    // Now and Compare Prices gives the largest of 16, 35 and 67. In the capped case 2^30 lines of
    // 16 pixels would be 2^34, more than a 32-bit int holds, and the height stops at 0x7FFF.
    const RowHeightCase cases[] = {
        { "own font, 6 lines", 6, 0, {}, 96, 6 },
        { "own font, 5 lines", 5, 0, { kComparePrices, kRemove }, 80, 5 },
        { "font -11, 1 line", 1, 11, {}, 15, 1 },
        { "font -11, 1 line, Buy Now", 1, 11, { kBuyNow }, 35, 1 },
        { "0 lines count as 1", 0, 0, {}, 16, 1 },
        { "negative lines count as 1", -4, 0, {}, 16, 1 },
        { "a picture taller than the text", 1, 0, { kBuyNow, kComparePrices }, 67, 1 },
        { "damaged and missing pictures measure 0", 1, 0, { kDamaged, kMissing }, 16, 1 },
        { "no font", 3, -1, {}, 12, 3 },
        { "no font, a picture", 1, -1, { kBuyNow }, 35, 1 },
        { "absurd line count is capped", 1 << 30, 0, {}, 0x7FFF, 1 << 30 },
    };
    for (const RowHeightCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_list.m_nRowLines = c.nRowLines;
        ASSERT_TRUE(m_list.Create(&m_window, QRect(10, 10, 600, 400), 1003));
        m_list.SetPictures(c.arrPictures.data(), int(c.arrPictures.size()));
        m_list.InsertColumn(0, "", 300);
        if (c.nFontPixels > 0) {
            QFont font;
            font.setPixelSize(c.nFontPixels);
            m_list.SetFont(&font);
        } else if (c.nFontPixels < 0) {
            m_list.SetFont(nullptr);
        } else {
            // SetPictures does not measure, and this branch changes no font, so the measure has to
            // be asked for. In the two branches above SetFont does it.
            m_list.MeasureItem();
        }
        EXPECT_EQ(m_list.GetRowHeight(), c.nExpected);
        EXPECT_EQ(m_list.m_nRowLines, c.nLinesAfter);
        m_list.InsertItem(0, "first");
        m_list.InsertItem(1, "second");
        EXPECT_EQ(Cell(1, 0).height(), std::min(c.nExpected, 0x7FFF));
        // The next Create succeeds only once this window is gone. The picture set outlives the
        // window, so it is cleared separately or it would still be there for the next case.
        m_list.HideAndClear();
        m_list.ClearPictures();
    }
}

TEST_F(ListCtrlExTest, RowsAreMeasuredAgainOnSizeAndFontChangeOnly)
{
    m_list.m_nRowLines = 1;
    ASSERT_TRUE(m_list.Create(&m_window, QRect(10, 10, 600, 400), 1003));
    m_list.InsertColumn(0, "", 300);
    m_list.InsertItem(0, "row");
    EXPECT_EQ(m_list.GetRowHeight(), 16);

    // The 67-pixel picture leaves the height at 16 until something triggers a measure. Callers
    // that set pictures after Create therefore need a size change, a font change or MeasureItem
    // before the rows fit.
    m_list.SetPictures({ kComparePrices });
    EXPECT_EQ(m_list.GetRowHeight(), 16) << "a new picture set counts from the next measure";
    m_list.MoveWindow(m_list.geometry().adjusted(-1, -1, 1, 1));
    EXPECT_EQ(m_list.GetRowHeight(), 67);
    EXPECT_EQ(Cell(0, 0).height(), 67);

    m_list.SetPictures({ kBuyNow });
    m_list.resize(500, 300);
    EXPECT_EQ(m_list.GetRowHeight(), 35);

    // Clearing the pictures first lets the text alone decide. With Buy Now still in the set, the
    // 24 pixels of the new font would lose to the picture's 35.
    m_list.ClearPictures();
    QFont font;
    font.setPixelSize(20);
    m_list.SetFont(&font);
    EXPECT_EQ(m_list.GetRowHeight(), 24);
    EXPECT_EQ(Cell(0, 0).height(), 24);

    // A new window starts again from the list's own font.
    m_list.HideAndClear();
    ASSERT_TRUE(m_list.Create(&m_window, QRect(10, 10, 600, 400), 1003));
    EXPECT_EQ(m_list.GetRowHeight(), 16);
}

TEST_F(ListCtrlExTest, SavedListRowFillsEmptyCellsWithPicturesInOrder)
{
    // kViews is indexed by position here and in the tests below: 0 is the search results, 1 the
    // offers and 2 the saved list. Reordering the table would quietly give these tests another
    // view.
    BuildView(m_list, m_window, kViews[2], nullptr);
    m_list.InsertItem(0, kBookRow);
    m_list.InsertItem(1, kBookRow);
    m_list.SetItemText(1, 1, "text in column 1");
    const QImage image = Grab();

    // Row 0: Compare Prices in column 1, Remove in column 2, each whole at its natural size.
    const QRect rcCompare(Cell(0, 1).left() + 15, Cell(0, 1).top(), 114, 67);
    const QRect rcRemove(Cell(0, 2).left() + 15, Cell(0, 2).top(), 57, 67);
    EXPECT_EQ(CountPixels(image, rcCompare, IsColour(kBlue)), 114 * 67);
    EXPECT_EQ(CountPixels(image, rcRemove, IsColour(kRed)), 57 * 67);
    EXPECT_EQ(CountPixels(image, Cell(0, 1), IsColour(kBlue)), 114 * 67) << "not stretched to the cell";

    // Row 1: the text takes column 1, so Compare Prices moves to column 2 and Remove is not shown.
    EXPECT_EQ(CountPixels(image, Cell(1, 1), IsColour(kBlue)), 0);
    // Column 2 starts at 740 and is 2400 wide, so it runs past the visible area. The picture
    // starts at 755 and the image is 868 wide, which leaves 113 of its 114 columns to count.
    const QRect rcMoved = QRect(Cell(1, 2).left() + 15, Cell(1, 2).top(), 114, 67) & image.rect();
    EXPECT_EQ(CountPixels(image, rcMoved, IsColour(kBlue)), rcMoved.width() * rcMoved.height());
    // Guards the comparison above, which would also hold for an empty rectangle with 0 pixels
    // expected and 0 found.
    EXPECT_GT(rcMoved.width(), 100);
    EXPECT_EQ(CountPixels(image, Cell(1, 2), IsColour(kRed)), 0);
    // The picture's blue has a grey value of only 31 and would pass this test for dark ink. The
    // check shows text only because the same cell was found above to hold no blue.
    EXPECT_GT(CountPixels(image, Cell(1, 1), [](QRgb p) { return qGray(p) < 100; }), 20)
        << "the text is drawn";
}

// A note cut to fit is there whole for the pointer (its tooltip); one that fits needs none.
TEST_F(ListCtrlExTest, ACutNoteShowsWholeInItsTooltip)
{
    BuildView(m_list, m_window, kViews[2], nullptr);
    for (int i = 0; i < 2; ++i)
        m_list.InsertItem(i, kBookRow);
    const std::string strLong
        = "$64.00 new at Student Co-op Bookstore and Supplies (Signed, with the workbook) now, up $14.01 "
          "\u00B7 lowest $49.99 on 17 Dec";
    m_list.SetItemNote(0, strLong);
    m_list.SetItemNote(1, "$7.50 used at Shop B now");
    // Painting announces the rows just inserted to Qt's view, so the index and visualRect calls
    // below have rows to work with.
    m_list.grab();
    // What the row's first cell shows for the pointer: nothing when the event is left to others.
    const auto tooltipOver = [this](int nRow) {
        const QPoint ptCell = m_list.visualRect(m_list.model()->index(nRow, 0)).center();
        QHelpEvent help(QEvent::ToolTip, ptCell, m_list.viewport()->mapToGlobal(ptCell));
        QCoreApplication::sendEvent(m_list.viewport(), &help);
        // The tooltip belongs to the whole application, so row 0's tip may still be up when row 1
        // is asked. Checking that the event was accepted keeps that old text from being taken for
        // row 1's answer.
        return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tooltipOver(0), QString::fromStdString(strLong));
    EXPECT_EQ(tooltipOver(1), QString());
    QToolTip::hideText();
}

TEST_F(ListCtrlExTest, SavedListRowShowsItsNoteUnderTheTextInTheSameHeight)
{
    BuildView(m_list, m_window, kViews[2], nullptr);
    for (int i = 0; i < 3; ++i)
        m_list.InsertItem(i, kBookRow);
    m_list.SetItemNote(0, "Lowest seen: $7.50 at Shop B (Used), 14 Dec 2026, down $1.25");
    // Far wider than its column: cut, never drawn into the pictures' cells.
    m_list.SetItemNote(2, std::string(400, 'W') + "14 Dec 2026");
    const QImage image = Grab();
    // Text ink, not the pictures' blue or red.
    const auto dark = [](QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; };

    EXPECT_EQ(m_list.GetRowHeight(), 80) << "the row keeps its height";
    // The dark test looks at each channel, not at the grey value, because the pictures' pure blue
    // and red are dark as greys. With 200 in one channel they fail it, so only text is counted.
    const QRect rcPlain = InkBounds(image, dark, Cell(1, 0));
    const QRect rcNoted = InkBounds(image, dark, Cell(0, 0));
    ASSERT_FALSE(rcPlain.isEmpty());
    ASSERT_FALSE(rcNoted.isEmpty());
    // The note is a fifth line: ink lower down than the book's four lines reach, still inside the row.
    EXPECT_GT(rcNoted.bottom() - Cell(0, 0).top(), rcPlain.bottom() - Cell(1, 0).top() + 8);
    EXPECT_LE(rcNoted.bottom(), Cell(0, 0).bottom());
    EXPECT_EQ(rcNoted.top() - Cell(0, 0).top(), rcPlain.top() - Cell(1, 0).top())
        << "the text starts where it did";
    // The row is five lines of 16 pixels, so the fifth begins at 4 * 16 = 64. Ink in this strip is
    // the note's, since the book's own text fills only the four lines above.
    const QRect rcNoteLine(Cell(0, 0).left(), Cell(0, 0).top() + 64, Cell(0, 0).width(), 16);
    EXPECT_GT(CountPixels(image, rcNoteLine, dark), 100) << "the note's own line holds its text";

    for (int nRow : { 0, 2 }) {
        SCOPED_TRACE(nRow);
        const QRect rcCompare(Cell(nRow, 1).left() + 15, Cell(nRow, 1).top(), 114, 67);
        EXPECT_EQ(CountPixels(image, rcCompare, IsColour(kBlue)), 114 * 67) << "the pictures stay whole";
        EXPECT_EQ(CountPixels(image, Cell(nRow, 1), dark), 0) << "no note text beyond its column";
        EXPECT_EQ(CountPixels(image, Cell(nRow, 2), dark), 0);
    }
    EXPECT_GT(CountPixels(image, QRect(Cell(2, 0).right() - 120, Cell(2, 0).top() + 64, 120, 16), dark), 50)
        << "a cut note still shows its end (the date)";

    // A note belongs to its row: it moves with the row and goes with it.
    m_list.InsertItem(0, "Another\nBy: A\nPublish Date: 1\nISBN: 1\n");
    // The notes sat on rows 0 and 2. Inserting at 0 moves them to 1 and 3, and deleting row 1 then
    // takes the first note away and brings the long one up to 2.
    EXPECT_EQ(m_list.GetItemNote(0), "");
    EXPECT_EQ(m_list.GetItemNote(1), "Lowest seen: $7.50 at Shop B (Used), 14 Dec 2026, down $1.25");
    m_list.DeleteItem(1);
    EXPECT_EQ(m_list.GetItemNote(1), "");
    EXPECT_EQ(m_list.GetItemNote(2).substr(0, 3), "WWW");
    m_list.HideAndClear();
    BuildView(m_list, m_window, kViews[2], nullptr);
    m_list.InsertItem(0, kBookRow);
    EXPECT_EQ(m_list.GetItemNote(0), "") << "a new window starts without notes";
}

// A message row is known by its mark, not by its text: any message shows only its text, and a row that
// merely reads like one is an ordinary row.
TEST_F(ListCtrlExTest, MessageRowShowsOnlyItsTextWhateverItSays)
{
    BuildView(m_list, m_window, kViews[0], nullptr);
    m_list.InsertMessageRow(0, "The access code is not valid.");
    m_list.InsertItem(1, "No results were found.");
    EXPECT_TRUE(m_list.IsMessageRow(0));
    EXPECT_FALSE(m_list.IsMessageRow(1));
    const QImage image = Grab();
    EXPECT_GT(CountPixels(image, Cell(0, 0), [](QRgb p) { return qGray(p) < 100; }), 20);
    // The count must equal the full area of the cell, so a single stray pixel of picture or text
    // fails it. Row 0 is even, so its background is Base.
    EXPECT_EQ(CountPixels(image, Cell(0, 1), IsColour(Role(QPalette::Base))),
        Cell(0, 1).width() * Cell(0, 1).height())
        << "column 1 stays blank, with its background";
    // GetCellPicture answers with a position in the picture set, not a resource id: 0 is the first
    // picture of the set and -1 means the cell shows none.
    EXPECT_EQ(m_list.GetCellPicture(0, 1), -1);
    EXPECT_EQ(CountPixels(image, Cell(1, 1), IsColour(kBlue)), 114 * 67) << "an ordinary row";
    EXPECT_EQ(m_list.GetCellPicture(1, 1), 0);

    // The mark moves with its row and goes with the window.
    m_list.InsertItem(0, kBookRow);
    EXPECT_TRUE(m_list.IsMessageRow(1));
    EXPECT_FALSE(m_list.IsMessageRow(0));
    m_list.DeleteItem(0);
    EXPECT_TRUE(m_list.IsMessageRow(0));
    m_list.HideAndClear();
    BuildView(m_list, m_window, kViews[0], nullptr);
    m_list.InsertItem(0, kBookRow);
    EXPECT_FALSE(m_list.IsMessageRow(0));
}

TEST_F(ListCtrlExTest, BackgroundsAlternateAndHighlightOnlyWhenAsked)
{
    for (const bool bHighlight : { false, true }) {
        SCOPED_TRACE(bHighlight ? "highlight" : "no highlight");
        BuildView(m_list, m_window, kViews[0], nullptr);
        m_list.m_bHighlightSelection = bHighlight;
        for (int i = 0; i < 3; ++i)
            m_list.InsertItem(i, "");
        // Inserted rows reach the view in a batch, and until then its model has no row 1 to
        // select. FlushedModel announces the pending rows before the index is taken.
        m_list.selectionModel()->select(
            m_list.FlushedModel()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // If the palette gave both roles the same colour, the alternation checks below would pass
        // without showing anything, so the test stops here instead.
        ASSERT_NE(Role(QPalette::Base), Role(QPalette::Midlight));
        const QImage image = Grab();
        // A point right of the pictures in column 0, a point in column 1 left of the picture.
        for (int nItem = 0; nItem < 3; ++nItem) {
            QRgb expected = (nItem % 2 == 0 ? Role(QPalette::Base) : Role(QPalette::Midlight)).rgb();
            if (nItem == 1 && bHighlight)
                expected = Role(QPalette::Highlight).rgb();
            // Both sample points are fewer than 15 pixels from the left edge of their cell, where
            // neither text nor picture begins, so they see pure background.
            EXPECT_EQ(image.pixel(Cell(nItem, 0).left() + 3, Cell(nItem, 0).center().y()), expected) << nItem;
            EXPECT_EQ(image.pixel(Cell(nItem, 1).left() + 5, Cell(nItem, 1).top() + 3), expected) << nItem;
        }
        m_list.HideAndClear();
    }
}

// Row 0 as DrawItem paints it into a white image: the row 300 x 100 at the origin, with 100 pixels to
// its right and 20 below it where nothing may be painted.
QImage PaintText(CListCtrlEx& list, const std::string& strText)
{
    // Overwrites the first cell of the list, so row 0 and column 0 must exist already. Each call
    // leaves its text behind, and the next call replaces it.
    list.SetItemText(0, 0, strText);
    QImage image(400, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter dc(&image);
    list.DrawItem(dc, 0, false, QRect(0, 0, 300, 100));
    return image;
}

TEST_F(ListCtrlExTest, CellTextRules)
{
    m_list.m_nRowLines = 6;
    ASSERT_TRUE(m_list.Create(&m_window, QRect(0, 0, 400, 300), 1003));
    m_list.InsertColumn(0, "", 300);
    m_list.InsertItem(0, "");
    auto ink = [](const QImage& image, const QRect& area) {
        return CountPixels(image, area, [](QRgb p) { return qGray(p) < 160; });
    };

    // Left-aligned 15 pixels in, from the row top, one line per line feed, no wrapping.
    const QImage lines = PaintText(m_list, "First\nSecond\nThird");
    EXPECT_EQ(ink(lines, QRect(0, 0, 15, 120)), 0);
    EXPECT_GT(ink(lines, QRect(15, 0, 30, 6)), 0);
    QRect bounds;
    // Comparing with the same row painted empty cancels the background and leaves the bounds of
    // the text alone. Three lines of 16 pixels are about 48 high, which the limits of 40 and 60
    // enclose.
    CountDifferentPixels(lines, PaintText(m_list, ""), 0, &bounds);
    EXPECT_GT(bounds.height(), 40) << "three lines";
    EXPECT_LT(bounds.height(), 60);
    const QImage longLine = PaintText(m_list, std::string(80, 'x') + " " + std::string(80, 'y'));
    CountDifferentPixels(longLine, PaintText(m_list, ""), 0, &bounds);
    EXPECT_LT(bounds.height(), 20) << "a long line does not wrap";
    EXPECT_EQ(bounds.right(), 299) << "and is cut at the cell's edge";

    // Book data is drawn as it is: an ampersand is a character ("Probability & Statistics"), never a
    // mnemonic prefix that vanishes and underlines the next character.
    QRect amp;
    // Were the ampersand taken as a mnemonic, both texts would show the same letters and differ
    // only by a thin underline. A difference more than 6 pixels high means a real character was
    // drawn.
    CountDifferentPixels(PaintText(m_list, "Tom&Jerry"), PaintText(m_list, "TomJerry"), 0, &amp);
    EXPECT_GT(amp.height(), 6) << "the ampersand is drawn, not an underline";
    EXPECT_GT(CountDifferentPixels(PaintText(m_list, "Tom&&Jerry"), PaintText(m_list, "Tom&Jerry")), 0)
        << "two ampersands are two characters";

    // Only the first 255 bytes count.
    const std::string strPrefix = std::string(200, ' ') + "\n";
    // The prefix is 201 bytes, so 54 more reach exactly 255 and are drawn on the second line. With
    // 54 spaces in that place, XYZ starts at byte 256 and must not appear. With 53 spaces, the
    // two-byte character occupies bytes 255 and 256, so the limit falls in its middle.
    EXPECT_GT(ink(PaintText(m_list, strPrefix + std::string(54, 'x')), QRect(0, 18, 300, 40)), 0);
    EXPECT_EQ(ink(PaintText(m_list, strPrefix + std::string(54, ' ') + "XYZ"), QRect(0, 18, 300, 40)), 0);
    // A multibyte character cut by the limit is dropped whole; a NUL ends the text.
    EXPECT_EQ(CountDifferentPixels(PaintText(m_list, strPrefix + std::string(53, ' ') + "\xC3\xA9"),
                  PaintText(m_list, strPrefix)),
        0);
    // The explicit length of 5 carries the NUL and the letters after it into the string. Without
    // it the std::string constructor would stop at the NUL itself and the list's own rule would go
    // untested.
    m_list.SetItemText(0, 0, std::string("ab\0cd", 5));
    EXPECT_EQ(m_list.GetItemText(0, 0), "ab");
}

TEST_F(ListCtrlExTest, TextOfAnyBytesAndLengthIsTextNotAPicture)
{
    BuildView(m_list, m_window, kViews[0], nullptr);
    std::string strAllBytes;
    // Starts at 1 because a NUL would end the text. Many of these byte sequences are not valid
    // UTF-8, and a conversion that turned them into nothing would make the cell look empty and let
    // a picture in.
    for (int i = 1; i < 256; ++i)
        strAllBytes += char(i);
    const std::string arrTexts[]
        = { std::string(300, '\x80'), std::string(300, '\xFF'), strAllBytes, std::string(1 << 20, 'w') };
    for (const std::string& strText : arrTexts) {
        // Each text is inserted at the top, so the last one, a mebibyte long, ends up in row 0.
        // Its size is read back below: the 255-byte limit applies to drawing, not to what is
        // stored.
        m_list.InsertItem(0, strText);
        m_list.SetItemText(0, 1, strText);
    }
    const QImage image = Grab();
    // Every cell holds text, so no row shows the Compare Prices picture.
    EXPECT_EQ(CountPixels(image, image.rect(), IsColour(kBlue)), 0);
    EXPECT_EQ(m_list.GetItemText(0, 1).size(), std::size_t(1 << 20));
}

TEST_F(ListCtrlExTest, TextIsClippedToItsRow)
{
    BuildView(m_list, m_window, kViews[0], nullptr);
    m_list.InsertItem(0, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
    const QImage image = Grab();
    // Twelve lines of 16 pixels need 192, twice the row's 96. Unclipped text would therefore run
    // into this 150-pixel strip under the only row, which must hold nothing but background.
    const QRect rcBelow(0, Cell(0, 0).bottom() + 1, 700, 150);
    EXPECT_EQ(
        CountPixels(image, rcBelow, IsColour(Role(QPalette::Base))), rcBelow.width() * rcBelow.height());
}

TEST_F(ListCtrlExTest, OffersHeaderIsTallButtonsWithCentredClippedText)
{
    BuildView(m_list, m_window, kViews[1], nullptr);
    m_list.InsertItem(0, "Store");
    QHeaderView* pHeader = m_list.GetHeaderCtrl();
    EXPECT_EQ(pHeader->height(), 28);
    EXPECT_EQ(Cell(0, 0).top(), 28) << "rows start 28 pixels below the top of the client area";
    // The attached header covers client rows 0 to 27, so 27 hits no item and 28 is the first pixel
    // of row 0.
    EXPECT_EQ(m_list.HitTest(QPoint(100, 27)), -1);
    EXPECT_EQ(m_list.HitTest(QPoint(100, 28)), 0);

    QFont big;
    big.setPixelSize(40);
    m_list.SetFont(&big);
    EXPECT_EQ(pHeader->height(), 28) << "whatever the list's font";
    EXPECT_EQ(Cell(0, 0).top(), 28);

    const QImage image = pHeader->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette pal = pHeader->palette();
    const QRgb face = pal.color(QPalette::Button).rgb();
    // "Bookstore" over 0..499: a raised frame at the top and sides, no bottom edge, centred text.
    EXPECT_EQ(image.pixel(250, 0), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(0, 14), pal.color(QPalette::Light).rgb());
    EXPECT_EQ(image.pixel(499, 14), pal.color(QPalette::Shadow).rgb());
    EXPECT_EQ(image.pixel(498, 14), pal.color(QPalette::Dark).rgb());
    EXPECT_EQ(image.pixel(10, 27), face) << "the bottom edge is not drawn";
    EXPECT_EQ(image.pixel(499, 27), pal.color(QPalette::Shadow).rgb());
    auto ink = [](QRgb p) { return qGray(p) < 80; };
    QRect textBounds;
    // Scans between the two-pixel frame edges of the first heading, which spans 0 to 499, so frame
    // pixels do not widen the bounds of the text. Its centre should then lie near 250.
    for (int y = 0; y < 28; ++y)
        for (int x = 2; x < 498; ++x)
            if (ink(image.pixel(x, y)))
                textBounds |= QRect(x, y, 1, 1);
    ASSERT_TRUE(textBounds.isValid());
    EXPECT_NEAR(textBounds.center().x(), 250, 4);
    EXPECT_GT(textBounds.height(), 12) << "a 24-pixel font";
    // The third heading is "": an empty button.
    EXPECT_EQ(CountPixels(image, QRect(742, 2, 196, 26), ink), 0);
    // The third button starts at 500 + 240 = 740, and its light left edge must be there even
    // though it has no text. The ink check above starts two pixels further in, past the frame.
    EXPECT_EQ(image.pixel(740, 10), pal.color(QPalette::Light).rgb());
}

TEST_F(ListCtrlExTest, HeaderTextIsCutAtTheItemInnerEdges)
{
    m_list.m_nRowLines = 1;
    ASSERT_TRUE(m_list.Create(&m_window, QRect(0, 0, 400, 200), 1003));
    m_list.InsertColumn(0, "", 60);
    // Centred text much wider than its 60 pixels would spill over on both sides. The button covers
    // 60 to 119 with its edges at 60, 61, 118 and 119, so text may appear only from 62 to 117.
    m_list.InsertColumn(1, "WWWWWWWWWWWWWWWWWWWW", 60);
    m_list.InsertColumn(2, "", 60);
    m_list.AttachHeader(m_list.GetHeaderCtrl());
    QHeaderView* pHeader = m_list.GetHeaderCtrl();
    const QImage image = pHeader->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPalette pal = pHeader->palette();
    auto ink = [](QRgb p) { return qGray(p) < 80 && p != qRgb(0, 0, 0); };
    EXPECT_GT(CountPixels(image, QRect(62, 2, 56, 26), [](QRgb p) { return qGray(p) < 80; }), 50);
    for (int y = 2; y < 28; ++y) {
        EXPECT_EQ(image.pixel(60, y), pal.color(QPalette::Light).rgb()) << y;
        EXPECT_EQ(image.pixel(61, y), pal.color(QPalette::Button).rgb()) << y;
        EXPECT_EQ(image.pixel(118, y), pal.color(QPalette::Dark).rgb()) << y;
    }
    EXPECT_EQ(CountPixels(image, QRect(0, 0, 60, 28), ink), 0);
    EXPECT_EQ(CountPixels(image, QRect(122, 2, 56, 26), [](QRgb p) { return qGray(p) < 80; }), 0);

    // A list of the other views keeps the plain header.
    m_list.HideAndClear();
    ASSERT_TRUE(m_list.Create(&m_window, QRect(0, 0, 400, 200), 1003));
    m_list.InsertColumn(0, "", 60);
    // The header's binding ends with the window: after HideAndClear and a new Create, a view that
    // wants the tall buttons must call AttachHeader again.
    EXPECT_FALSE(static_cast<CHeaderCtrlEx*>(m_list.GetHeaderCtrl())->IsBound());
}

TEST_F(ListCtrlExTest, PlatformOperations)
{
    BuildView(m_list, m_window, kViews[2], nullptr);
    EXPECT_EQ(m_list.InsertItem(0, "a"), 0);
    EXPECT_EQ(m_list.InsertItem(5, "c"), 1) << "past the end appends";
    EXPECT_EQ(m_list.InsertItem(1, "b"), 1);
    // A negative position is refused and adds nothing, unlike one past the end. The count below is
    // still 3, in the order a, b, c.
    EXPECT_EQ(m_list.InsertItem(-1, "x"), -1);
    ASSERT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(m_list.GetItemText(1, 0), "b");
    EXPECT_EQ(m_list.GetItemText(1, 1), "");
    EXPECT_TRUE(m_list.SetItemText(1, 1, "$4.00"));
    EXPECT_EQ(m_list.GetItemText(1, 1), "$4.00");
    EXPECT_FALSE(m_list.SetItemText(3, 0, "no row"));
    EXPECT_FALSE(m_list.SetItemText(0, 3, "no column"));
    EXPECT_EQ(m_list.GetItemText(7, 0), "");

    // Hit test: any x across the row, even right of the last column; -1 below the last row.
    const int nTop = m_list.GetHeaderCtrl()->height();
    // With rows of 80 pixels, row 0 covers nTop to nTop + 79, row 1 runs to nTop + 159 and row 2
    // to nTop + 239. The points below probe the first or last pixel of these ranges, with x values
    // outside the columns as well.
    EXPECT_EQ(m_list.HitTest(QPoint(5, nTop)), 0);
    EXPECT_EQ(m_list.HitTest(QPoint(860, nTop + 80 + 79)), 1);
    EXPECT_EQ(m_list.HitTest(QPoint(5000, nTop + 80)), 1);
    EXPECT_EQ(m_list.HitTest(QPoint(-3, nTop + 80)), 1);
    EXPECT_EQ(m_list.HitTest(QPoint(300, nTop + 160)), 2);
    EXPECT_EQ(m_list.HitTest(QPoint(300, nTop + 240)), -1);
    QRect rc;
    EXPECT_TRUE(m_list.GetSubItemRect(2, 2, rc));
    // The rectangle is the cell's full extent and is not cut to the visible area: it starts at 500
    // + 240 = 740 and keeps the whole 2400 of its column. Callers that read pixels from it must
    // clip it first.
    EXPECT_EQ(rc, QRect(740, nTop + 160, 2400, 80));
    EXPECT_FALSE(m_list.GetSubItemRect(3, 0, rc));
    EXPECT_FALSE(m_list.GetSubItemRect(0, 3, rc));

    EXPECT_TRUE(m_list.DeleteItem(0));
    EXPECT_FALSE(m_list.DeleteItem(2));
    EXPECT_EQ(m_list.GetItemCount(), 2);
    EXPECT_EQ(m_list.GetItemText(0, 0), "b") << "the rows below move up";
    EXPECT_EQ(m_list.GetItemText(0, 1), "$4.00");
    EXPECT_EQ(m_list.HitTest(QPoint(5, nTop + 160)), -1);

    // Ends the window but not the object: rows and columns go, the picture set stays, and the same
    // object can be created again. A second Create without this call is refused.
    m_list.HideAndClear();
    EXPECT_FALSE(m_list.IsWindow());
    EXPECT_FALSE(m_list.isVisible());
    EXPECT_EQ(m_list.GetItemCount(), 0) << "destroying the window drops all rows";
    EXPECT_EQ(m_list.GetColumnCount(), 0);
    EXPECT_EQ(m_list.GetPictureCount(), 2) << "the picture set stays with the object";
    EXPECT_TRUE(m_list.Create(&m_window, QRect(0, 0, 100, 100), 1003));
    EXPECT_FALSE(m_list.Create(&m_window, QRect(0, 0, 100, 100), 1003)) << "one window at a time";
}

TEST_F(ListCtrlExTest, RowsAddedOneByOneReachTheViewTogether)
{
    BuildView(m_list, m_window, kViews[0], nullptr);
    // Calls through the base class reference reach Qt's own model(), which announces nothing, so
    // the row counts read here show what the view has been told so far.
    const QAbstractItemView& view = m_list;
    for (int i = 0; i < 3; ++i)
        m_list.InsertItem(i, kBookRow);
    m_list.SetItemText(2, 1, "");
    EXPECT_EQ(view.model()->rowCount(), 0) << "the view has not been told yet";
    EXPECT_EQ(m_list.GetItemCount(), 3);
    // With 96-pixel rows, 100 pixels below the header lies in row 1. A position can be answered
    // only for rows the view knows, so the hit test announces the pending ones.
    EXPECT_EQ(m_list.HitTest(QPoint(5, m_list.GetHeaderCtrl()->height() + 100)), 1);
    EXPECT_EQ(view.model()->rowCount(), 3) << "the list's own operations announce them";

    m_list.InsertItem(3, "by the event loop");
    m_list.InsertItem(4, "or by a paint");
    QCoreApplication::processEvents();
    EXPECT_EQ(view.model()->rowCount(), 5);
    m_list.InsertItem(5, "No results were found.");
    EXPECT_EQ(m_list.FlushedModel()->rowCount(), 6);
    m_list.InsertItem(0, "inserted before the others");
    EXPECT_EQ(m_list.GetItemText(1, 0), kBookRow);
    EXPECT_EQ(view.model()->rowCount(), 7);
    m_list.InsertItem(7, "last");
    const QImage image = Grab();
    EXPECT_EQ(view.model()->rowCount(), 8);
    EXPECT_EQ(CountPixels(image, Cell(1, 1), IsColour(kBlue)), 114 * 67);
}

TEST_F(ListCtrlExTest, EveryLeftClickReachesTheNotifyWindowBeforeTheSelectionChanges)
{
    RecordingNotify notify(m_list);
    BuildView(m_list, m_window, kViews[1], &notify);
    m_list.InsertItem(0, "Store A");
    m_list.InsertItem(1, "Store B");
    // Viewport coordinates start under the header. With 35-pixel rows, 40 falls in row 1 (35 to
    // 69), and 880 lies in the third column (740 to 939). The notify window gets client
    // coordinates, which add the header's 28.
    const QPoint ptView(880, 40); // in the second row, on the Buy Now column
    const QPoint ptClient = m_list.ClientFromViewport(ptView);
    EXPECT_EQ(ptClient, QPoint(880, 28 + 40));

    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::ControlModifier, ptView);
    ASSERT_EQ(notify.m_arrCalls.size(), 1u);
    const RecordingNotify::Call& call = notify.m_arrCalls[0];
    EXPECT_EQ(call.nFlags,
        folioquest::ListForwardedFlag | folioquest::MouseKeyLButton | folioquest::MouseKeyControl);
    EXPECT_EQ(call.point, ptClient);
    EXPECT_EQ(m_list.HitTest(call.point), 1);
    // Opening an item from the callback must rely on the point and HitTest, as done above, and not
    // on the selection, which still shows the state before the click.
    EXPECT_EQ(call.nSelectedRows, 0) << "before the list selects";
    ASSERT_EQ(m_list.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(m_list.selectionModel()->selectedRows()[0].row(), 1)
        << "then the list handles the click itself";

    QTest::mouseClick(m_list.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(notify.m_arrCalls.size(), 1u) << "only left clicks";
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 300));
    ASSERT_EQ(notify.m_arrCalls.size(), 2u) << "below the rows too";
    // The two rows end at 70 pixels, so a click at 300 meets none. It is passed on all the same,
    // and the receiver has to treat -1 as no row.
    EXPECT_EQ(m_list.HitTest(notify.m_arrCalls[1].point), -1);

    m_list.m_pNotifyWnd = nullptr;
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(notify.m_arrCalls.size(), 2u);
    EXPECT_EQ(m_list.selectionModel()->selectedRows()[0].row(), 0)
        << "without a notify window the list still selects";
}

TEST_F(ListCtrlExTest, ClickThatReplacesTheWindowEndsThere)
{
    RecordingNotify notify(m_list);
    BuildView(m_list, m_window, kViews[0], &notify);
    m_list.InsertItem(0, kBookRow);
    // Opening a book: the click handler destroys the list and builds the offers view in its place.
    notify.m_onClick = [&] {
        // This runs while the list is still inside its own mouse handling. When it returns, the
        // list must not go on to select in the new window, which has a row under the same point.
        m_list.HideAndClear();
        BuildView(m_list, m_window, kViews[1], &notify);
        m_list.InsertItem(0, "Store");
    };
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_EQ(notify.m_arrCalls.size(), 1u);
    EXPECT_TRUE(m_list.IsWindow());
    EXPECT_TRUE(m_list.selectionModel()->selectedRows().isEmpty()) << "the new window did not take the click";

    // The second hook destroys the window and builds nothing in its place, so the list returns
    // from the callback without any window to carry on with.
    notify.m_onClick = [&] { m_list.HideAndClear(); };
    QTest::mouseClick(m_list.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_FALSE(m_list.IsWindow());
    EXPECT_EQ(m_list.GetItemCount(), 0);
}

} // namespace

namespace {

// Records what the list passes on from the keyboard and from assistive technologies.
class KeyRecorder : public CListNotify
{
public:
    // Clicks are only counted, because the keyboard and accessibility tests want to see zero: a
    // key or a press action must arrive through its own callback and not as an imitated click.
    void OnLButtonDown(unsigned, const QPoint&) override { ++m_nClicks; }
    bool OnListKeyDown(int nKey, int nItem) override
    {
        m_arrKeys.emplace_back(nKey, nItem);
        return true;
    }
    void OnCellPicturePress(int nItem, int nSubItem) override { m_arrPresses.emplace_back(nItem, nSubItem); }

    int m_nClicks = 0;
    std::vector<std::pair<int, int>> m_arrKeys;
    std::vector<std::pair<int, int>> m_arrPresses;
};

// A saved-list set-up: text in column 0, Compare prices and Remove in the empty cells after it.
struct KeyListFixture
{
    // Sets up a list that can take real keyboard focus. Eight rows of 80 pixels need 640, more
    // than the 360 of the window, so Page Down and End have to scroll. The final check is an
    // EXPECT because ASSERT cannot be used in a constructor.
    KeyListFixture()
    {
        host.resize(600, 400);
        other.setGeometry(0, 380, 100, 20);
        list.m_nRowLines = 5;
        list.Create(&host, QRect(10, 10, 560, 360), 1003);
        list.SetPictures({ kComparePrices, kRemove });
        list.SetPictureNames({ QStringLiteral("Compare prices"), QStringLiteral("Remove") });
        list.InsertColumn(0, "", 300);
        list.InsertColumn(1, "", 150);
        list.InsertColumn(2, "", 150);
        for (int nRow = 0; nRow < 8; ++nRow)
            list.InsertItem(nRow, "Book " + std::to_string(nRow) + "\nBy: Someone\n");
        list.m_pNotifyWnd = &recorder;
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Declared first so that it is destroyed last. The edit field and the list are its children
    // and are members too, so they must be gone before the host would try to delete them.
    QWidget host;
    // Takes the focus when the window opens, so the list gets it only as each test gives it.
    QLineEdit other { &host };
    CListCtrlEx list { &host };
    KeyRecorder recorder;
};

TEST(ListCtrlExKeyboard, FocusFromTheKeyboardMakesTheFirstRowCurrentAndKeysMove)
{
    KeyListFixture f;
    EXPECT_EQ(f.list.GetCurrentRow(), -1);
    f.list.setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f.list.GetCurrentRow(), 0);
    // Current, not selected: nothing a mouse user sees changes.
    EXPECT_FALSE(f.list.selectionModel()->isRowSelected(0, QModelIndex()));

    // The number is the row expected after the key. The -2 marks Page Down, whose step depends on
    // how many rows fit, so it is only required to get past row 1.
    const std::pair<Qt::Key, int> arrMoves[] = { { Qt::Key_Down, 1 }, { Qt::Key_Down, 2 }, { Qt::Key_Up, 1 },
        { Qt::Key_End, 7 }, { Qt::Key_Home, 0 }, { Qt::Key_PageDown, -2 } };
    for (const auto& [key, nRow] : arrMoves) {
        QTest::keyClick(&f.list, key);
        if (nRow >= 0)
            EXPECT_EQ(f.list.GetCurrentRow(), nRow) << key;
        else
            EXPECT_GT(f.list.GetCurrentRow(), 1) << key;
    }
    QTest::keyClick(&f.list, Qt::Key_Home);
    QTest::keyClick(&f.list, Qt::Key_Down);
    QTest::keyClick(&f.list, Qt::Key_Return);
    QTest::keyClick(&f.list, Qt::Key_Delete);
    QTest::keyClick(&f.list, Qt::Key_Enter, Qt::KeypadModifier);
    // The earlier moves do not appear in this list: arrow, Home, End and page keys are handled by
    // the list itself, while Return, Enter and Delete are passed on with the current row.
    EXPECT_EQ(f.recorder.m_arrKeys,
        (std::vector<std::pair<int, int>> {
            { Qt::Key_Return, 1 }, { Qt::Key_Delete, 1 }, { Qt::Key_Enter, 1 } }));
    EXPECT_EQ(f.recorder.m_nClicks, 0);
}

TEST(ListCtrlExKeyboard, MouseFocusChoosesNoRowAndRowsArrivingInAFocusedListStartAtTheFirst)
{
    KeyListFixture f;
    f.list.setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(f.list.GetCurrentRow(), -1);

    f.list.HideAndClear();
    f.list.Create(&f.host, QRect(10, 10, 560, 360), 1003);
    f.list.InsertColumn(0, "", 300);
    f.list.setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(f.list.GetCurrentRow(), -1);
    f.list.InsertItem(0, "Arrived later");
    // The focus came while the list was empty, so no row could be current. The inserted row is
    // still pending here, and the event loop announces it, which is when row 0 becomes current.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.list.GetCurrentRow(), 0);
}

// The one way a cell's picture is pressed: only a cell that shows a picture is passed on.
TEST(ListCtrlExKeyboard, PressCellPicturePassesOnOnlyACellThatShowsAPicture)
{
    KeyListFixture f;
    f.list.InsertMessageRow(8, "The access code is not valid.");
    // Two cells with pictures pass. The others fail for different reasons: a text cell, a message
    // row, a row past the last one at 8, and a column past the last one at 2.
    const struct
    {
        int nRow;
        int nCol;
        bool bPassed;
    } arrPresses[] = { { 2, 1, true }, { 2, 2, true }, { 2, 0, false }, { 8, 1, false }, { 9, 1, false },
        { 2, 3, false } };
    for (const auto& press : arrPresses)
        EXPECT_EQ(f.list.PressCellPicture(press.nRow, press.nCol), press.bPassed) << press.nRow << press.nCol;
    EXPECT_EQ(f.recorder.m_arrPresses, (std::vector<std::pair<int, int>> { { 2, 1 }, { 2, 2 } }));
    // Without a receiver the press reaches nobody, so the answer is false even for a cell that
    // does show a picture.
    f.list.m_pNotifyWnd = nullptr;
    EXPECT_FALSE(f.list.PressCellPicture(2, 1));
}

TEST(ListCtrlExAccessible, TableOfCellsWithNamedPicturesThatPress)
{
    KeyListFixture f;
    f.list.InsertMessageRow(8, "The access code is not valid.");
    QAccessibleInterface* pTable = QAccessible::queryAccessibleInterface(&f.list);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->role(), QAccessible::Table);
    QAccessibleTableInterface* pCells = pTable->tableInterface();
    ASSERT_NE(pCells, nullptr);
    EXPECT_EQ(pCells->rowCount(), 9);
    EXPECT_EQ(pCells->columnCount(), 3);

    const struct
    {
        int nRow;
        int nCol;
        int nPicture;
        const char* pszName;
    } arrCells[] = {
        { 2, 0, -1, "Book 2\nBy: Someone" },
        { 2, 1, 0, "Compare prices: Book 2" },
        { 2, 2, 1, "Remove: Book 2" },
        // The message row, whatever it says, shows its text and no picture after it.
        { 8, 0, -1, "The access code is not valid." },
        { 8, 1, -1, "" },
        { 8, 2, -1, "" },
    };
    for (const auto& cell : arrCells) {
        SCOPED_TRACE(cell.pszName);
        EXPECT_EQ(f.list.GetCellPicture(cell.nRow, cell.nCol), cell.nPicture);
        QAccessibleInterface* pCell = pCells->cellAt(cell.nRow, cell.nCol);
        ASSERT_NE(pCell, nullptr);
        EXPECT_EQ(pCell->role(), QAccessible::Cell);
        EXPECT_EQ(pCell->text(QAccessible::Name), QString::fromUtf8(cell.pszName));
        // The header row takes the first three child positions, hence the plus one. The cell at
        // row 2, column 1 is child (2 + 1) * 3 + 1 = 10.
        EXPECT_EQ(pTable->indexOfChild(pCell), (cell.nRow + 1) * 3 + cell.nCol);
        EXPECT_EQ(pTable->child(pTable->indexOfChild(pCell)), pCell);
        ASSERT_NE(pCell->actionInterface(), nullptr);
        // Only a cell that shows a picture offers the press action, so assistive technology sees
        // the same pressable cells that PressCellPicture accepts.
        EXPECT_EQ(pCell->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
            cell.nPicture >= 0);
    }
    // The line painted under a book's text is read with its first cell, after the book and before the
    // row's pictures, and only there.
    const QString strBook = pCells->cellAt(2, 0)->text(QAccessible::Name);
    f.list.SetItemNote(2, "Lowest seen: $7.50 at Shop B (Used), 14 Dec 2026");
    EXPECT_EQ(pCells->cellAt(2, 0)->text(QAccessible::Name),
        strBook + QStringLiteral("\nLowest seen: $7.50 at Shop B (Used), 14 Dec 2026"));
    EXPECT_EQ(pCells->cellAt(2, 0)->text(QAccessible::Description), QString());
    EXPECT_FALSE(pCells->cellAt(2, 1)->text(QAccessible::Name).contains(QStringLiteral("Lowest seen")));
    EXPECT_FALSE(pCells->cellAt(3, 0)->text(QAccessible::Name).contains(QStringLiteral("Lowest seen")));
    // Three cells are pressed but only (3, 2) shows a picture, so only that press may reach the
    // recorder. Asking a text cell or a message row to press must do nothing.
    pCells->cellAt(3, 2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pCells->cellAt(3, 0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    pCells->cellAt(8, 1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(f.recorder.m_arrPresses, (std::vector<std::pair<int, int>> { { 3, 2 } }));
    EXPECT_EQ(f.recorder.m_nClicks, 0);
}

// Notes spoken apart (a results page's prices, which come after its rows): read as the first cell's
// description, set without a change the views hear of (a screen reader would read the table again), yet
// painted; until the list is cleared.
TEST(ListCtrlExKeyboard, NotesSpokenApartDescribeTheRowAndComeWithoutNewsOfAChange)
{
    KeyListFixture f;
    QAccessibleInterface* pCells = QAccessible::queryAccessibleInterface(&f.list);
    ASSERT_NE(pCells, nullptr);
    const QString strBook = pCells->tableInterface()->cellAt(2, 0)->text(QAccessible::Name);
    // FlushedModel announces the rows from the set-up before the spy is attached, so what the spy
    // counts can come only from the calls below.
    QSignalSpy changed(f.list.FlushedModel(), &QAbstractItemModel::dataChanged);
    f.list.SetNotesSpokenApart(true);
    f.list.SetItemNote(2, "from $24.00 used at Shop B");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(f.list.GetItemNote(2), "from $24.00 used at Shop B");
    QAccessibleInterface* pCell = pCells->tableInterface()->cellAt(2, 0);
    EXPECT_EQ(pCell->text(QAccessible::Name), strBook);
    EXPECT_EQ(pCell->text(QAccessible::Description), QStringLiteral("from $24.00 used at Shop B"));
    EXPECT_EQ(pCells->tableInterface()->cellAt(2, 1)->text(QAccessible::Description), QString());

    // Clearing also ends the spoken-apart mode, so a view built afterwards has to switch it on
    // again before it sets notes.
    f.list.HideAndClear();
    EXPECT_FALSE(f.list.AreNotesSpokenApart());
}

} // namespace
