// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The offers of an opened book: which addresses Buy Now opens and when, clicks that keep the columns in
// place, a double click that buys nothing, and the address to copy when nothing opens it.
#include "UrlRecorder.h"
#include "app/ui/Announcer.h"
#include "requests/RequestsFixture.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>

using namespace folioquest;

namespace {

// Sends "javascript:" addresses to the recorder as well, while it lives.
struct JavascriptRecorded
{
    explicit JavascriptRecorded(UrlRecorder& urls)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &urls, "Open");
    }
    ~JavascriptRecorded() { QDesktopServices::unsetUrlHandler(QStringLiteral("javascript")); }
};

TEST_F(RequestsTest, BuyNowOpensWebPagesOnlyOnceTheCoverHasEnded)
{
    const std::vector<Offer> arrOffers { { "Web", "1.00", "New", "http://north.example/buy/1" },
        { "Secure Web", "2.00", "New", "https://south.example/buy/2" },
        { "Script", "3.00", "New", "javascript:alert(1)" },
        { "Local File", "4.00", "New", "file:///etc/passwd" },
        { "Mail", "5.00", "New", "mailto:shop@example.com" }, { "Nothing", "6.00", "New", "" } };
    m_server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument(CoverAddress(), arrOffers)));
    m_server.On(kCoverPath, m_server.HeldDocument(m_strCover, 10, "cover", true, "image/png"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;
    const JavascriptRecorded javascript(urls);
    SearchFor(window, "alg");
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(CoverHeld(window));
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewCoverDownload);
    ASSERT_EQ(window.ListTexts().size(), arrOffers.size());

    const auto clickEveryBuyCell = [&] {
        for (int nRow = 0; nRow < int(arrOffers.size()); ++nRow)
            window.Click(window.ListCell(nRow, 2));
    };
    clickEveryBuyCell();
    EXPECT_TRUE(urls.m_arrOpened.empty());

    m_server.Release("cover");
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // The store and price cells are no buttons.
    window.Click(window.ListCell(0, 0));
    window.Click(window.ListCell(0, 1));
    EXPECT_TRUE(urls.m_arrOpened.empty());
    clickEveryBuyCell();
    EXPECT_EQ(urls.m_arrOpened,
        (std::vector<QUrl> { QUrl(QStringLiteral("http://north.example/buy/1")),
            QUrl(QStringLiteral("https://south.example/buy/2")) }));
}

TEST_F(RequestsTest, BuyNowOpensWebAddressesThatAStrictParserRefuses)
{
    const std::vector<Offer> arrOffers { { "Space", "1.00", "New", "http://north.example/buy now/1" },
        { "Bar", "2.00", "New", "https://south.example/buy?a=1|2" },
        { "Brace", "3.00", "New", "http://west.example/{9780000000001}" },
        { "Percent", "4.00", "New", "http://east.example/save 100%" } };
    m_server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument(CoverAddress(), arrOffers)));
    WindowHarness window(m_server.Settings());
    UrlRecorder urls;
    SearchFor(window, "alg");
    OpenRow(window, 0);
    for (int nRow = 0; nRow < int(arrOffers.size()); ++nRow)
        window.Click(window.ListCell(nRow, 2));
    EXPECT_EQ(urls.m_arrOpened,
        (std::vector<QUrl> { QUrl(QStringLiteral("http://north.example/buy%20now/1")),
            QUrl(QStringLiteral("https://south.example/buy?a=1%7C2")),
            QUrl(QStringLiteral("http://west.example/%7B9780000000001%7D")),
            QUrl(QStringLiteral("http://east.example/save%20100%25")) }));
}

TEST_F(RequestsTest, ClicksOnPartlyVisibleCellsLeaveTheColumnsWhereTheyWere)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;

    // Results: a message row stays after a click, on the text or the picture beyond the list's edge.
    m_server.On(kSearchPath, CScriptedServer::Document(MessageDocument("No results were found.")));
    SearchFor(window, "nothing");
    for (int nCol : { 1, 0 }) {
        window.Click(window.ListCell(0, nCol));
        EXPECT_FALSE(ColumnsMoveAfterAClick(dlg.GetList())) << nCol;
    }

    // Offers: Buy Now reaches past the list's right edge. The same points keep hitting the same cells.
    m_server.On(kSearchPath, Catalogue(1));
    window.ClickControl(IDC_SEARCH_TAB);
    SearchFor(window, "alg");
    OpenRow(window, 0);
    const QPoint ptBuyFirst = window.ListCell(0, 2);
    const QPoint ptBuySecond = window.ListCell(1, 2);
    const QPoint ptPrice = window.ListCell(0, 1);
    for (const QPoint& pt : { ptBuyFirst, ptPrice, ptBuySecond, ptBuyFirst }) {
        window.Click(pt);
        EXPECT_FALSE(ColumnsMoveAfterAClick(dlg.GetList()));
        EXPECT_EQ(dlg.GetList().horizontalScrollBar()->value(), 0);
    }
    EXPECT_EQ(urls.m_arrOpened,
        (std::vector<QUrl> { QUrl(QStringLiteral("http://north.example/buy/1")),
            QUrl(QStringLiteral("https://south.example/buy/2")),
            QUrl(QStringLiteral("http://north.example/buy/1")) }));
}

TEST_F(RequestsTest, DoubleClickOnCompareOpensTheBookAndBuysNothing)
{
    std::vector<Entry> arrEntries;
    for (unsigned i = 1; i <= 5; ++i)
        arrEntries.push_back(PageEntry("alg", 1, i));
    m_server.On(kSearchPath, CScriptedServer::Document(ResultsDocument(1, arrEntries)));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;
    SearchFor(window, "alg");
    // Where the first offer's Buy Now will lie once the book is open.
    OpenRow(window, 0);
    const QPoint ptBuy = window.ListCell(0, 2);
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    CListCtrlEx& list = dlg.GetList();
    const int nRow = list.HitTest(list.mapFrom(&dlg, ptBuy) - list.contentsRect().topLeft());
    ASSERT_GE(nRow, 0) << "the point lies on a results row";

    // The book's details and cover arrive before the second press of the double click.
    window.DoubleClick(ptBuy, [&] { ASSERT_TRUE(window.WaitForDownloads()); });
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(dlg.GetSelectedRowText(), Row(PageEntry("alg", 1, unsigned(nRow) + 1)));
    EXPECT_TRUE(urls.m_arrOpened.empty());
}

// What the context menu offers while it is open, and the item `choose` picks (none: the menu closes).
QStringList MenuTexts(const std::function<void()>& open, const QString& strChoose = {})
{
    QStringList texts;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr || !texts.isEmpty())
            return;
        QAction* pChosen = nullptr;
        for (QAction* pAction : pMenu->actions()) {
            texts << pAction->text();
            if (!strChoose.isEmpty() && pAction->text() == strChoose)
                pChosen = pAction;
        }
        QMetaObject::invokeMethod(
            pMenu,
            [pMenu, pChosen] {
                if (pChosen != nullptr)
                    pChosen->trigger();
                pMenu->close();
            },
            Qt::QueuedConnection);
    });
    poll.start();
    open();
    WaitUntil([&] { return !texts.isEmpty() && QApplication::activePopupWidget() == nullptr; }, 5000);
    return texts;
}

TEST_F(RequestsTest, BuyNowThatNothingOpensShowsTheAddressToCopy)
{
    // No URL handler and the offscreen desktop: nothing on this "computer" opens a web page.
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    OpenRow(window, 0);
    QGuiApplication::clipboard()->clear();

    const SeenBox box = window.Answering(
        [](QMessageBox& shown) {
            for (QAbstractButton* pButton : shown.buttons())
                if (pButton->text() == QStringLiteral("&Copy address"))
                    QTest::keyClick(pButton, Qt::Key_Space);
        },
        [&] { window.Click(window.ListCell(1, 2)); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_TRUE(box.strText.contains(QStringLiteral("https://south.example/buy/2")))
        << box.strText.toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://south.example/buy/2"));
    // The box closed on the copy, and the window says it was copied once it is in front again (the
    // desktop brings it back; here the test does).
    const CAnnouncer& announcer = *window.Dlg().findChild<CAnnouncer*>();
    window.Dlg().activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return announcer.LastMessage() == QStringLiteral("Address copied"); }))
        << announcer.LastMessage().toStdString();

    // The offer rows' menu copies the current row's address, and says so; a right click makes its row
    // current.
    QGuiApplication::clipboard()->clear();
    window.Dlg().findChild<CAnnouncer*>()->Say(QStringLiteral("Something else"));
    const QStringList texts = MenuTexts(
        [&] { QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, window.ListCell(0, 0)); },
        QStringLiteral("Copy a&ddress"));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.front(), QStringLiteral("Copy a&ddress"));
    EXPECT_EQ(window.Dlg().GetList().GetCurrentRow(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("http://north.example/buy/1"));
    window.Dlg().activateWindow();
    EXPECT_TRUE(WaitUntil([&] { return announcer.LastMessage() == QStringLiteral("Address copied"); }))
        << announcer.LastMessage().toStdString();
    // A right click beside the rows (on the tab band) names no row: no row commands.
    const QStringList bandTexts = MenuTexts(
        [&] { QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, QPoint(150, 30)); });
    EXPECT_FALSE(bandTexts.isEmpty());
    EXPECT_FALSE(bandTexts.contains(QStringLiteral("Copy a&ddress")))
        << bandTexts.join(QLatin1Char('|')).toStdString();

    // A results row has no address to copy.
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    const QStringList resultTexts = MenuTexts(
        [&] { QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, window.ListCell(0, 0)); });
    EXPECT_FALSE(resultTexts.contains(QStringLiteral("Copy a&ddress")))
        << resultTexts.join(QLatin1Char('|')).toStdString();
}

} // namespace
