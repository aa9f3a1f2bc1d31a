// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The real window against the book server over a catalogue of one work in five editions: each results
// row with its lowest offer, a book's other editions under its offers with their prices, one opened by
// a click, and Back to the book.
#include "EditionsFixture.h"
#include "ServerHarness.h"
#include "TempDir.h"
#include "WindowHarness.h"
#include "app/editions/EditionsBox.h"
#include "app/editions/EditionsFlow.h"

#include <map>

using namespace folioquest;

namespace {

// Runs the window through one visit to a work with several editions and checks what it shows at
// each stop. The fixture builds the catalogue file inside its temporary folder while the server
// member is being initialised, so the folder must stay declared before the server. The test
// gathers the result rows' notes by ISBN, opens one edition, moves to another through the editions
// box and comes back. Notes and box rows are polled for with WaitUntil before they are checked.
class EditionsEndToEndTest : public ::testing::Test
{
protected:
    static std::filesystem::path Catalogue(const TempDir& dir)
    {
        editions::BuildEditionsCatalogue(dir / "editions.sqlite");
        return dir / "editions.sqlite";
    }

    TempDir m_dir;
    WorkingFolder m_folder;
    CServerHarness m_server { {}, false, nullptr, Catalogue(m_dir) };
};

std::string IsbnOfRow(const std::string& row)
{
    // Skips the six characters of the label and takes the 13 of the ISBN; the row must hold the
    // label.
    return row.substr(row.find("ISBN: ") + 6, 13);
}

} // namespace

TEST_F(EditionsEndToEndTest, ResultsShowTheirPricesAndABookItsOtherEditions)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    CListCtrlEx& list = dlg.GetList();
    window.Search("Campbell Biology");
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(list.GetItemCount(), 6);
    // Row 0 has to be a book that gets a note: the e-book's stays empty and would run this wait
    // out.
    ASSERT_TRUE(WaitUntil([&] { return !list.GetItemNote(0).empty(); }));
    std::map<std::string, std::string> notes;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
        notes[IsbnOfRow(list.GetItemText(nRow, 0))] = list.GetItemNote(nRow);
    EXPECT_EQ(notes[editions::kEleventh], "from $80.00 used at South & Sons");
    EXPECT_EQ(notes[editions::kTenth], "from $24.00 used at South & Sons");
    EXPECT_EQ(notes[editions::kTwelfth], "No new or used offer now");
    EXPECT_EQ(notes[editions::kInternational], "from $12.00 new at South & Sons");
    EXPECT_EQ(notes[editions::kEbook], "");
    EXPECT_EQ(notes[editions::kAlone], "from $5.00 used at North Books");
    // One answer serves all six rows, so the prices are not asked for row by row.
    EXPECT_EQ(m_server.AnsweredAtLeast("/api_lowest.php", 1), 1u);

    int nEleventh = 0;
    while (IsbnOfRow(list.GetItemText(nEleventh, 0)) != editions::kEleventh)
        ++nEleventh;
    const std::string strEleventh = list.GetItemText(nEleventh, 0);
    window.Click(window.ListCell(nEleventh, 0));
    ASSERT_TRUE(window.WaitForDownloads());
    CEditionsBox& box = dlg.findChild<CEditionsFlow*>()->Box();
    // Five of the six books found are editions of the work, so the opened one leaves four.
    ASSERT_TRUE(WaitUntil([&] { return box.isVisible() && box.RowCount() == 4; }));
    // The international edition's new copy is the cheapest that counts; the twelfth's rental does not.
    EXPECT_EQ(
        box.Heading().toStdString().rfind("4 other editions, the cheapest $12.00 new, other market 2016", 0),
        0u)
        << box.Heading().toStdString();
    // Stays -1 when no row matches, which stops the test before a row's rectangle is asked for.
    int nTenth = -1;
    for (int nRow = 0; nRow < box.RowCount(); ++nRow)
        if (box.RowText(nRow).startsWith(QStringLiteral("2013 \u00B7 older edition \u00B7 $24.00 used")))
            nTenth = nRow;
    ASSERT_GE(nTenth, 0) << box.RowText(0).toStdString();

    // The row's rectangle is in the box's own coordinates, while the click is given in the
    // dialog's.
    window.Click(box.mapTo(&dlg, box.RowRect(nTenth).center()));
    ASSERT_TRUE(WaitUntil([&] { return IsbnOfRow(dlg.GetSelectedRowText()) == editions::kTenth; }));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts(), (std::vector<std::string> { "South & Sons" }));
    // Still four: the eleventh edition has taken the tenth's place among the others.
    ASSERT_TRUE(WaitUntil([&] { return box.isVisible() && box.RowCount() == 4; }));

    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(WaitUntil([&] { return dlg.GetSelectedRowText() == strEleventh; }));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
}
