// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A student's term against the book server over the fixture catalogue: a scanned ISBN opens its book, the
// offers that do not count are dimmed and said so, My List shows the term's total, and a booklist lands in
// My List in one step with a summary of what was not found.
#include "ServerHarness.h"
#include "TestData.h"
#include "WindowHarness.h"
#include "app/booklist/BooklistImporter.h"
#include "app/plan/PlanPart.h"
#include "app/term/TermTotalLine.h"
#include "service/SavedList.h"

#include <QAccessible>
#include <QProgressDialog>

using namespace folioquest;

namespace {

std::string TermCatalogueRow(
    const std::string& title, const std::string& author, const std::string& date, const std::string& isbn)
{
    return title + "\nBy: " + author + "\nPublish Date: " + date + "\nISBN: " + isbn + "\n";
}

const std::string kAwkwardRow
    = TermCatalogueRow("Q&A <Special> \"Quotes\"", "Brian O'Brien", "1999", fixture::kAwkwardIsbn);
const std::string kTopologyRow = TermCatalogueRow("Topology", "James R. Munkres", "2000", "9780131816299");
const std::string kCRow = TermCatalogueRow(
    "The C Programming Language", "Brian W. Kernighan, Dennis M. Ritchie", "1988", "9780131103627");
const std::string kAlgorithmsRow
    = TermCatalogueRow("Algorithm Design", "Jon Kleinberg, \xC3\x89va Tardos", "2005", "9780321295354");
const std::string kGodelRow = TermCatalogueRow("G\xC3\xB6"
                                               "del, Escher, Bach",
    "Douglas R. Hofstadter", "1979", fixture::kGodelIsbn);

// What a screen reader hears of a cell of the list: its name and its description.
QString CellDescription(CListCtrlEx& list, int nRow, int nCol)
{
    QAccessibleInterface* pTable = QAccessible::queryAccessibleInterface(&list);
    QAccessibleInterface* pCell
        = pTable && pTable->tableInterface() ? pTable->tableInterface()->cellAt(nRow, nCol) : nullptr;
    return pCell ? pCell->text(QAccessible::Description) : QStringLiteral("(no cell)");
}

class TermTest : public ::testing::Test
{
protected:
    WorkingFolder m_folder;
    CServerHarness m_server;
};

} // namespace

TEST_F(TermTest, AScannedIsbnOpensItsBookAndABadCheckDigitSaysSo)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // The EAN-13 of the book with a 5-digit price add-on, as a scanner types it, then Enter.
    window.Search("978000000000251999");
    ASSERT_TRUE(WaitUntil(
        [&] { return dlg.GetViewMode() == CFolioquestDlg::ViewBookDetails && !dlg.IsDownloading(); }));
    EXPECT_EQ(dlg.GetSelectedRowText(), kAwkwardRow);
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { kAwkwardRow }) << "opened, so saved";
    EXPECT_EQ(window.ListTexts(0), (std::vector<std::string> { "North Books", "South & Sons <Books>" }));

    // Back shows the search it came from, and opens nothing by itself.
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { kAwkwardRow });

    // An ISBN the service does not know: its search results, as any search shows them.
    window.ClickControl(IDC_SEARCH_TAB);
    window.Search("978-0-00-000009-5");
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_TRUE(dlg.GetList().IsMessageRow(0));

    // A misread digit: said, and nothing asked of the service.
    window.ClickControl(IDC_SEARCH_TAB);
    const std::size_t nSearches = m_server.Answered("/api_search_book.php");
    const SeenBox box
        = window.Answering(ClickButton(QMessageBox::Ok), [&] { window.Search("9780000000003"); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.strText.contains(QStringLiteral("check digit is wrong"))) << box.strText.toStdString();
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    EXPECT_EQ(m_server.Answered("/api_search_book.php"), nSearches);
}

TEST_F(TermTest, OffersThatDoNotCountAreDimmedAndSaidSo)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search(fixture::kAwkwardIsbn);
    ASSERT_TRUE(WaitUntil(
        [&] { return dlg.GetViewMode() == CFolioquestDlg::ViewBookDetails && !dlg.IsDownloading(); }));
    CListCtrlEx& list = dlg.GetList();
    ASSERT_EQ(window.ListTexts(1), (std::vector<std::string> { "$3.00 ()", "$12.50 (Used)" }));
    // The offer that names no condition may be a rental: shown, dimmed, and not counted.
    EXPECT_EQ(list.GetItemDimReason(0), "Not counted: no condition given");
    EXPECT_EQ(list.GetItemDimReason(1), "");
    EXPECT_EQ(CellDescription(list, 0, 1), QStringLiteral("Not counted: no condition given"));
    EXPECT_EQ(CellDescription(list, 1, 1), QString());

    // Counting every condition, nothing is dimmed any more; leaving the store out dims it again.
    dlg.ApplyPriceRules(PriceRules { true, true, true, {} });
    EXPECT_EQ(list.GetItemDimReason(0), "");
    dlg.ApplyPriceRules(PriceRules { true, true, true, { "North Books" } });
    EXPECT_EQ(list.GetItemDimReason(0), "Not counted: a store left out");

    dlg.ShowSavedList();
    EXPECT_EQ(list.GetItemNote(0).rfind("$12.50 used at South & Sons <Books>", 0), 0u) << list.GetItemNote(0);
}

TEST_F(TermTest, MyListShowsTheTermsTotal)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // A used book, one only rented out, and one new; a fourth saved but never opened.
    for (const std::string& isbn :
        { fixture::kAwkwardIsbn, fixture::kGodelIsbn, std::string("9780321295354") }) {
        window.ClickControl(IDC_SEARCH_TAB);
        window.Search(isbn);
        ASSERT_TRUE(WaitUntil(
            [&] { return dlg.GetViewMode() == CFolioquestDlg::ViewBookDetails && !dlg.IsDownloading(); }));
    }
    ASSERT_TRUE(dlg.AddBooklist("9780131816299", [](const std::string&, bool) {}));
    ASSERT_TRUE(WaitUntil([&] { return dlg.GetSavedBooks().size() == 4; }));

    window.ClickControl(IDC_SAVED_TAB);
    CTermTotalLine& total = dlg.GetTermTotal();
    EXPECT_TRUE(total.isVisible());
    EXPECT_EQ(total.text(),
        QStringLiteral(
            "4 books; lowest new or used prices total $92.50; 1 without a new or used price; 1 never "
            "opened, so its price is not known"));
    // Screen readers read the total itself.
    QAccessibleInterface* pLabel = QAccessible::queryAccessibleInterface(&total);
    ASSERT_TRUE(pLabel);
    EXPECT_EQ(pLabel->text(QAccessible::Name), total.text());
    // Under the list, inside the window.
    EXPECT_GT(total.geometry().top(), dlg.GetList().geometry().bottom());
    EXPECT_LE(total.geometry().bottom(), dlg.height());

    // Counting rentals too, the rented book counts; removing a book takes it out of the total.
    dlg.ApplyPriceRules(PriceRules { true, true, true, {} });
    EXPECT_EQ(total.text(),
        QStringLiteral(
            "4 books; lowest new, used or rental prices total $92.99; 1 never opened, so its price "
            "is not known"));
    window.Answering(ClickButton(QMessageBox::Yes), [&] { window.Click(window.ListCell(3, 2)); });
    // The purchase plan is made meanwhile; of these books (one store's terms known) it keeps the sum.
    ASSERT_TRUE(WaitUntil([&] { return !dlg.GetPlan().IsMaking(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(total.text().toStdString(), "3 books; lowest new, used or rental prices total $92.99");
    window.ClickControl(IDC_SEARCH_TAB);
    EXPECT_FALSE(total.isVisible());
}

TEST_F(TermTest, ABooklistLandsInMyListInOneStepWithASummary)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search(fixture::kAwkwardIsbn);
    ASSERT_TRUE(WaitUntil(
        [&] { return dlg.GetViewMode() == CFolioquestDlg::ViewBookDetails && !dlg.IsDownloading(); }));
    dlg.ShowSavedList();

    const std::string strBooklist = ReadFile(TestDataPath("service", "booklist.txt"))
        + "Saved already: " + fixture::kAwkwardIsbn + "\n";
    const std::size_t nSearches = m_server.Answered("/api_search_book.php");
    dlg.GetImporter().SetProgressDelay(std::chrono::milliseconds(0));
    std::optional<std::string> summary;
    bool bComplete = false;
    ASSERT_TRUE(dlg.AddBooklist(strBooklist, [&](const std::string& strSummary, bool bAll) {
        summary = strSummary;
        bComplete = bAll;
    }));
    EXPECT_FALSE(dlg.AddBooklist(strBooklist)) << "one booklist at a time";
    QProgressDialog* pProgress = dlg.GetImporter().ProgressDialog();
    ASSERT_TRUE(pProgress);
    EXPECT_TRUE(pProgress->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return summary.has_value(); }));
    EXPECT_TRUE(bComplete);
    EXPECT_EQ(*summary,
        "Added 4 books to My List.\n"
        "1 book was in My List already.\n"
        "1 ISBN was listed again and looked up once.\n"
        "Not added:\n"
        "Line 7: 978-0-13-181629-8 has a wrong check digit\n"
        "Line 9: 9780000000095 is not known to the book service\n");
    const std::vector<std::string> arrExpected { kAwkwardRow, kTopologyRow, kCRow, kAlgorithmsRow,
        kGodelRow };
    EXPECT_EQ(dlg.GetSavedBooks(), arrExpected);
    // One request per new ISBN; the saved list's view shows them; the file follows.
    EXPECT_EQ(m_server.Answered("/api_search_book.php"), nSearches + 5);
    EXPECT_EQ(window.ListTexts(), arrExpected);
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(m_folder / "MyList.arc") == EncodeSavedList(arrExpected); }));

    // Our own export, imported into an empty list, gives the same list back.
    const auto csv = m_folder / "term.csv";
    ASSERT_EQ(dlg.ExportList(csv.string()), std::nullopt);
    WorkingFolder other;
    WindowHarness fresh(m_server.Settings());
    summary.reset();
    ASSERT_TRUE(fresh.Dlg().AddBooklist(
        ReadFile(csv), [&](const std::string& strSummary, bool) { summary = strSummary; }));
    ASSERT_TRUE(WaitUntil([&] { return summary.has_value(); }));
    EXPECT_EQ(fresh.Dlg().GetSavedBooks(), arrExpected) << *summary;
}

TEST_F(TermTest, ABooklistFromTheMenuShowsItsSummaryInABox)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // The box that comes at the end of the lookups.
    BoxAnswerer answerer(ClickButton(QMessageBox::Ok), QMessageBox::Information);
    ASSERT_TRUE(dlg.AddBooklist("0-13-181629-2\n0-13-181629-3\n"));
    ASSERT_TRUE(WaitUntil([&] { return answerer.Seen().bSeen; }));
    EXPECT_EQ(answerer.Seen().strText,
        QStringLiteral(
            "Added 1 book to My List.\nNot added:\nLine 2: 0-13-181629-3 has a wrong check digit"));
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { kTopologyRow });
}

TEST_F(TermTest, CancellingABooklistKeepsWhatWasFound)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    std::optional<std::string> summary;
    bool bComplete = true;
    dlg.GetImporter().SetProgressDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(dlg.AddBooklist(
        ReadFile(TestDataPath("service", "booklist.txt")), [&](const std::string& strSummary, bool bAll) {
            summary = strSummary;
            bComplete = bAll;
        }));
    // Cancel as the user does, while the first lookups are under way.
    QProgressDialog* pProgress = dlg.GetImporter().ProgressDialog();
    ASSERT_TRUE(pProgress);
    QPushButton* pCancel = pProgress->findChild<QPushButton*>();
    ASSERT_TRUE(pCancel);
    QTest::mouseClick(pCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return summary.has_value(); }));
    EXPECT_FALSE(bComplete);
    EXPECT_NE(summary->find("Stopped after "), std::string::npos) << *summary;
    // What was found before the cancel is kept, in booklist order.
    const std::vector<std::string> arrFound { kTopologyRow, kCRow, kAlgorithmsRow, kGodelRow };
    const std::vector<std::string>& arrSaved = dlg.GetSavedBooks();
    ASSERT_LE(arrSaved.size(), arrFound.size());
    EXPECT_TRUE(std::equal(arrSaved.begin(), arrSaved.end(), arrFound.begin()));
}
