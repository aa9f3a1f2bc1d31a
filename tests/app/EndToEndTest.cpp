// The real main window against the book server over the fixture catalogue on an ephemeral loopback port,
// driven as a user drives it: search, pages, a book with its offers and cover, Buy Now, Back, the saved
// list and the exit.
#include "CoverRenderer.h"
#include "ServerHarness.h"
#include "UrlRecorder.h"
#include "WindowHarness.h"
#include "controls/PictureControl.h"
#include "service/SavedList.h"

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

std::string IsbnOf(const std::string& row)
{
    const std::size_t nAt = row.find("ISBN: ");
    // Skips the six characters of the label and drops the final newline, hence 7: "ISBN: 123\n"
    // gives "123". This relies on the ISBN being the last line of the row.
    return nAt == std::string::npos ? std::string() : row.substr(nAt + 6, row.size() - nAt - 7);
}

// GoogleTest builds a new fixture for each test, so the folder and the server, with its log, are
// not shared between tests. The folder is declared first and so outlives the server.
class EndToEndTest : public ::testing::Test
{
protected:
    // Requests the server has answered, by path.
    std::size_t Answered(const std::string& path)
    {
        std::size_t nCount = 0;
        for (const std::string& line : m_server.Log())
            nCount += line.find("\"GET " + path) != std::string::npos;
        return nCount;
    }
    CPictureControl& Picture(WindowHarness& window, int nId)
    {
        // The cast is unchecked: nId must name an existing picture control.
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
    // 10 + 10 + 3 makes 23 rows in all.
    const std::size_t arrRowsPerPage[] = { 10, 10, 3 };
    for (int nPage = 1; nPage <= 3; ++nPage) {
        SCOPED_TRACE(nPage);
        EXPECT_EQ(window.PageCaption(), QStringLiteral("Page %1 of 3").arg(nPage));
        const std::vector<std::string> arrRows = window.ListTexts();
        EXPECT_EQ(arrRows.size(), arrRowsPerPage[nPage - 1]);
        for (const std::string& row : arrRows) {
            // rfind with position 0 can only match at the start, so this is a "starts with" test.
            EXPECT_EQ(row.rfind("Algebra Workbook ", 0), 0u) << row;
            EXPECT_NE(row.find("\nBy: Ann Author\nPublish Date: 2001\nISBN: 979"), std::string::npos) << row;
            // The set merges repeats, so a book shown on two pages would make the final count too
            // small.
            arrIsbns.insert(IsbnOf(row));
        }
        // Also clicked on page 3, where it must do nothing; the request count and the caption
        // after the loop check that.
        window.ClickControl(IDC_NEXT);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    EXPECT_EQ(arrIsbns.size(), std::size_t(fixture::kAlgebraBooks));
    // Next on the last page asked for nothing more.
    EXPECT_EQ(Answered("/api_search_book.php"), 3u);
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
    UrlRecorder urls;
    // The query has an '&' that must not split the address, and the row expected below has markup
    // characters that must come back as plain text.
    window.Search("q&a special");
    ASSERT_TRUE(window.WaitForDownloads());
    const std::string row
        = CatalogueRow("Q&A <Special> \"Quotes\"", "Brian O'Brien", "1999", fixture::kAwkwardIsbn);
    ASSERT_EQ(window.ListTexts(), std::vector<std::string> { row });
    // Kept to check that Back restores the same page.
    const QString strCaption = window.PageCaption();

    window.Click(window.ListCell(0, 1));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // Opening the book is enough to put it in the saved list.
    EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { row });
    EXPECT_EQ(Picture(window, IDC_MAIN_PICTURE).m_picture.GetCaption(), row);
    EXPECT_EQ(window.ListTexts(0), (std::vector<std::string> { "South & Sons <Books>", "North Books" }));
    // An offer without a condition keeps its empty parentheses.
    EXPECT_EQ(window.ListTexts(1), (std::vector<std::string> { "$12.50 (Used)", "$3.00 ()" }));

    // The drawn cover, placed inside the details panel.
    CPictureControl& cover = Picture(window, IDC_COVER);
    EXPECT_TRUE(cover.isVisible());
    EXPECT_EQ(cover.GetImageSize(), QSize(CCoverRenderer::kWidth, CCoverRenderer::kHeight));
    // The control is inset by 15 on each side, so it is 30 smaller than the image both ways, while
    // GetImageSize still gives the full size.
    EXPECT_EQ(cover.geometry(), QRect(15, 15, CCoverRenderer::kWidth - 30, CCoverRenderer::kHeight - 30));
    EXPECT_FALSE(QImage(QString::fromStdString((m_folder / "bookicon.jpg").string())).isNull());

    // Row 1 is the second offer, North Books, which is why the address below leads to that store.
    window.Click(window.ListCell(1, 2));
    ASSERT_EQ(urls.m_arrOpened.size(), 1u);
    EXPECT_EQ(urls.m_arrOpened[0],
        QUrl(QString::fromStdString(m_server.Base() + "/store/north-books/" + fixture::kAwkwardIsbn)));
    // The address leads to the store's page on the server.
    const auto page = m_server.Get(urls.m_arrOpened[0].toString().toStdString());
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
    ASSERT_EQ(window.ListTexts(),
        std::vector<std::string> {
            CatalogueRow("Gödel, Escher, Bach", "Douglas R. Hofstadter", "1979", fixture::kGodelIsbn) });

    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(window.ListTexts(1), std::vector<std::string> { "$9.99 (Rental)" });
    // The stored bytes did arrive and were written unchanged, so the empty image below comes from
    // their content and not from a failed download.
    EXPECT_EQ(ReadFile(m_folder / "bookicon.jpg"), fixture::kCoverBytes);
    CPictureControl& cover = Picture(window, IDC_COVER);
    // The control stays visible; only its image is empty.
    EXPECT_TRUE(cover.isVisible());
    EXPECT_EQ(cover.GetImageSize(), QSize(0, 0));
}

TEST_F(EndToEndTest, SearchWithoutAMatchShowsTheMessageRowThatOpensNothing)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("xylophone");
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(window.ListTexts(), std::vector<std::string> { "No results were found." });
    EXPECT_EQ(window.PageCaption(), QString());

    window.Click(window.ListCell(0, 0));
    // Checked without waiting first, so that a download started by the click would still be seen.
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_TRUE(dlg.GetSavedBooks().empty());
    // The request log confirms that no offers were asked for.
    EXPECT_EQ(Answered("/api_search.php"), 0u);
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
        // The next row can only be clicked once the results are shown again.
        window.ClickControl(IDC_BACK);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    const std::vector<std::string> arrSaved { arrRows[1], arrRows[0] };
    ASSERT_EQ(dlg.GetSavedBooks(), arrSaved);

    window.ClickControl(IDC_SAVED_TAB);
    ASSERT_EQ(window.ListTexts(), arrSaved);
    // Row 1 of the saved list is arrRows[0], the book opened last.
    window.Click(window.ListCell(1, 1));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(dlg.GetSelectedRowText(), arrSaved[1]);
    EXPECT_EQ(Picture(window, IDC_MAIN_PICTURE).m_picture.GetCaption(), arrSaved[1]);
    EXPECT_FALSE(window.ListTexts().empty());
    EXPECT_TRUE(Picture(window, IDC_COVER).isVisible());
    // Opening a book that is already saved neither adds it again nor moves it.
    EXPECT_EQ(dlg.GetSavedBooks(), arrSaved);

    // Closing asks a question first, so the close runs inside the helper that answers Yes; bSeen
    // proves the box appeared.
    const SeenBox box = window.Answering(ClickButton(QMessageBox::Yes), [&] { dlg.close(); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList(arrSaved));
    // The working files of the session are gone after the exit, while the list remains.
    for (const char* pszFile : { "search.xml", "descr.xml", "bookicon.jpg" })
        EXPECT_FALSE(std::filesystem::exists(m_folder / pszFile)) << pszFile;

    // The next run starts with the list as it was left.
    WindowHarness again(m_server.Settings());
    // The second window uses the same folder, so its list can only come from the file just
    // written.
    again.ClickControl(IDC_SAVED_TAB);
    EXPECT_EQ(again.ListTexts(), arrSaved);
}

} // namespace
