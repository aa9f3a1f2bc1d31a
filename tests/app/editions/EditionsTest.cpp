// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The window's prices beside the results and a book's other editions, against a scripted service: a
// results page's lines asked in one request after the rows and put up together, a book's editions under
// its offers (which never wait for them), opened by a click or Enter with Back to the book, a saved book
// told of a cheaper edition, and a service that knows neither request.
#include "requests/RequestsFixture.h"

#include "app/editions/EditionsBox.h"
#include "app/editions/EditionsFlow.h"
#include "app/editions/ResultPrices.h"
#include "service/Isbn.h"
#include "service/PriceRules.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <map>
#include <sstream>

namespace {

const std::string kEditionsPath = "/api_editions.php";
const std::string kLowestPath = "/api_lowest.php";

// Book i of results page nPage, with an ISBN that reads as one (the documents' readers check them).
Entry ValidEntry(unsigned nPage, unsigned i)
{
    const std::string strIsbn = "978000000" + std::to_string(100 + nPage * 10 + i);
    return { "alg p" + std::to_string(nPage) + " n" + std::to_string(i),
        strIsbn + folioquest::Isbn13CheckDigit(strIsbn) };
}

const std::string kNewer = "9780134093413";
const std::string kOlder = "9780321775658";

// Three pages of two books each; a search for the older edition's ISBN finds it, by its own authors.
void ValidCatalogue(const httplib::Request& req, httplib::Response& res)
{
    if (req.get_param_value("keywords") == kOlder) {
        res.set_content(
            "<results><message>Found</message><found>1</found><page>1</page><pages>1</pages><book>"
            "<title>Campus Biology, 10th</title><author>Jane B. Reece</author><published>2013"
            "</published><isbn>"
                + kOlder + "</isbn></book></results>",
            "text/xml");
        return;
    }
    const auto nPage = unsigned(std::stoul(req.get_param_value("page")));
    res.set_content(ResultsDocument(3, { ValidEntry(nPage, 1), ValidEntry(nPage, 2) }), "text/xml");
}

// The first book of the first results page, of the work of the two above.
const Entry kBook = ValidEntry(1, 1);

struct ListedEdition
{
    std::string isbn, title, published, relation;
    std::string lowest = {}; // the service's cheapest new or used price; "" for none
};

std::string EditionsDocument(const std::vector<ListedEdition>& arrEditions)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results>";
    for (const ListedEdition& e : arrEditions)
        out += "<edition><isbn>" + e.isbn + "</isbn><title>" + e.title + "</title><published>" + e.published
            + "</published><relation>" + e.relation + "</relation>"
            + (e.lowest.empty() ? std::string() : "<lowest>" + e.lowest + "</lowest>") + "</edition>";
    return out + "</results>\n";
}

// The offers of every ISBN asked for, by fnOffers; a book without offers is listed without any.
CScriptedServer::Handler LowestOffers(std::function<std::vector<Offer>(const std::string& strIsbn)> fnOffers)
{
    return [fnOffers](const httplib::Request& req, httplib::Response& res) {
        std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results>";
        std::stringstream isbns(req.get_param_value("ISBN"));
        for (std::string strIsbn; std::getline(isbns, strIsbn, ',');) {
            out += "<book><isbn>" + strIsbn + "</isbn>";
            for (const Offer& offer : fnOffers(strIsbn))
                out += "<offer><note>" + offer.note + "</note><store>" + offer.store + "</store><price>"
                    + offer.price + "</price></offer>";
            out += "</book>";
        }
        res.set_content(out + "</results>\n", "text/xml");
    };
}

std::vector<Offer> EditionOffers(const std::string& strIsbn)
{
    if (strIsbn == kNewer)
        return { { "Campus Corner Books", "$90.00", "New", "" } };
    if (strIsbn == kOlder)
        return { { "Second Chapter Used Books", "$24.00", "Used", "" },
            { "Rentaleaf", "$9.99", "Rental", "" } };
    return {};
}

// The editions of the book and of its older edition, by the ISBN asked about.
CScriptedServer::Handler EditionsOfTheWork()
{
    return [](const httplib::Request& req, httplib::Response& res) {
        const std::string strIsbn = req.get_param_value("ISBN");
        std::vector<ListedEdition> arrEditions;
        if (strIsbn == kBook.isbn)
            arrEditions = { { kNewer, "Campus Biology, 11th", "2016", "newer edition" },
                { kOlder, "Campus Biology, 10th", "2013", "older edition" } };
        else if (strIsbn == kOlder)
            arrEditions = { { kBook.isbn, kBook.title, "2001", "newer edition" } };
        res.set_content(EditionsDocument(arrEditions), "text/xml");
    };
}

std::vector<std::string> Notes(CListCtrlEx& list)
{
    std::vector<std::string> arrNotes;
    for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
        arrNotes.push_back(list.GetItemNote(nRow));
    return arrNotes;
}

// The note line of row nRow as painted: the strip of the row's first cell under its four lines of text.
QImage NoteStrip(CListCtrlEx& list, int nRow)
{
    QRect rcCell;
    list.GetSubItemRect(nRow, 0, rcCell);
    const QImage image = list.viewport()->grab().toImage();
    const QPoint ptTop = list.ViewportFromClient(rcCell.topLeft());
    const int nLine = rcCell.height() / 6;
    return image.copy(QRect(ptTop.x(), ptTop.y() + 4 * nLine + 4, rcCell.width(), nLine));
}

// Whether an image holds two clearly different colours (text on its background).
bool HoldsText(const QImage& image)
{
    int nDark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nDark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
    return nDark > 20;
}

class EditionsTest : public RequestsTest
{
protected:
    void SetUp() override
    {
        RequestsTest::SetUp();
        m_server.On(kSearchPath, ValidCatalogue);
    }
    CEditionsFlow& Editions(WindowHarness& window) { return *window.Dlg().findChild<CEditionsFlow*>(); }
    CEditionsBox& Box(WindowHarness& window) { return Editions(window).Box(); }
    bool BoxShown(WindowHarness& window)
    {
        return WaitUntil([&] { return Box(window).isVisible() && Box(window).RowCount() > 0; });
    }
    // The point of the box's row nRow in the window.
    QPoint BoxRow(WindowHarness& window, int nRow)
    {
        return Box(window).mapTo(&window.Dlg(), Box(window).RowRect(nRow).center());
    }
    std::size_t KeywordSearches(const std::string& strKeywords) const
    {
        std::size_t nSeen = 0;
        for (const CScriptedServer::Seen& seen : Searches())
            nSeen += seen.Param("keywords") == strKeywords ? 1 : 0;
        return nSeen;
    }
    bool DetailsAskedFor(const std::string& strIsbn, std::size_t nTimes = 1)
    {
        return WaitUntil([&] {
            std::size_t nSeen = 0;
            for (const CScriptedServer::Seen& seen : DetailsRequests())
                nSeen += seen.Param("ISBN") == strIsbn ? 1 : 0;
            return nSeen == nTimes;
        });
    }
};

} // namespace

TEST_F(EditionsTest, AResultsPagesLinesComeInOneRequestAfterTheRowsAndAllAtOnce)
{
    m_server.On(kLowestPath, [this](const httplib::Request& req, httplib::Response& res) {
        if (!m_server.Hold("lowest"))
            return;
        LowestOffers([](const std::string& strIsbn) -> std::vector<Offer> {
            if (strIsbn == kBook.isbn)
                return { { "Campus Corner Books", "$86.50", "New", "" },
                    { "Second Chapter Used Books", "$24.00", "Used", "" } };
            return { { "Rentaleaf", "$12.99", "Rental", "" } };
        })(req, res);
    });
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    CListCtrlEx& list = dlg.GetList();
    SearchFor(window, "alg");
    // The rows are up while their prices are still on the way.
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("lowest") == 1; }));
    ASSERT_EQ(window.ListTexts().size(), 2u);
    EXPECT_EQ(Notes(list), (std::vector<std::string> { "", "" }));
    EXPECT_FALSE(HoldsText(NoteStrip(list, 0)));
    EXPECT_FALSE(HoldsText(NoteStrip(list, 1)));

    QSignalSpy shown(dlg.findChild<CResultPrices*>(), &CResultPrices::shown);
    m_server.Release("lowest");
    ASSERT_TRUE(WaitUntil([&] { return !list.GetItemNote(0).empty(); }));
    // Both lines arrived in the same step.
    EXPECT_EQ(Notes(list),
        (std::vector<std::string> {
            "from $24.00 used at Second Chapter Used Books", "No new or used offer now" }));
    EXPECT_EQ(shown.count(), 1);
    EXPECT_TRUE(WaitUntil([&] { return HoldsText(NoteStrip(list, 0)) && HoldsText(NoteStrip(list, 1)); }));
    // A screen reader hears the row as before, and its price as what describes it.
    QAccessibleInterface* pCell
        = QAccessible::queryAccessibleInterface(&list)->tableInterface()->cellAt(0, 0);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(pCell->text(QAccessible::Name), QString::fromStdString(Row(kBook)).trimmed());
    EXPECT_EQ(pCell->text(QAccessible::Description),
        QStringLiteral("from $24.00 used at Second Chapter Used Books"));

    const std::vector<CScriptedServer::Seen> arrAsked = m_server.Requests(kLowestPath);
    ASSERT_EQ(arrAsked.size(), 1u);
    EXPECT_EQ(arrAsked.front().Param("ISBN"), kBook.isbn + "," + ValidEntry(1, 2).isbn);
    EXPECT_EQ(arrAsked.front().Param("auth_code"), "ScriptedAccess");

    // The student's rules count the same offers again, without asking.
    folioquest::PriceRules rentals;
    rentals.bRental = true;
    dlg.ApplyPriceRules(rentals);
    EXPECT_EQ(Notes(list),
        (std::vector<std::string> {
            "from $24.00 used at Second Chapter Used Books", "from $12.99 rental at Rentaleaf" }));
    EXPECT_EQ(m_server.Requests(kLowestPath).size(), 1u);
}

TEST_F(EditionsTest, APageLeftBeforeItsPricesArriveGivesItsLinesToNoOtherPage)
{
    const auto handler = LowestOffers([](const std::string& strIsbn) -> std::vector<Offer> {
        return { { "Shop", "$" + strIsbn.substr(10, 2) + ".00", "New", "" } };
    });
    m_server.On(kLowestPath, [this, handler](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value("ISBN").find(ValidEntry(1, 1).isbn) != std::string::npos
            && !m_server.Hold("first page"))
            return;
        handler(req, res);
    });
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    QSignalSpy shown(dlg.findChild<CResultPrices*>(), &CResultPrices::shown);
    SearchFor(window, "alg");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("first page") == 1; }));
    dlg.OnCommand(folioquest::IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 1; }));
    EXPECT_EQ(Notes(dlg.GetList()),
        (std::vector<std::string> { "from $21.00 new at Shop", "from $22.00 new at Shop" }));
    // The first page's answer goes out only once its transfer was given up: it is shown nowhere.
    m_server.Release("first page");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("first page") == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(Notes(dlg.GetList()),
        (std::vector<std::string> { "from $21.00 new at Shop", "from $22.00 new at Shop" }));
}

TEST_F(EditionsTest, ABooksOtherEditionsComeUnderItsOffersWhichNeverWaitForThem)
{
    m_server.On(kEditionsPath, [this](const httplib::Request& req, httplib::Response& res) {
        if (m_server.Hold("editions"))
            EditionsOfTheWork()(req, res);
    });
    m_server.On(kLowestPath, LowestOffers(EditionOffers));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    const QRect rcOffersAlone = [&] {
        OpenRow(window, 0);
        return dlg.GetList().geometry();
    }();
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("editions") == 1; }));
    EXPECT_EQ(window.ListTexts(), (std::vector<std::string> { "North Books", "South Books" }));
    EXPECT_FALSE(Box(window).isVisible());

    m_server.Release("editions");
    ASSERT_TRUE(BoxShown(window));
    CEditionsBox& box = Box(window);
    EXPECT_EQ(box.Heading().toStdString(), "2 other editions, the cheapest $24.00 used, older edition 2013");
    EXPECT_EQ(box.RowText(0).toStdString(),
        "2016 \u00B7 newer edition \u00B7 $90.00 new \u00B7 Campus Biology, 11th");
    EXPECT_EQ(box.RowText(1).toStdString(),
        "2013 \u00B7 older edition \u00B7 $24.00 used \u00B7 Campus Biology, 10th");
    // The strip takes the lower part of the offers' place, over none of them.
    const QRect rcOffers = dlg.GetList().geometry();
    EXPECT_EQ(rcOffers.top(), rcOffersAlone.top());
    EXPECT_LT(rcOffers.bottom(), box.geometry().top());
    EXPECT_EQ(box.geometry().bottom(), rcOffersAlone.bottom());
    EXPECT_EQ(dlg.GetList().GetItemCount(), 2);
    const QImage painted = box.grab().toImage();
    EXPECT_TRUE(HoldsText(painted.copy(box.RowRect(0))));
    EXPECT_TRUE(HoldsText(painted.copy(box.RowRect(1))));

    // As a screen reader finds it: the list named by what it sums up, each edition by its line.
    QAccessibleInterface* pList = QAccessible::queryAccessibleInterface(&box.List());
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->text(QAccessible::Name).toStdString(), box.Heading().toStdString());
    ASSERT_EQ(pList->childCount(), 2);
    EXPECT_EQ(pList->child(1)->text(QAccessible::Name), box.RowText(1));

    // The rules the student sets count the editions' own offers.
    folioquest::PriceRules rentals;
    rentals.bRental = true;
    dlg.ApplyPriceRules(rentals);
    EXPECT_EQ(box.Heading().toStdString(), "2 other editions, the cheapest $9.99 rental, older edition 2013");

    // A larger window grows the offers and takes the strip along under them, as wide as they are.
    dlg.resize(dlg.size() + QSize(120, 90));
    ASSERT_TRUE(WaitUntil([&] { return dlg.GetList().geometry().width() == rcOffers.width() + 120; }));
    EXPECT_EQ(box.geometry().width(), dlg.GetList().geometry().width());
    EXPECT_EQ(box.geometry().left(), dlg.GetList().geometry().left());
    EXPECT_LT(dlg.GetList().geometry().bottom(), box.geometry().top());
    EXPECT_EQ(box.geometry().bottom(), rcOffersAlone.bottom() + 90);

    // The strip goes with the offers.
    window.ClickControl(folioquest::IDC_SEARCH_TAB);
    EXPECT_FALSE(box.isVisible());
}

TEST_F(EditionsTest, AnEditionOpensByAClickOrEnterAndBackReturnsToTheBookItWasOpenedFrom)
{
    m_server.On(kEditionsPath, EditionsOfTheWork());
    m_server.On(kLowestPath, LowestOffers(EditionOffers));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    OpenRow(window, 0);
    ASSERT_TRUE(BoxShown(window));
    const std::vector<std::string> arrSaved = dlg.GetSavedBooks();

    window.Click(BoxRow(window, 1));
    ASSERT_TRUE(DetailsAskedFor(kOlder));
    ASSERT_TRUE(window.WaitForDownloads());
    // Its row as the service finds it by its ISBN, with its own authors.
    EXPECT_EQ(dlg.GetSelectedRowText(),
        "Campus Biology, 10th\nBy: Jane B. Reece\nPublish Date: 2013\nISBN: " + kOlder + "\n");
    // Opened as a saved book is: kept nowhere.
    EXPECT_EQ(dlg.GetSavedBooks(), arrSaved);
    // Its own editions follow; from there, another one opens too.
    ASSERT_TRUE(WaitUntil([&] { return Box(window).isVisible() && Box(window).RowCount() == 1; }));

    window.ClickControl(folioquest::IDC_BACK);
    ASSERT_TRUE(DetailsAskedFor(kBook.isbn, 2));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetSelectedRowText(), Row(kBook));
    ASSERT_TRUE(BoxShown(window));
    ASSERT_EQ(Box(window).RowCount(), 2);

    // Enter on the current edition, from the keyboard.
    Box(window).List().setFocus();
    QTest::keyClick(&Box(window).List(), Qt::Key_Down);
    QTest::keyClick(&Box(window).List(), Qt::Key_Home);
    QTest::keyClick(&Box(window).List(), Qt::Key_Return);
    ASSERT_TRUE(DetailsAskedFor(kNewer));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // Enter was the edition's: no search of the keywords went out, only the look-up of the edition's row.
    EXPECT_EQ(KeywordSearches("alg"), 1u);
    EXPECT_EQ(KeywordSearches(kNewer), 1u);
    // A service that finds no row for an edition: it opens by the author of the book it is an edition of.
    EXPECT_EQ(dlg.GetSelectedRowText(),
        "Campus Biology, 11th\nBy: An Author\nPublish Date: 2016\nISBN: " + kNewer + "\n");

    window.ClickControl(folioquest::IDC_BACK);
    ASSERT_TRUE(DetailsAskedFor(kBook.isbn, 3));
    ASSERT_TRUE(window.WaitForDownloads());
    // And from the book, Back leads where it led before: its results.
    window.ClickControl(folioquest::IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(KeywordSearches("alg"), 2u);
}

TEST_F(EditionsTest, ASavedBookSaysWhenAnEditionCostsLess)
{
    m_server.On(kDetailsPath,
        CScriptedServer::Document(DetailsDocument(
            CoverAddress(), { { "Campus Corner Books", "$86.50", "New", "https://campus.example/1" } })));
    m_server.On(kEditionsPath, EditionsOfTheWork());
    m_server.On(kLowestPath, LowestOffers(EditionOffers));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    OpenRow(window, 0);
    ASSERT_TRUE(BoxShown(window));
    dlg.ShowSavedList();
    ASSERT_EQ(dlg.GetList().GetItemCount(), 1);
    EXPECT_EQ(
        dlg.GetList().GetItemNote(0), "$86.50 new at Campus Corner Books \u00B7 cheaper edition $24.00 used");
}

TEST_F(EditionsTest, AServiceWithoutEitherRequestShowsNothingAndFailsNothing)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    BoxCounter boxes(Qt::Key_Return);
    SearchFor(window, "alg");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Requests(kLowestPath).size() == 1; }));
    OpenRow(window, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_server.Requests(kEditionsPath).size() == 1; }));
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_FALSE(Box(window).isVisible());
    EXPECT_EQ(window.ListTexts(), (std::vector<std::string> { "North Books", "South Books" }));
    EXPECT_EQ(boxes.Count(), 0);
    dlg.OnCommand(folioquest::IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(Notes(dlg.GetList()), (std::vector<std::string> { "", "" }));
}

TEST_F(EditionsTest, WithoutTheBatchRequestTheServersLowestStandsOrTheEditionsDetailsAreRead)
{
    m_server.On(kEditionsPath, [](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            EditionsDocument({ { kNewer, "Campus Biology, 11th", "2016", "newer edition", "$31.00" },
                { kOlder, "Campus Biology, 10th", "2013", "older edition", "$24.00" } }),
            "text/xml");
    });
    m_server.On(kDetailsPath, [this](const httplib::Request& req, httplib::Response& res) {
        const std::string strIsbn = req.get_param_value("ISBN");
        res.set_content(
            DetailsDocument(CoverAddress(), strIsbn == kBook.isbn ? kTwoOffers : EditionOffers(strIsbn)),
            "text/xml");
    });
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    OpenRow(window, 0);
    ASSERT_TRUE(BoxShown(window));
    // New and used count, as in the service's lowest price: it stands, and no edition's details are asked.
    EXPECT_EQ(
        Box(window).Heading().toStdString(), "2 other editions, the cheapest $24.00, older edition 2013");
    EXPECT_EQ(DetailsRequests().size(), 1u);

    folioquest::PriceRules rentals;
    rentals.bRental = true;
    dlg.ApplyPriceRules(rentals);
    dlg.OnCommand(folioquest::IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    OpenRow(window, 0);
    ASSERT_TRUE(DetailsAskedFor(kNewer) && DetailsAskedFor(kOlder));
    ASSERT_TRUE(WaitUntil([&] { return Box(window).Heading().contains(QStringLiteral("rental")); }));
    EXPECT_EQ(Box(window).Heading().toStdString(),
        "2 other editions, the cheapest $9.99 rental, older edition 2013");
    // Details of an edition are read for its prices, not shown.
    EXPECT_EQ(dlg.GetSelectedRowText(), Row(kBook));
}

TEST_F(EditionsTest, TheLineUnderTheOffersKeepsItsPlaceBetweenThemAndTheEditions)
{
    m_server.On(kDetailsPath,
        CScriptedServer::Document(DetailsDocument(CoverAddress(),
            { { "Rentaleaf", "$9.99", "Rental", "https://rent.example/1" },
                { "Campus Corner Books", "$86.50", "New", "https://campus.example/1" } })));
    m_server.On(kEditionsPath, EditionsOfTheWork());
    m_server.On(kLowestPath, LowestOffers(EditionOffers));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    OpenRow(window, 0);
    ASSERT_TRUE(BoxShown(window));
    // The line that says why the rental is dimmed.
    QLabel* pLine = nullptr;
    for (QLabel* pLabel : dlg.findChildren<QLabel*>())
        if (pLabel->isVisible() && pLabel->text().contains(QStringLiteral("not counted")))
            pLine = pLabel;
    ASSERT_NE(pLine, nullptr);
    const QRect rcOffers = dlg.GetList().geometry();
    const QRect rcBox = Box(window).geometry();
    EXPECT_LT(rcOffers.bottom(), pLine->geometry().top());
    EXPECT_LT(pLine->geometry().bottom(), rcBox.top());
    EXPECT_EQ(pLine->geometry().left(), rcOffers.left());

    // Counted again, the rental needs no line: the offers take its place back.
    folioquest::PriceRules rentals;
    rentals.bRental = true;
    dlg.ApplyPriceRules(rentals);
    EXPECT_FALSE(pLine->isVisible());
    EXPECT_GT(dlg.GetList().geometry().bottom(), rcOffers.bottom());
    EXPECT_LT(dlg.GetList().geometry().bottom(), rcBox.top());
}
