// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at 96 DPI (normal layout), driven by clicks and keys: start-up, tabs, the saved list,
// the information page and the exit with its question.
#include "WindowHarness.h"

#include "UrlRecorder.h"
#include "app/platform/ShutdownSignals.h"
#include "app/window/DialogLayout.h"
#include "controls/BitmapCtrl.h"
#include "controls/Label.h"
#include "controls/PictureControl.h"
#include "service/SavedList.h"
#include "widgetbase/LogFont.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPaintEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <csignal>
#include <sys/stat.h>

using namespace folioquest;

namespace {

// Drives the whole main window with clicks and keys and checks its views, pictures, files and
// message boxes. The window reads MyList.arc when it starts, so a test or its fixture writes that
// file first and creates the WindowHarness afterwards. A modal box holds up the call that opened
// it; Answering() therefore takes the answer together with the action that brings the box up, and
// returns what the box showed. SavedListTest and ExitTest build on WindowTest by filling the
// folder in SetUp().
const std::string kAlgebra = BookRowText("Linear Algebra", "9780980232776");
const std::string kCalculus = BookRowText("Calculus", "9781285740621");

// A service address where nothing answers: every request fails at once.
ServiceSettings Unreachable()
{
    ServiceSettings settings;
    // The loopback address keeps the request on this machine, so the outcome does not depend on a
    // network.
    settings.baseAddress = "http://127.0.0.1:9";
    return settings;
}

// Records the region of every paint of the main window itself.
class PaintRecorder : public QObject
{
public:
    // The destructor calls the widget again to take the filter off, so the widget must outlive the
    // recorder: declare the recorder after the window.
    explicit PaintRecorder(QWidget& widget)
        : m_widget(widget)
    {
        widget.installEventFilter(this);
    }
    ~PaintRecorder() override { m_widget.removeEventFilter(this); }
    QRegion m_painted;

protected:
    // Runs before the widget handles the event. Returning false passes the event on, so the window
    // paints as usual. Regions add up from one paint to the next until Settle() clears them.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        // The filter sits on the window alone. Child controls get paint events of their own, which
        // do not arrive here, so a repainted tab or button does not count as a repainted
        // background.
        if (pObject == &m_widget && pEvent->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(pEvent)->region();
        return false;
    }

private:
    QWidget& m_widget;
};

// Everything pending painted, then the recorder cleared.
void Settle(PaintRecorder& recorder)
{
    // Handling the first batch can post further events, such as repaints, which the second call
    // takes up. A paint left pending would be counted against the action under test.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    recorder.m_painted = QRegion();
}

// As a member, the folder exists before SetUp() and the test body run and goes only after the
// body's window has been destroyed.
class WindowTest : public ::testing::Test
{
protected:
    WorkingFolder m_folder;
};

TEST_F(WindowTest, StartsAtTemplateSizeInTheHomeView)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    EXPECT_EQ(dlg.size(), QSize(953, 601));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Folioquest"));
    EXPECT_EQ(dlg.GetLayoutScale(), 100);
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    EXPECT_EQ(dlg.GetTargetFile(), "tmp.xml");
    // No search has been made yet; the first one sets the page to 1.
    EXPECT_EQ(dlg.GetCurrentPage(), 0u);

    const DialogBaseUnits units = BaseUnitsForDpi(96);
    for (const TemplateControl& control : MainTemplateControls()) {
        SCOPED_TRACE(control.nId);
        // The expected places are worked out from the template's dialog units, so moving a control
        // in the template needs no change here. The search button is the exception: it keeps its
        // mapped corner but has a fixed size of 228 by 44.
        const QRect rcExpected = MapDialogRect(control.rcDialogUnits, units);
        if (control.nId == IDC_SEARCH_BUTTON)
            EXPECT_EQ(window.ControlRect(control.nId), QRect(rcExpected.topLeft(), QSize(228, 44)));
        else
            EXPECT_EQ(window.ControlRect(control.nId), rcExpected);
    }
    EXPECT_EQ(dlg.GetHomePictureRect(), MapDialogRect(QRect(187, 68, 256, 177), units));

    // The home view: instructions, keywords and the search picture; nothing else.
    for (int nId :
        { IDC_MAIN_PICTURE, IDC_KEYWORDS, IDC_SEARCH_BUTTON, IDC_SEARCH_TAB, IDC_SAVED_TAB, IDC_INFO_TAB })
        EXPECT_TRUE(dlg.GetDlgItem(nId)->isVisible()) << nId;
    for (int nId : { IDC_PROGRESS, IDC_NEXT, IDC_PREVIOUS, IDC_BACK, IDC_PAGE_LABEL, IDC_COVER, IDC_LIST })
        EXPECT_FALSE(dlg.GetDlgItem(nId)->isVisible()) << nId;
    EXPECT_FALSE(dlg.GetInfoView().isVisible());

    auto* pProgress = static_cast<QProgressBar*>(dlg.GetDlgItem(IDC_PROGRESS));
    EXPECT_EQ(pProgress->minimum(), 0);
    EXPECT_EQ(pProgress->maximum(), 100);
    QWidget* pCover = dlg.GetDlgItem(IDC_COVER);
    // The cover is a child of the main picture, so its geometry below counts from the picture's
    // corner and not from the window's.
    EXPECT_EQ(pCover->parentWidget(), dlg.GetDlgItem(IDC_MAIN_PICTURE));
    EXPECT_EQ(pCover->geometry(), QRect(15, 15, 85, 185));
    EXPECT_EQ(ControlPicture(*dlg.GetDlgItem(IDC_MAIN_PICTURE)),
        ExpectedPicture(129, dlg.GetHomePictureRect().size()));

    // Fonts: the edit box's 24-pixel cell, the page caption's 14 points.
    EXPECT_LE(QFontMetrics(dlg.GetDlgItem(IDC_KEYWORDS)->font()).height(), 24);
    // A range and not an exact height, because the result depends on the font the system finds.
    EXPECT_GT(QFontMetrics(dlg.GetDlgItem(IDC_KEYWORDS)->font()).height(), 18);
    auto* pLabel = static_cast<CLabel*>(dlg.GetDlgItem(IDC_PAGE_LABEL));
    // 14 points at 96 DPI are 14 * 96 / 72 = 18.67 pixels, rounded to 19. The minus sign follows
    // the LOGFONT convention: a negative height is that of the characters, a positive one that of
    // the cell.
    EXPECT_EQ(pLabel->GetLabelLogFont().lfHeight, -MulDiv(14, 96, 72));
    EXPECT_TRUE(pLabel->IsTransparent());

    // Keyboard focus starts in the keyword box; Tab follows the template's order.
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(IDC_KEYWORDS));
    // The focus chain is a ring of widgets, so the loop walks it from the keyword box and keeps
    // those that accept Tab until it has five. Hidden controls count as well: Next, Previous, Back
    // and the list are not visible in the home view but hold their place in the order. With fewer
    // than five stops the ring would come round to the keyword box again and the comparison would
    // fail.
    std::vector<QWidget*> arrTabStops;
    for (QWidget* pWidget = dlg.GetDlgItem(IDC_KEYWORDS); arrTabStops.size() < 5;
         pWidget = pWidget->nextInFocusChain())
        if (pWidget->focusPolicy() & Qt::TabFocus)
            arrTabStops.push_back(pWidget);
    const std::vector<QWidget*> arrExpected { dlg.GetDlgItem(IDC_KEYWORDS), dlg.GetDlgItem(IDC_NEXT),
        dlg.GetDlgItem(IDC_PREVIOUS), dlg.GetDlgItem(IDC_BACK), dlg.GetDlgItem(IDC_LIST) };
    EXPECT_EQ(arrTabStops, arrExpected);
}

TEST_F(WindowTest, PaintsTheBandAndTheWoodBehindTheControls)
{
    WindowHarness window;
    // Both images use the same format without alpha, so their pixel values can be compared
    // directly.
    const QImage screen = window.Dlg().grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(window.Dlg().size(), QImage::Format_RGB32);
    {
        QPainter painter(&expected);
        CPicture picture;
        picture.LoadFromResource(134, "PNG");
        // The two areas meet without a gap: the band takes rows 0 to 64 and the wood the 536 rows
        // from 65 to 600. The points at y = 60 and y = 70 below lie on either side of that seam.
        picture.Draw(painter, QRect(0, 0, 953, 65));
        picture.LoadFromResource(130, "PNG");
        picture.Draw(painter, QRect(0, 65, 953, 601 - 65));
    }
    // Corners of the window that no control covers: band at the top, wood below it.
    for (const QPoint& pt :
        { QPoint(5, 5), QPoint(940, 60), QPoint(5, 70), QPoint(940, 590), QPoint(100, 300) })
        EXPECT_EQ(screen.pixel(pt), expected.pixel(pt)) << pt.x() << "," << pt.y();
}

struct TabCase
{
    const char* pszName;
    int nTab;
    int nViewMode;
    // Resource numbers in the order Search, Saved, Information, the same order as arrTabs in the
    // test. Each tab has one picture for active and one for inactive: Search 135 and 140, Saved
    // 137 and 136, Information 138 and 139. With Saved active that gives { 140, 137, 139 }.
    unsigned arrPictures[3];
};

// GoogleTest finds this overload through the argument's namespace and prints the name in failure
// messages, where it would otherwise print the bytes of the struct.
void PrintTo(const TabCase& tab, std::ostream* pOut)
{
    *pOut << tab.pszName;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one WindowTest already derives from.
class TabChangeTest : public WindowTest, public ::testing::WithParamInterface<TabCase>
{
};

TEST_P(TabChangeTest, ClickShowsItsViewAndPicturesAndRepaintsTheBand)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    // Start from another tab, so every click changes something.
    window.ClickControl(GetParam().nTab == IDC_SAVED_TAB ? IDC_INFO_TAB : IDC_SAVED_TAB);
    // Made and settled after the preparing click, so that the paints of that click are not taken
    // for those of the click under test.
    PaintRecorder painted(dlg);
    Settle(painted);

    window.ClickControl(GetParam().nTab);
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.GetViewMode(), GetParam().nViewMode);
    const int arrTabs[] = { IDC_SEARCH_TAB, IDC_SAVED_TAB, IDC_INFO_TAB };
    for (int i = 0; i < 3; ++i) {
        QWidget& tab = *dlg.GetDlgItem(arrTabs[i]);
        EXPECT_EQ(ControlPicture(tab), ExpectedPicture(GetParam().arrPictures[i], tab.size())) << arrTabs[i];
    }
    EXPECT_TRUE(painted.m_painted.contains(QRect(0, 0, 953, 65)));
}

// The last argument turns pszName into the end of the test's name. GoogleTest wants such names
// unique and made of letters, digits or underscores, so a new case needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(Tabs, TabChangeTest,
    ::testing::Values(TabCase { "Search", IDC_SEARCH_TAB, CFolioquestDlg::ViewHome, { 135, 136, 139 } },
        TabCase { "SavedList", IDC_SAVED_TAB, CFolioquestDlg::ViewSavedList, { 140, 137, 139 } },
        TabCase { "Information", IDC_INFO_TAB, CFolioquestDlg::ViewInformation, { 140, 136, 138 } }),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(WindowTest, SearchPictureStartsASearchWithoutRepaintingTheBand)
{
    WindowHarness window(Unreachable());
    CFolioquestDlg& dlg = window.Dlg();
    window.TypeKeywords("algebra");
    PaintRecorder painted(dlg);
    Settle(painted);
    // The request fails and the failure is told in a box, so the click has to run inside
    // Answering(). Return closes the box.
    const SeenBox box
        = window.Answering(PressKey(Qt::Key_Return), [&] { window.ClickControl(IDC_SEARCH_BUTTON); });
    // The view, the page and the target file belong to the search even though its request failed:
    // a failure does not lead back to the home view.
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(dlg.GetCurrentPage(), 1u);
    EXPECT_EQ(dlg.GetTargetFile(), "search.xml");
    // Home and the search results share the Search tab, so nothing in the top 65 rows changes and
    // none of them may be painted.
    EXPECT_FALSE(painted.m_painted.intersects(QRect(0, 0, 953, 65)));
    EXPECT_TRUE(box.bSeen);
}

TEST_F(WindowTest, ClicksOutsideThePicturesDoNothing)
{
    WindowHarness window;
    // One point in the band and two on the wood.
    for (const QPoint& pt : { QPoint(5, 5), QPoint(100, 300), QPoint(940, 590) })
        window.Click(pt);
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewHome);
}

// Two books, written before a window exists: row 0 is Linear Algebra, row 1 Calculus. In the list,
// column 0 holds the text, a click in column 1 opens the book and a click in column 2 asks whether
// to delete it.
class SavedListTest : public WindowTest
{
protected:
    void SetUp() override { WriteFile(m_folder / "MyList.arc", EncodeSavedList({ kAlgebra, kCalculus })); }
};

TEST_F(SavedListTest, ShowsEveryBookInTheSavedListConfiguration)
{
    WindowHarness window;
    window.ClickControl(IDC_SAVED_TAB);
    CListCtrlEx& list = window.Dlg().GetList();
    // The lines below read the list's fields and items, so the test stops here if the control was
    // not created.
    ASSERT_TRUE(list.IsWindow());
    EXPECT_EQ(list.geometry(), RectFromEdges(39, 69, 911, 581));
    EXPECT_EQ(list.m_nRowLines, 5);
    EXPECT_TRUE(list.m_bHighlightSelection);
    EXPECT_EQ(list.GetPictureCount(), 2);
    EXPECT_EQ(list.GetColumnCount(), 3);
    ASSERT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), kAlgebra);
    EXPECT_EQ(list.GetItemText(1, 0), kCalculus);
}

TEST_F(SavedListTest, TextColumnDoesNothing)
{
    WindowHarness window;
    window.ClickControl(IDC_SAVED_TAB);
    window.Click(window.ListCell(0, 0));
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewSavedList);
    EXPECT_EQ(window.Dlg().GetList().GetItemCount(), 2);
}

TEST_F(SavedListTest, OpenColumnPreparesTheDetailsView)
{
    WindowHarness window(Unreachable());
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    // Opening a book sends its request at once. The address does not answer, so the click ends in
    // an error box, while the details view prepared for the answer stays up and can be checked.
    const SeenBox failure
        = window.Answering(ClickButton(QMessageBox::Ok), [&] { window.Click(window.ListCell(1, 1)); });

    // The click was on row 1, so Calculus must be the row that is remembered, not the first row.
    EXPECT_EQ(dlg.GetSelectedRowText(), kCalculus);
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(dlg.GetTargetFile(), "descr.xml");
    EXPECT_EQ(window.ControlRect(IDC_MAIN_PICTURE), QRect(25, 100, 915, 160));
    EXPECT_TRUE(dlg.GetDlgItem(IDC_BACK)->isVisible());
    CListCtrlEx& list = dlg.GetList();
    EXPECT_EQ(list.geometry(), RectFromEdges(29, 269, 931, 601));
    EXPECT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(
        list.GetHeaderCtrl()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bookstore"));
    // The saved list tab stays the active one; opening a saved book adds nothing.
    EXPECT_EQ(ControlPicture(*dlg.GetDlgItem(IDC_SAVED_TAB)),
        ExpectedPicture(137, window.ControlRect(IDC_SAVED_TAB).size()));
    EXPECT_EQ(dlg.GetSavedBooks().size(), 2u);
    EXPECT_TRUE(failure.bSeen);
    EXPECT_EQ(failure.strText, QStringLiteral("Can't connect to the server"));
    EXPECT_EQ(failure.icon, QMessageBox::Critical);
}

TEST_F(SavedListTest, DeleteAsksAndNoKeepsTheBook)
{
    WindowHarness window;
    window.ClickControl(IDC_SAVED_TAB);
    const SeenBox box = window.Answering(PressKey(Qt::Key_N), [&] { window.Click(window.ListCell(0, 2)); });
    EXPECT_EQ(box.strText, QStringLiteral("Are you sure you wish to delete this book?"));
    EXPECT_EQ(box.icon, QMessageBox::Question);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    // The rows on the screen and the window's own list of books are checked separately, since a
    // deletion has to keep the two in step.
    EXPECT_EQ(window.Dlg().GetList().GetItemCount(), 2);
    EXPECT_EQ(window.Dlg().GetSavedBooks().size(), 2u);
}

// The file follows the deletion at once, not only at exit: a crash after it does not bring the book back.
TEST_F(SavedListTest, DeleteYesRemovesRowAndBookAndTheFileFollows)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    const SeenBox box = window.Answering(PressKey(Qt::Key_Y), [&] { window.Click(window.ListCell(0, 2)); });
    // Without the question no book was deleted, and the checks below would only report
    // consequences.
    ASSERT_TRUE(box.bSeen);
    ASSERT_EQ(dlg.GetList().GetItemCount(), 1);
    EXPECT_EQ(dlg.GetList().GetItemText(0, 0), kCalculus);
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { kCalculus });
    // Polls the file, so the write may still be under way when the click returns. The whole
    // encoded content is compared, which a half-written file would not match.
    EXPECT_TRUE(
        WaitUntil([&] { return ReadFile(m_folder / "MyList.arc") == EncodeSavedList({ kCalculus }); }));

    // The exit must leave the same content behind: Calculus alone, with the deleted book not
    // written back.
    window.Answering(ClickButton(QMessageBox::Yes), [&] { dlg.close(); });
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList({ kCalculus }));
}

TEST_F(SavedListTest, ClickOnThePartlyVisibleRemoveCellLeavesTheColumnsWhereTheyWere)
{
    WindowHarness window(Unreachable());
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    // Remove reaches far past the list's right edge; Compare Prices lies left of it.
    const QPoint ptRemove = window.ListCell(0, 2);
    // Both points are taken before the first click, where the user sees the cells. A position
    // worked out afterwards could follow columns that had moved and hide the very shift this test
    // looks for.
    const QPoint ptOpen = window.ListCell(1, 1);
    const SeenBox question = window.Answering(PressKey(Qt::Key_N), [&] { window.Click(ptRemove); });
    ASSERT_EQ(question.strText, QStringLiteral("Are you sure you wish to delete this book?"));
    EXPECT_FALSE(ColumnsMoveAfterAClick(dlg.GetList()));
    EXPECT_EQ(dlg.GetList().horizontalScrollBar()->value(), 0);

    // The next click where Compare Prices was shown opens the book; it asks nothing about deleting.
    const SeenBox next = window.Answering(PressKey(Qt::Key_Escape), [&] { window.Click(ptOpen); });
    // The text of the box tells which cell was hit: the failed connection belongs to Compare
    // Prices, the deletion question to Remove. Escape closes either of them.
    EXPECT_EQ(next.strText, QStringLiteral("Can't connect to the server"));
    EXPECT_EQ(dlg.GetSelectedRowText(), kCalculus);
    EXPECT_EQ(dlg.GetSavedBooks().size(), 2u);
}

TEST_F(SavedListTest, DoubleClickOnRemoveDeletesOneBook)
{
    WindowHarness window;
    window.ClickControl(IDC_SAVED_TAB);
    // Yes takes the first book away; the second press must not ask about the one that moved up.
    BoxCounter questions(Qt::Key_Y);
    // Row 0 is gone after the first press, and Calculus now lies under the pointer. If the second
    // press counted as a new click, the counter would answer Y again and the list would end up
    // empty instead of holding one book.
    window.DoubleClick(window.ListCell(0, 2));
    EXPECT_EQ(questions.Count(), 1);
    EXPECT_EQ(window.Dlg().GetSavedBooks(), std::vector<std::string> { kCalculus });
}

TEST_F(WindowTest, DoubleClickOnATabChangesTheViewOnce)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    CBitmapCtrl& view = dlg.GetInfoView();
    // Each click on the tab builds the page anew from its top: a second one would undo the scrolling
    // done between the two presses.
    window.DoubleClick(window.ControlRect(IDC_INFO_TAB).center(), [&] {
        // The lambda runs between the two presses. A failing ASSERT inside it leaves only the
        // lambda, and the checks after the double click still run.
        ASSERT_TRUE(view.isVisible());
        view.OnVScroll(CBitmapCtrl::SB_PAGEDOWN, 0, view.GetScrollBarCtrl(Qt::Vertical));
    });
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewInformation);
    // Zero here would mean that the second press had built the page again.
    EXPECT_GT(view.GetScrollY(), 0);
}

TEST_F(WindowTest, DamagedListFileShowsWhatCouldBeRead)
{
    // Three books announced, one present: the other two come up empty.
    std::string bytes = EncodeSavedList({ kAlgebra });
    // The first byte of the encoded list carries the count. It goes from 1 to 3 while the rest
    // still describes one book, so the reader runs out of data after the first.
    bytes[0] = 3;
    WriteFile(m_folder / "MyList.arc", bytes);
    WindowHarness window;
    // The bytes nobody could read are kept before anything writes the list.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "MyList.arc"));
    // The copy must match byte for byte, including the wrong count, so that nothing of the damaged
    // file is lost when the list is saved again.
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc.damaged"), bytes);
    window.ClickControl(IDC_SAVED_TAB);
    ASSERT_EQ(window.Dlg().GetList().GetItemCount(), 3);
    EXPECT_EQ(window.Dlg().GetList().GetItemText(0, 0), kAlgebra);
    EXPECT_EQ(window.Dlg().GetList().GetItemText(2, 0), "");
    // An empty row names no book: opening it does nothing.
    window.Click(window.ListCell(2, 1));
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewSavedList);
}

TEST_F(WindowTest, InformationPageShowsThePictureFromTheTopEachTime)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_INFO_TAB);
    CBitmapCtrl& view = dlg.GetInfoView();
    ASSERT_TRUE(view.isVisible());
    EXPECT_EQ(view.geometry(), QRect(0, 64, 953, 601 - 64));
    // The range ends at the last row, not at the height: 1300 rows are numbered 0 to 1299.
    EXPECT_EQ(view.GetScrollBarState(Qt::Vertical).nMax, 1300 - 1);
    EXPECT_EQ(view.m_rcLink, RectFromEdges(239, 110, 475, 134));

    view.OnVScroll(CBitmapCtrl::SB_PAGEDOWN, 0, view.GetScrollBarCtrl(Qt::Vertical));
    ASSERT_GT(view.GetScrollY(), 0);
    // The tab is already active; clicking it again still builds the page anew, which is what takes
    // it back to the top.
    window.ClickControl(IDC_INFO_TAB);
    EXPECT_EQ(view.GetScrollY(), 0);
    // The bar holds a position of its own. If only the picture went back to the top, the bar would
    // no longer show where the page stands.
    EXPECT_EQ(view.GetScrollBarCtrl(Qt::Vertical)->value(), 0);

    // Any other tab takes the page away.
    window.ClickControl(IDC_SEARCH_TAB);
    EXPECT_FALSE(view.isVisible());
}

TEST_F(WindowTest, InformationLinkWritesToTheSupportAddressAndCursorIsArrowAfterRebuild)
{
    ServiceSettings settings;
    settings.supportMail = "help@school.example";
    WindowHarness window(settings);
    CFolioquestDlg& dlg = window.Dlg();
    // Has to exist before the click, so that the opened address lands in its list.
    UrlRecorder urls;
    window.ClickControl(IDC_INFO_TAB);
    CBitmapCtrl& view = dlg.GetInfoView();
    // In the picture's own coordinates (300, 120) lies inside the link's rectangle, which runs
    // from 239 to 475 across and from 110 to 134 down. The page has just been built and stands at
    // its top, so no scroll offset comes in; mapTo() then gives the point in the window's
    // coordinates.
    const QPoint ptLink = view.mapTo(&dlg, view.contentsRect().topLeft() + QPoint(300, 120));

    QTest::mouseMove(window.Window(), ptLink);
    QCoreApplication::processEvents();
    // Asks only for a cursor other than the arrow, so the shape used over the link may change
    // without breaking the test.
    EXPECT_NE(view.cursor().shape(), Qt::ArrowCursor);
    window.Click(ptLink);
    ASSERT_EQ(urls.m_arrOpened.size(), 1u);
    EXPECT_EQ(urls.m_arrOpened[0], QUrl(QStringLiteral("mailto:help@school.example")));

    // Rebuilt while the pointer was last on the link: away from it the cursor is the arrow again.
    window.ClickControl(IDC_INFO_TAB);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(window.Window(), view.mapTo(&dlg, QPoint(600, 400)));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);

    // Below the address (where the large layout's rectangle would be) nothing opens.
    window.Click(view.mapTo(&dlg, view.contentsRect().topLeft() + QPoint(300, 140)));
    EXPECT_EQ(urls.m_arrOpened.size(), 1u);
}

class ExitTest : public WindowTest
{
protected:
    // Besides the list, the folder gets the three working files that an exit removes. Their
    // content does not matter; the tests look only at whether they are still there.
    void SetUp() override
    {
        WriteFile(m_folder / "MyList.arc", EncodeSavedList({ kAlgebra }));
        for (const char* pszFile : { "search.xml", "descr.xml", "bookicon.jpg" })
            WriteFile(m_folder / pszFile, "left over");
    }
    bool Exists(const char* pszFile) const { return std::filesystem::exists(m_folder / pszFile); }
};

TEST_F(ExitTest, NoOnTheQuestionChangesNothing)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    // The close button and Escape must lead to the same question. Both are tried in one window,
    // which also shows that a No leaves the window ready to ask again.
    for (const auto& ask :
        std::vector<std::function<void()>> { [&] { dlg.close(); }, [&] { window.Key(Qt::Key_Escape); } }) {
        const SeenBox box = window.Answering(PressKey(Qt::Key_N), ask);
        EXPECT_EQ(box.strText, QStringLiteral("Are you sure you wish to exit?"));
        EXPECT_EQ(box.icon, QMessageBox::Question);
        EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSavedList);
        EXPECT_EQ(dlg.GetList().GetItemCount(), 1);
        EXPECT_TRUE(Exists("search.xml") && Exists("descr.xml") && Exists("bookicon.jpg"));
    }
}

TEST_F(ExitTest, EscapeAndYesCleansUpAndSavesTheList)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    // Y answers Yes.
    const SeenBox box = window.Answering(PressKey(Qt::Key_Y), [&] { window.Key(Qt::Key_Escape); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(Exists("search.xml") || Exists("descr.xml") || Exists("bookicon.jpg"));
    // The exit hides the window but does not destroy it, so its list can still be asked. An exit
    // has to leave no pictures in it.
    EXPECT_EQ(dlg.GetList().GetPictureCount(), 0);
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList({ kAlgebra }));
}

TEST_F(ExitTest, FailedSaveIsReportedAndLeavesWhatStandsThere)
{
    std::filesystem::remove(m_folder / "MyList.arc");
    // A directory under the list's name makes the save fail without depending on file permissions,
    // which would not stop a test run as root. The file inside it shows at the end that the
    // directory was neither replaced nor emptied.
    std::filesystem::create_directory(m_folder / "MyList.arc");
    WriteFile(m_folder / "MyList.arc" / "inside", "kept");
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();

    // Two boxes follow each other within one close(): first the question, then the error.
    // Answering() takes care of the question. The second answerer is created by a zero timer that
    // fires in the question's own event loop, and it is given Critical because the question may
    // still be open at that moment.
    std::optional<BoxAnswerer> error;
    const SeenBox question = window.Answering(PressKey(Qt::Key_Y), [&] {
        // The error box comes up while the question's answer is being carried out.
        QTimer::singleShot(0, [&] { error.emplace(PressKey(Qt::Key_Return), QMessageBox::Critical); });
        dlg.close();
    });
    ASSERT_TRUE(question.bSeen);
    // The optional stays empty if the timer never fired, so it is tested before Seen() is called
    // on it.
    ASSERT_TRUE(error && error->Seen().bSeen);
    EXPECT_EQ(error->Seen().icon, QMessageBox::Critical);
    EXPECT_FALSE(error->Seen().strText.isEmpty());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc" / "inside"), "kept");
}

TEST_F(ExitTest, StopSignalSavesWithoutAsking)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    // While this object is in place, SIGTERM does not kill the process but arrives as the
    // requested signal, which runs EndSession() on the window. It must therefore be created and
    // connected before anything raises the signal.
    CShutdownSignals stopSignals;
    QObject::connect(&stopSignals, &CShutdownSignals::requested, &dlg, &CFolioquestDlg::EndSession);
    window.ClickControl(IDC_SAVED_TAB);
    // The only book is deleted first, so that the file must end up as an empty list and cannot
    // pass with the content SetUp() wrote.
    window.Answering(PressKey(Qt::Key_Y), [&] { window.Click(window.ListCell(0, 2)); });
    ASSERT_TRUE(dlg.GetSavedBooks().empty());

    // A question left open is answered No by the end of the session.
    BoxAnswerer raiser([](QMessageBox&) { std::raise(SIGTERM); });
    // Escape brings up the exit question. The answerer presses no button and raises SIGTERM
    // instead, so the box can go away only if the end of the session closes it.
    window.Key(Qt::Key_Escape);
    EXPECT_TRUE(raiser.Seen().bSeen);
    // The window may close a little after the box does, hence the wait.
    EXPECT_TRUE(WaitUntil([&] { return !dlg.isVisible(); }));
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList({}));
    EXPECT_FALSE(Exists("search.xml"));
}

TEST_F(ExitTest, StopSignalWhileAFailedSaveIsReportedEndsTheProgram)
{
    std::filesystem::remove(m_folder / "MyList.arc");
    std::filesystem::create_directory(m_folder / "MyList.arc");
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    CShutdownSignals stopSignals;
    QObject::connect(&stopSignals, &CShutdownSignals::requested, &dlg, &CFolioquestDlg::EndSession);

    // The stop comes while the failure is on the screen; nobody answers the box after that.
    std::optional<BoxAnswerer> error;
    // A guard against hanging: if the stop signal does not close the box, the timer rejects it
    // after 8 seconds and the test fails with a message instead of waiting forever.
    bool bRescued = false;
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&] {
        // The main window is a dialog too. It is left out, so that the guard rejects only a box
        // standing over it and does not end the window itself.
        if (auto* pModal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            pModal && pModal != &dlg) {
            bRescued = true;
            pModal->reject();
        }
    });
    rescue.start(8000);
    // A save that fails when no one can answer a box would have to speak through stderr, so the
    // whole exit runs under the capture.
    testing::internal::CaptureStderr();
    window.Answering(PressKey(Qt::Key_Y), [&] {
        QTimer::singleShot(
            0, [&] { error.emplace([](QMessageBox&) { std::raise(SIGTERM); }, QMessageBox::Critical); });
        dlg.close();
    });
    // Fetched before the first ASSERT, because this call also ends the capture: a test that
    // returned earlier would leave stderr redirected for the tests after it.
    const std::string strErrors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(error && error->Seen().bSeen);
    EXPECT_FALSE(bRescued) << "the box stayed up after the stop signal";
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(strErrors.find("not written"), std::string::npos) << "no second save was tried";

    // The handlers are gone: a second stop signal would end the process at once.
    for (int nSignal : { SIGTERM, SIGINT, SIGHUP }) {
        // With a null new action sigaction() only reads the present one. stopSignals is still
        // alive here, so the default handlers must have come back with the first stop signal and
        // not through its destructor.
        struct sigaction current = {};
        ::sigaction(nSignal, nullptr, &current);
        EXPECT_EQ(current.sa_handler, SIG_DFL) << nSignal;
    }
}

} // namespace

TEST_F(WindowTest, ExportMyListFromTheContextMenuWritesTheChosenFile)
{
    WorkingFolder folder;
    WriteFile(folder / "MyList.arc", EncodeSavedList({ kAlgebra, kCalculus }));
    WindowHarness window(Unreachable());
    const std::string strTarget = (folder / "chosen.csv").string();

    // The user picks the item in the menu, then names the file in the dialog and presses Enter.
    bool bMenu = false;
    bool bDialog = false;
    QString strTold;
    // One timer walks through three windows: the menu, the file dialog and the closing message. It
    // keeps firing inside their own event loops, which is why it can act while each of them is
    // open. bMenu, bDialog and strTold record what has been dealt with, so that each is handled
    // once.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); pMenu && !bMenu) {
            // Set before the key is queued: the next tick comes 5 ms later and could find the menu
            // still open, and would press E a second time. E is the mnemonic of the Export item.
            bMenu = true;
            QStringList texts;
            for (QAction* pAction : pMenu->actions())
                texts << pAction->text();
            EXPECT_TRUE(texts.contains(QStringLiteral("&Export My List\u2026")))
                << texts.join(QLatin1Char('|')).toStdString();
            // From the event loop, not from this timer: the dialog it opens runs its own loop meanwhile.
            QMetaObject::invokeMethod(
                pMenu, [pMenu] { QTest::keyClick(pMenu, Qt::Key_E); }, Qt::QueuedConnection);
        } else if (auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                   pDialog && !bDialog) {
            bDialog = true;
            EXPECT_EQ(pDialog->acceptMode(), QFileDialog::AcceptSave);
            // fileNameEdit is the object name of the name box in Qt's own file dialog. A native
            // dialog has no such widget, so the test relies on Qt's.
            auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(pName, nullptr);
            pName->setText(QString::fromStdString(strTarget));
            QMetaObject::invokeMethod(
                pName, [pName] { QTest::keyClick(pName, Qt::Key_Return); }, Qt::QueuedConnection);
        } else if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                   pBox && strTold.isEmpty()) {
            // The text also serves as the flag for this step: once it is filled, the box is not
            // answered again.
            strTold = pBox->text();
            QMetaObject::invokeMethod(
                pBox, [pBox] { QTest::keyClick(pBox, Qt::Key_Return); }, Qt::QueuedConnection);
        }
    });
    poll.start();
    QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, QPoint(150, 30));
    // Waits for both signs of success, since the file exists before the message about it has been
    // shown and read.
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(strTarget) && !strTold.isEmpty(); }));
    poll.stop();
    EXPECT_TRUE(bMenu);
    EXPECT_TRUE(bDialog);
    // The student hears where the list went.
    EXPECT_EQ(strTold,
        QStringLiteral("Wrote 2 books of My List to \"%1\".").arg(QString::fromStdString(strTarget)));
    // Lines end in CR LF. No prices are known for either book, so each row has its first four
    // columns filled and six empty ones after them, ten in all as in the header.
    const std::string strCsv = ReadFile(strTarget);
    EXPECT_EQ(strCsv,
        "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest\r\n"
        "Linear Algebra,An Author,2001,9780980232776,,,,,,\r\n"
        "Calculus,An Author,2001,9781285740621,,,,,,\r\n");
}

// What the menu's export writes goes through the one check of the command line's: the window's own list
// and price memory, reached by name or through a link, and a named pipe are refused with the reason, and
// left as they were; a link to a file of the student's leads there and stays.
TEST_F(WindowTest, ExportMyListWritesOnlyOverAFileOfItsOwn)
{
    WorkingFolder folder;
    TempDir elsewhere;
    const std::string strList = EncodeSavedList({ kAlgebra, kCalculus });
    WriteFile(folder / "MyList.arc", strList);
    WindowHarness window(Unreachable());
    CFolioquestDlg& dlg = window.Dlg();
    std::filesystem::create_symlink(folder / "MyList.arc", elsewhere / "link.csv");
    // Opening a pipe for writing blocks until someone reads from it. Nobody does here, so a
    // refusal that came only after the opening would hang the test.
    ASSERT_EQ(mkfifo((elsewhere / "pipe.csv").c_str(), 0600), 0);
    const struct
    {
        std::filesystem::path target;
        // Only the start of the reason; the message may go on after it.
        std::string why;
    } cases[] = {
        { folder / "MyList.arc", "it is the saved list" },
        { elsewhere / "link.csv", "it leads to the saved list" },
        { folder / "prices.sqlite", "it is the price memory" },
        { elsewhere / "pipe.csv", "it is a named pipe, not a file" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.target.string());
        // ExportList() returns nothing on success and the reason as text on failure.
        const std::optional<std::string> failure = dlg.ExportList(test.target.string());
        ASSERT_TRUE(failure);
        // rfind() with position 0 looks only at the very start, so the result is 0 when the
        // message begins with this text and npos otherwise.
        EXPECT_EQ(failure->rfind("Cannot write \"" + test.target.string() + "\": " + test.why, 0), 0u)
            << *failure;
    }
    // Checked after all four attempts: the list keeps its bytes, and the link and the pipe are
    // still what they were, not replaced by a plain file.
    EXPECT_EQ(ReadFile(folder / "MyList.arc"), strList);
    EXPECT_TRUE(std::filesystem::is_symlink(elsewhere / "link.csv"));
    EXPECT_TRUE(std::filesystem::is_fifo(elsewhere / "pipe.csv"));

    WriteFile(elsewhere / "mine.csv", "an older export");
    // The reverse of the refused link: this one stands in the window's folder and leads to a file
    // outside it. What counts is where a link leads, not that it is one.
    std::filesystem::create_symlink(elsewhere / "mine.csv", folder / "to-mine.csv");
    EXPECT_EQ(dlg.ExportList((folder / "to-mine.csv").string()), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "to-mine.csv"));
    // The older text is gone from the file behind the link, while the link itself has not been
    // replaced.
    EXPECT_NE(ReadFile(elsewhere / "mine.csv").find("Linear Algebra,An Author,2001,9780980232776"),
        std::string::npos);
}
