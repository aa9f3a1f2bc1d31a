// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The real main window against the book server over the fixture catalogue on an ephemeral loopback port,
// driven as a user drives it: search, pages, a book with its offers and cover, Buy Now, Back, the saved
// list and the exit.
#include "ServerHarness.h"
#include "UrlRecorder.h"
#include "WindowHarness.h"
#include "bookserver/covers/CoverRenderer.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/program/ImportOffersCommand.h"
#include "controls/PictureControl.h"
#include "service/ListExport.h"
#include "service/LocalDate.h"
#include "service/SavedList.h"

#include <chrono>
#include <sstream>

#include <QImage>
#include <set>

using namespace folioquest;

namespace {

// A row as the window shows it for a book of the catalogue.
std::string CatalogueRow(
    const std::string& title, const std::string& author, const std::string& date, const std::string& isbn)
{
    return title + "\nBy: " + author + "\nPublish Date: " + date + "\nISBN: " + isbn + "\n";
}

// The ISBN runs from after the six-character label to the row's closing newline, hence the 7 taken
// off. With "ISBN: 9780131103627\n" at the end, 20 characters remain from the label on, and 20 - 7
// gives the 13 digits. A row without the label, such as a message row, gives an empty string.
std::string IsbnOf(const std::string& row)
{
    const std::size_t nAt = row.find("ISBN: ");
    return nAt == std::string::npos ? std::string() : row.substr(nAt + 6, row.size() - nAt - 7);
}

class EndToEndTest : public ::testing::Test
{
protected:
    // The cast is unchecked, so nId must name a picture control that exists in the dialog.
    CPictureControl& Picture(WindowHarness& window, int nId)
    {
        return static_cast<CPictureControl&>(*window.Dlg().GetDlgItem(nId));
    }

    WorkingFolder m_folder;
    // Books without a stored cover get one drawn, as the real server does.
    CServerHarness m_server { &CCoverRenderer::RenderJpeg };
};

TEST_F(EndToEndTest, SearchShowsTheRowsAndPagesThroughThem)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("algebra");
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));

    // Every algebra workbook once, over three pages of at most ten.
    std::set<std::string> arrIsbns;
    // The three sizes add up to 23, which has to agree with fixture::kAlgebraBooks, checked after
    // the loop.
    const std::size_t arrRowsPerPage[] = { 10, 10, 3 };
    for (int nPage = 1; nPage <= 3; ++nPage) {
        SCOPED_TRACE(nPage);
        EXPECT_EQ(window.PageCaption(), QStringLiteral("Page %1 of 3").arg(nPage));
        const std::vector<std::string> arrRows = window.ListTexts();
        EXPECT_EQ(arrRows.size(), arrRowsPerPage[nPage - 1]);
        for (const std::string& row : arrRows) {
            // Searching backwards from position 0 can match at the start alone, so this tests how
            // the row begins.
            EXPECT_EQ(row.rfind("Algebra Workbook ", 0), 0u) << row;
            EXPECT_NE(row.find("\nBy: Ann Author\nPublish Date: 2001\nISBN: 979"), std::string::npos) << row;
            // The set drops repeats, so its final size also shows that no book came up on two
            // pages.
            arrIsbns.insert(IsbnOf(row));
        }
        // The third pass clicks Next on the last page too; the request count and the caption after
        // the loop show that this changed nothing.
        window.ClickControl(IDC_NEXT);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    EXPECT_EQ(arrIsbns.size(), std::size_t(fixture::kAlgebraBooks));
    // Next on the last page asked for nothing more.
    EXPECT_EQ(m_server.Answered("/api_search_book.php"), 3u);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 3 of 3"));

    window.ClickControl(IDC_PREVIOUS);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(window.ListTexts().size(), 10u);
}

TEST_F(EndToEndTest, OpenedBookShowsItsOffersAndCoverAndBuysThroughTheBrowser)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // Created before the store is clicked, so that the address opened there can be read from
    // m_arrOpened.
    UrlRecorder urls;
    // The ampersand in the search, and the quotes and angle brackets in the title, have special
    // meaning in addresses or markup; the row must show them as plain text.
    window.Search("q&a special");
    ASSERT_TRUE(window.WaitForDownloads());
    const std::string row
        = CatalogueRow("Q&A <Special> \"Quotes\"", "Brian O'Brien", "1999", fixture::kAwkwardIsbn);
    ASSERT_EQ(window.ListTexts(), std::vector<std::string> { row });
    // Kept to check that Back restores the page caption along with the rows.
    const QString strCaption = window.PageCaption();

    window.Click(window.ListCell(0, 1));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // Opening a book is enough to put it on the saved list.
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { row });
    EXPECT_EQ(Picture(window, IDC_MAIN_PICTURE).GetCaption(), row);
    // Cheapest first.
    EXPECT_EQ(window.ListTexts(0), (std::vector<std::string> { "North Books", "South & Sons <Books>" }));
    // An offer with no condition text keeps its empty parentheses.
    EXPECT_EQ(window.ListTexts(1), (std::vector<std::string> { "$3.00 ()", "$12.50 (Used)" }));

    // The drawn cover, placed inside the details panel.
    CPictureControl& cover = Picture(window, IDC_COVER);
    EXPECT_TRUE(cover.isVisible());
    EXPECT_EQ(cover.GetImageSize(), QSize(CCoverRenderer::kWidth, CCoverRenderer::kHeight));
    // The control starts 15 pixels in from the left and top and is 30 smaller each way, which
    // leaves the same margin on all four sides. The image size checked above stays that of the
    // full drawing.
    EXPECT_EQ(cover.geometry(), QRect(15, 15, CCoverRenderer::kWidth - 30, CCoverRenderer::kHeight - 30));
    EXPECT_FALSE(QImage(QString::fromStdString((m_folder / "bookicon.jpg").string())).isNull());

    // In the details view a click on column 2 opens the store's address and not a book.
    window.Click(window.ListCell(0, 2));
    ASSERT_EQ(urls.m_arrOpened.size(), 1u);
    EXPECT_EQ(urls.m_arrOpened[0],
        QUrl(QString::fromStdString(m_server.Base() + "/store/north-books/" + fixture::kAwkwardIsbn)));
    // The address leads to the store's page on the server.
    const auto page = m_server.Get(urls.m_arrOpened[0].toString().toStdString());
    // Must hold before the status is read through the pointer.
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { row });
    EXPECT_EQ(window.PageCaption(), strCaption);
}

TEST_F(EndToEndTest, StoredCoverThatIsNoPictureLeavesTheCoverEmpty)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("escher");
    ASSERT_TRUE(window.WaitForDownloads());
    // Fatal on a mismatch, because the click below needs this row to be there.
    ASSERT_EQ(window.ListTexts(),
        std::vector<std::string> {
            CatalogueRow("Gödel, Escher, Bach", "Douglas R. Hofstadter", "1979", fixture::kGodelIsbn) });

    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(window.ListTexts(1), std::vector<std::string> { "$9.99 (Rental)" });
    // The stored bytes reach the file unchanged even though they cannot be shown; no drawn cover
    // replaces them.
    EXPECT_EQ(ReadFile(m_folder / "bookicon.jpg"), fixture::kCoverBytes);
    CPictureControl& cover = Picture(window, IDC_COVER);
    EXPECT_TRUE(cover.isVisible());
    // The control stays visible but holds no image, so a bad picture gives an empty size and not
    // an error.
    EXPECT_EQ(cover.GetImageSize(), QSize(0, 0));
}

TEST_F(EndToEndTest, SearchWithoutAMatchShowsTheMessageRowThatOpensNothing)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("xylophone");
    ASSERT_TRUE(window.WaitForDownloads());
    // The message takes up a real row of the list, which is why a click on it has to be tried.
    ASSERT_EQ(window.ListTexts(), std::vector<std::string> { "No results were found." });
    EXPECT_EQ(window.PageCaption(), QString());

    window.Click(window.ListCell(0, 0));
    // Checked straight after the click, without waiting, since a wait would let a download that
    // had wrongly begun finish unseen.
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_TRUE(dlg.GetSavedBooks().empty());
    EXPECT_EQ(m_server.Answered("/api_search.php"), 0u);
}

TEST_F(EndToEndTest, SavedBookOpensFromTheListAndTheListIsWrittenAtExit)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("topology");
    ASSERT_TRUE(window.WaitForDownloads());
    const std::vector<std::string> arrRows = window.ListTexts();
    ASSERT_EQ(arrRows.size(), 2u);
    // Opened books are kept in the order they were opened.
    for (int nRow : { 1, 0 }) {
        window.Click(window.ListCell(nRow, 0));
        ASSERT_TRUE(window.WaitForDownloads());
        // The next turn clicks a row of the results, so the window has to be back on them.
        window.ClickControl(IDC_BACK);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    const std::vector<std::string> arrSaved { arrRows[1], arrRows[0] };
    ASSERT_EQ(dlg.GetSavedBooks(), arrSaved);

    window.ClickControl(IDC_SAVED_TAB);
    ASSERT_EQ(window.ListTexts(), arrSaved);
    // Row 1 of the saved list is the first search result, as the two were opened in reverse.
    window.Click(window.ListCell(1, 1));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(dlg.GetSelectedRowText(), arrSaved[1]);
    EXPECT_EQ(Picture(window, IDC_MAIN_PICTURE).GetCaption(), arrSaved[1]);
    EXPECT_FALSE(window.ListTexts().empty());
    EXPECT_TRUE(Picture(window, IDC_COVER).isVisible());
    // Opening a book that is already saved neither adds it twice nor moves it.
    EXPECT_EQ(dlg.GetSavedBooks(), arrSaved);

    // The close is passed in as a function because the question appears while it runs, and Yes has
    // to be clicked before it can return.
    const SeenBox box = window.Answering(ClickButton(QMessageBox::Yes), [&] { dlg.close(); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList(arrSaved));
    // The downloads' working files are gone after the exit, while the saved list stays.
    for (const char* pszFile : { "search.xml", "descr.xml", "bookicon.jpg" })
        EXPECT_FALSE(std::filesystem::exists(m_folder / pszFile)) << pszFile;

    // The next run starts with the list as it was left.
    WindowHarness again(m_server.Settings());
    again.ClickControl(IDC_SAVED_TAB);
    EXPECT_EQ(again.ListTexts(), arrSaved);
}

} // namespace

TEST_F(EndToEndTest, MyListShowsTheLowestPriceSeenAndItsDropAndExportsIt)
{
    // A server of this test's own, because the import below writes to the catalogue file it is
    // answering from.
    CServerHarness server { &CCoverRenderer::RenderJpeg, true };
    WindowHarness window(server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("topology");
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(window.ListTexts().size(), 2u);
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(window.WaitForDownloads());
    const std::string strOpened = dlg.GetSavedBooks().at(0);
    const std::string strIsbn = IsbnOf(strOpened);

    // A book opened once: its lowest offer and the day; a book never opened has no such line.
    dlg.ShowSavedList();
    ASSERT_EQ(window.ListTexts(), std::vector<std::string> { strOpened });
    const std::string strFirst = dlg.GetList().GetItemNote(0);
    EXPECT_EQ(strFirst.rfind("$", 0), 0u) << strFirst;
    EXPECT_NE(strFirst.find(" new at North Books"), std::string::npos) << strFirst;
    // A single look gives no earlier price to compare with, so no drop may be claimed.
    EXPECT_EQ(strFirst.find("down"), std::string::npos);

    // A store lowers its price on the running server; the student opens the book from My List again.
    std::ostringstream out;
    std::ostringstream err;
    // The import runs before its feed is written and must report the failure with 1; the same call
    // gives 0 once the file exists.
    ASSERT_EQ(RunImportOffers({ "--catalogue", server.CataloguePath().string(), "--store", "south-sons",
                                  (m_folder / "feed.tsv").string() },
                  out, err),
        1)
        << "no feed file yet";
    // Tab-separated columns under a heading line. The price must be below the one seen at the
    // first opening, or the note would show no drop.
    WriteFile(m_folder / "feed.tsv",
        "isbn\tnote\tprice\tlink\n" + strIsbn + "\tNew\t$5.25\thttps://south.example/t\n");
    ASSERT_EQ(RunImportOffers({ "--catalogue", server.CataloguePath().string(), "--store", "south-sons",
                                  (m_folder / "feed.tsv").string() },
                  out, err),
        0)
        << err.str();
    window.ClickControl(IDC_SAVED_TAB);
    // The new price enters the note through this second opening of the book, which fetches its
    // offers again.
    window.Click(window.ListCell(0, 1));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts(0).front(), "South & Sons <Books>") << "the cheapest offer comes first";
    window.ClickControl(IDC_SAVED_TAB);
    const std::string strSecond = dlg.GetList().GetItemNote(0);
    // The text stops at the dollar sign because the size of the drop depends on the price seen
    // first.
    EXPECT_EQ(strSecond.rfind("$5.25 new at South & Sons <Books>, down $", 0), 0u) << strSecond;

    // The export writes the list with the prices; the saved list's own file never holds them.
    const auto target = m_folder / "My List.csv";
    // An empty result means the list was written; a failure returns its message.
    ASSERT_EQ(dlg.ExportList(target.string()), std::nullopt);
    const std::string strCsv = ReadFile(target);
    EXPECT_EQ(
        strCsv.rfind(
            "title,author,published,ISBN,lowest price,store,condition,seen,link,previous lowest\r\n", 0),
        0u);
    // Ends at the comma after the condition, since the next column is the day the price was seen
    // and changes with each run.
    EXPECT_NE(strCsv.find("," + strIsbn + ",$5.25,South & Sons <Books>,New,"), std::string::npos) << strCsv;
    // The column after the link is the previous lowest price, filled in here because the price has
    // dropped.
    EXPECT_NE(strCsv.find(",https://south.example/t,$"), std::string::npos) << strCsv;
    // The folder does not exist, so the export must fail and name the path it could not write.
    const std::optional<std::string> failure = dlg.ExportList((m_folder / "missing" / "list.csv").string());
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("missing/list.csv"), std::string::npos) << *failure;

    const SeenBox box = window.Answering(ClickButton(QMessageBox::Yes), [&] { dlg.close(); });
    ASSERT_TRUE(box.bSeen);
    // The file equals the encoding of the one row, so a price stored in it would break the match.
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList({ strOpened }));
    // The prices have a file of their own, which outlasts the exit for later runs to compare with.
    EXPECT_TRUE(std::filesystem::exists(m_folder / "prices.sqlite"));
}

TEST_F(EndToEndTest, NoPricesAreRememberedWhenTheSettingIsOff)
{
    ServiceSettings settings = m_server.Settings();
    // Changed on a copy before the window is built, because the window receives its settings when
    // it is constructed.
    settings.rememberPrices = false;
    WindowHarness window(settings);
    window.Search("topology");
    ASSERT_TRUE(window.WaitForDownloads());
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(window.WaitForDownloads());
    window.ClickControl(IDC_SAVED_TAB);
    ASSERT_EQ(window.ListTexts().size(), 1u);
    // The book was opened with its offers, so the empty note comes from the setting and not from a
    // lack of prices.
    EXPECT_EQ(window.Dlg().GetList().GetItemNote(0), "");
    // With the setting off the price file is not even created.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "prices.sqlite"));
}
