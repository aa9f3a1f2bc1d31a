// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Books of the results saved as they are opened, and a book opened from My List that goes back to it.
#include "requests/RequestsFixture.h"
#include "service/SavedList.h"

using namespace folioquest;

namespace {

// A book opened from My List goes back to My List, in a fresh run too: no search is asked for, and the
// highlighted tab is the view's.
TEST_F(RequestsTest, BackFromABookOfMyListReturnsToMyListWithItsRowCurrent)
{
    WriteFile(m_folder / "MyList.arc",
        EncodeSavedList({ Row({ "Kept Book", "9780000000301" }), Row({ "Other Book", "9780000000318" }) }));
    for (const bool bSearchedBefore : { false, true }) {
        SCOPED_TRACE(bSearchedBefore);
        WindowHarness window(m_server.Settings());
        CFolioquestDlg& dlg = window.Dlg();
        if (bSearchedBefore)
            SearchFor(window, "alg");
        const std::size_t nSearches = Searches().size();
        window.ClickControl(IDC_SAVED_TAB);
        const int nRow = bSearchedBefore ? 0 : 1;
        window.Click(window.ListCell(nRow, 1));
        ASSERT_TRUE(window.WaitForDownloads());
        ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);

        window.ClickControl(IDC_BACK);
        ASSERT_TRUE(window.WaitForDownloads());
        EXPECT_EQ(Searches().size(), nSearches);
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSavedList);
        EXPECT_EQ(dlg.GetList().GetItemCount(), 2);
        EXPECT_EQ(dlg.GetList().GetCurrentRow(), nRow);
        EXPECT_TRUE(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_SAVED_TAB)).IsSelected());
        EXPECT_FALSE(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_SEARCH_TAB)).IsSelected());
    }
}

TEST_F(RequestsTest, ResultsRowIsSavedOnceAndOpenedEveryTime)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    const Entry entry = PageEntry("alg", 1, 2);
    // A click anywhere on the row opens it, its text as well as its picture.
    for (int nCol : { 0, 1 }) {
        SCOPED_TRACE(nCol);
        window.Click(window.ListCell(1, nCol));
        ASSERT_TRUE(window.WaitForDownloads());
        EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { Row(entry) });
        EXPECT_EQ(dlg.GetSelectedRowText(), Row(entry));
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
        EXPECT_EQ(DetailsRequests().back().Param("ISBN"), entry.isbn);
        window.ClickControl(IDC_BACK);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    EXPECT_EQ(DetailsRequests().size(), 2u);
    EXPECT_EQ(m_server.Requests(kCoverPath).size(), 2u);
}

} // namespace
