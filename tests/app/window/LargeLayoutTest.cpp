// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a screen of 120 DPI: the large layout's sizes, fonts, lists and information page.
#include "WindowHarness.h"

#include "app/window/DialogLayout.h"
#include "controls/BitmapCtrl.h"
#include "service/SavedList.h"

#include <QFontMetrics>

using namespace folioquest;

namespace {

// Opens the main window through the harness at 120 DPI and compares control geometry, font height,
// list contents and scroll ranges with fixed pixel values. The tests reach the saved list and the
// information page by clicking their tabs first. Each test gets its own fixture, whose folder
// exists before the window opens and outlasts it.
class LargeLayoutTest : public ::testing::Test
{
protected:
    WorkingFolder m_folder;
};

TEST_F(LargeLayoutTest, WindowTakesTheLargeLayout)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    // The pixel values below hold only at this DPI, so the test stops here on any other.
    ASSERT_EQ(dlg.logicalDpiY(), 120);
    EXPECT_EQ(dlg.size(), QSize(1111, 740));
    EXPECT_EQ(dlg.GetLayoutScale(), 125);
    const DialogBaseUnits units = BaseUnitsForDpi(120);
    EXPECT_EQ(window.ControlRect(IDC_SEARCH_TAB), MapDialogRect(QRect(204, 4, 62, 33), units));
    EXPECT_EQ(window.ControlRect(IDC_SEARCH_BUTTON).size(), QSize(228, 44));
    const int nEditHeight = QFontMetrics(dlg.GetDlgItem(IDC_KEYWORDS)->font()).height();
    EXPECT_LE(nEditHeight, 30);
    EXPECT_GT(nEditHeight, 24);
}

TEST_F(LargeLayoutTest, SavedListUsesTheLargeRectangle)
{
    // Written before the window is created, so the file is already there whenever the list is
    // loaded.
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ BookRowText("Calculus", "9781285740621") }));
    WindowHarness window;
    window.ClickControl(IDC_SAVED_TAB);
    EXPECT_EQ(window.Dlg().GetList().geometry(), RectFromEdges(18, 104, 1086, 711));
    EXPECT_EQ(window.Dlg().GetList().GetItemCount(), 1);
}

TEST_F(LargeLayoutTest, InformationPageIsScaledWithItsLinkBelowTheBand)
{
    WindowHarness window;
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_INFO_TAB);
    CBitmapCtrl& view = dlg.GetInfoView();
    // The view fills the window below y = 84, which leaves 740 - 84 = 656 pixels of height.
    EXPECT_EQ(view.geometry(), RectFromEdges(0, 84, 1111, 740));
    // The maximum is the last position counted from zero, so 1513 gives 1512.
    EXPECT_EQ(view.GetScrollBarState(Qt::Vertical).nMax, 1513 - 1);
    EXPECT_EQ(view.m_rcLink, RectFromEdges(279, 134, 556, 149));
    // 1086 pixels wide fits beside the vertical bar.
    EXPECT_FALSE(view.GetScrollBarState(Qt::Horizontal).bVisible);
}

} // namespace
