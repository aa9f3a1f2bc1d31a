// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What the window says and how it answers, against a scripted service: what a search found beside the page
// caption, page buttons that cannot go further shown disabled, the empty search's hint, why offers are
// dimmed, the exit question's default answer, the book a delete question is about, and lists whose
// headers name their columns and that scroll sideways only where something is there to see.
#include "app/window/ListFootLine.h"
#include "requests/RequestsFixture.h"
#include "service/ResultsWords.h"
#include "service/SavedList.h"

#include <QHeaderView>
#include <QMap>
#include <QMenu>

using namespace folioquest;

namespace {

// Adds shorthand for reading the line of text near the list and the state of the page buttons to
// the scripted service of RequestsTest.
class WindowWordsTest : public RequestsTest
{
protected:
    // Looks the line up by type, hidden or not, so callers check isVisible() themselves. The same
    // widget carries the search count and the note on dimmed offers, so its text depends on the
    // view.
    static CListFootLine& FootLine(WindowHarness& window)
    {
        auto* pLine = window.Dlg().findChild<CListFootLine*>();
        EXPECT_NE(pLine, nullptr);
        return *pLine;
    }
    // The cast is unchecked: nId must name an existing push button.
    static QPushButton& Button(WindowHarness& window, int nId)
    {
        return static_cast<QPushButton&>(*window.Dlg().GetDlgItem(nId));
    }
    // Whether <<Previous and Next >> may be pressed.
    static std::pair<bool, bool> PageButtons(WindowHarness& window)
    {
        // Previous comes first, Next second: page 1 of 3 gives (false, true), page 2 (true, true)
        // and page 3 (true, false).
        return { Button(window, IDC_PREVIOUS).isEnabled(), Button(window, IDC_NEXT).isEnabled() };
    }
};

TEST_F(WindowWordsTest, ResultsSayWhatWasFoundAndThePageButtonsStopAtTheEnds)
{
    WindowHarness window(m_server.Settings());
    SearchFor(window, "calculus");
    ASSERT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));
    CListFootLine& caption = FootLine(window);
    ASSERT_TRUE(caption.isVisible());
    EXPECT_EQ(caption.text(), QStringLiteral("2 books for \u201Ccalculus\u201D"));
    // Screen readers get the accessible name, so it has to change along with the visible text.
    EXPECT_EQ(caption.accessibleName(), caption.text());
    // Beside the page caption: on the row of the page buttons, left of <<Previous, clear of the list.
    const QRect rcPrevious = window.ControlRect(IDC_PREVIOUS);
    // QRect::right() is the last column inside the rectangle, so "less than" already means the two
    // do not overlap.
    EXPECT_LT(caption.geometry().right(), rcPrevious.left());
    EXPECT_TRUE(
        caption.geometry().contains(QPoint(caption.geometry().center().x(), rcPrevious.center().y())));
    EXPECT_FALSE(caption.geometry().intersects(window.Dlg().GetList().geometry()));
    EXPECT_EQ(PageButtons(window), std::pair(false, true));

    window.ClickControl(IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(PageButtons(window), std::pair(true, true));
    window.ClickControl(IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(window.PageCaption(), QStringLiteral("Page 3 of 3"));
    EXPECT_EQ(PageButtons(window), std::pair(true, false));
    // A disabled button does nothing.
    window.ClickControl(IDC_NEXT);
    EXPECT_FALSE(window.Dlg().IsDownloading());
    // One request for each of the pages 1, 2 and 3; the click on the disabled button added none.
    EXPECT_EQ(Searches().size(), 3u);

    // One page: neither goes anywhere. One book is one book.
    m_server.On(
        kSearchPath, CScriptedServer::Document(ResultsDocument(1, { { "Topology", "9780131816299" } })));
    window.ClickControl(IDC_SEARCH_TAB);
    SearchFor(window, "topology");
    EXPECT_EQ(PageButtons(window), std::pair(false, false));
    EXPECT_EQ(FootLine(window).text(), QStringLiteral("1 book for \u201Ctopology\u201D"));

    // A message in place of results says no count; the buttons stay disabled.
    m_server.On(kSearchPath, CScriptedServer::Document(MessageDocument("No results were found.")));
    window.ClickControl(IDC_SEARCH_TAB);
    SearchFor(window, "zzz");
    // The line itself still exists and is only hidden, which is why it can be looked up here.
    EXPECT_FALSE(FootLine(window).isVisible());
    EXPECT_EQ(PageButtons(window), std::pair(false, false));
}

TEST_F(WindowWordsTest, AnEmptySearchAsksForWordsInsteadOfSearching)
{
    WindowHarness window(m_server.Settings());
    auto& box = static_cast<QLineEdit&>(*window.Dlg().GetDlgItem(IDC_KEYWORDS));
    // Blanks alone must count as empty. Both ways to start a search, the picture and Enter, are
    // tried on each text.
    for (const char* pszTyped : { "", "   " }) {
        SCOPED_TRACE(pszTyped);
        window.TypeKeywords(pszTyped);
        window.ClickControl(IDC_SEARCH_BUTTON);
        window.Key(Qt::Key_Return);
        EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewHome);
        EXPECT_FALSE(window.Dlg().IsDownloading());
        EXPECT_TRUE(Searches().empty());
        EXPECT_EQ(box.placeholderText(), QStringLiteral("Type a title, an author or an ISBN"));
        // Qt draws the placeholder only while the box has no text, so the three blanks have to be
        // cleared away or the hint would stay unseen.
        EXPECT_TRUE(box.text().isEmpty()) << "the hint shows in the box";
        EXPECT_EQ(QApplication::focusWidget(), &box);
    }
    // Words search as ever.
    SearchFor(window, "alg");
    // Exactly one request also proves that the four empty attempts before it sent nothing late.
    EXPECT_EQ(Searches().size(), 1u);
}

TEST_F(WindowWordsTest, DimmedOffersAreExplainedUnderThem)
{
    // One offer is a rental and one is new, so with rentals left out there is one dimmed row to
    // explain and one that counts.
    m_server.On(kDetailsPath,
        CScriptedServer::Document(DetailsDocument(CoverAddress(),
            { { "RentaLeaf Textbook Rentals", "22.49", "Rental", "https://rent.example/1" },
                { "North Books", "30.00", "New", "http://north.example/buy/1" } })));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    OpenRow(window, 0);
    CListFootLine& line = FootLine(window);
    ASSERT_TRUE(line.isVisible());
    EXPECT_EQ(line.text(), QStringLiteral("Rentals are not counted: change it in Preferences"));
    EXPECT_TRUE(dlg.rect().contains(line.geometry()));
    // Under the offers: below the last row, inside the window.
    QRect rcLastRow;
    // Row 1 is the second and last offer. The rectangle is in the list's coordinates and the
    // line's geometry in the dialog's, so it is mapped before the two are compared.
    ASSERT_TRUE(dlg.GetList().GetSubItemRect(1, 0, rcLastRow));
    EXPECT_GT(line.geometry().top(), dlg.GetList().mapTo(&dlg, rcLastRow.bottomLeft()).y());

    // Counting rentals too: nothing is dimmed, nothing to say.
    PriceRules rules;
    rules.bRental = true;
    // The new rules act on the offers already shown: the line goes without another download to
    // wait for.
    dlg.ApplyPriceRules(rules);
    EXPECT_FALSE(line.isVisible());

    // Offers that all count say nothing either.
    m_server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument(CoverAddress(), kTwoOffers)));
    // Back to the default rules first, so that it is the offers, and not rentals being counted,
    // that keep the line hidden below.
    dlg.ApplyPriceRules(PriceRules {});
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    OpenRow(window, 1);
    EXPECT_FALSE(FootLine(window).isVisible());
}

TEST_F(WindowWordsTest, EnterOnTheExitQuestionIsNoInEveryView)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    OpenRow(window, 0);
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // Answering takes two functions: the second brings up the question with Escape, the first
    // deals with the box while it is open. The default button is copied out there, since the box
    // may be gone afterwards. NoButton as the starting value cannot be mistaken for No.
    const auto enterAnswers = [&](const char* pszView) {
        SCOPED_TRACE(pszView);
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        const SeenBox box = window.Answering(
            [&](QMessageBox& question) {
                defaultButton = question.standardButton(question.defaultButton());
                QTest::keyClick(&question, Qt::Key_Return);
            },
            [&] { window.Key(Qt::Key_Escape); });
        ASSERT_TRUE(box.bSeen);
        EXPECT_EQ(box.strText, QStringLiteral("Are you sure you wish to exit?"));
        EXPECT_EQ(defaultButton, QMessageBox::No);
        // The box has to be gone before the window is checked, or the next Escape could go to the
        // box instead of the window.
        ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));
        EXPECT_TRUE(dlg.isVisible());
    };
    enterAnswers("book details");
    // Answering No must also leave the view as it was, not just keep the window open.
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    window.ClickControl(IDC_SAVED_TAB);
    enterAnswers("My List");
    window.ClickControl(IDC_SEARCH_TAB);
    enterAnswers("home");
    // Yes still ends it.
    window.Answering(PressKey(Qt::Key_Y), [&] { window.Key(Qt::Key_Escape); });
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(WindowWordsTest, TheDeleteQuestionNamesItsBook)
{
    // Written before the window is made, so that its saved list comes from this file. The first
    // title holds characters that rich text or a button label would swallow; the question must
    // show them unchanged.
    WriteFile(m_folder / "MyList.arc",
        EncodeSavedList(
            { Row({ "Algebra <Second> & More", "9780132413770" }), Row({ "Topology", "9780131816299" }) }));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.ClickControl(IDC_SAVED_TAB);
    QString strNamed;
    const SeenBox box = window.Answering(
        [&](QMessageBox& question) {
            strNamed = question.informativeText();
            QTest::keyClick(&question, Qt::Key_N);
        },
        [&] { window.Click(window.ListCell(0, 2)); });
    ASSERT_TRUE(box.bSeen);
    EXPECT_EQ(box.strText, QStringLiteral("Are you sure you wish to delete this book?"));
    EXPECT_EQ(strNamed, QStringLiteral("Algebra <Second> & More\nBy: An Author"));
    // N declines, so both books must still be there.
    EXPECT_EQ(dlg.GetSavedBooks().size(), 2u);
}

TEST_F(WindowWordsTest, ListsNameTheirColumnsAndScrollSidewaysOnlyForContent)
{
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ Row({ "Topology", "9780131816299" }) }));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // Read afresh at each call, because the number of columns changes with the view: two for
    // search results, three for the saved list.
    const auto headings = [&] {
        QStringList arrHeadings;
        const QHeaderView& header = *dlg.GetList().GetHeaderCtrl();
        for (int nCol = 0; nCol < header.count(); ++nCol)
            arrHeadings << header.model()->headerData(nCol, Qt::Horizontal).toString();
        return arrHeadings;
    };
    SearchFor(window, "alg");
    EXPECT_EQ(headings(), (QStringList { QStringLiteral("Book"), QStringLiteral("Prices") }));
    EXPECT_FALSE(dlg.GetList().horizontalScrollBar()->isVisible());
    window.ClickControl(IDC_SAVED_TAB);
    EXPECT_EQ(headings(),
        (QStringList { QStringLiteral("Book"), QStringLiteral("Prices"), QStringLiteral("Remove") }));
    EXPECT_FALSE(dlg.GetList().horizontalScrollBar()->isVisible());
    // A hidden bar alone would not prove that everything fits. A maximum of 0 means there is
    // nowhere to scroll to.
    EXPECT_EQ(dlg.GetList().horizontalScrollBar()->maximum(), 0);
    // The header paints its titles: dark letters on the bar over the first column.
    QHeaderView& header = *dlg.GetList().GetHeaderCtrl();
    // The model can hold titles that are never drawn, so the header is rendered to an image and
    // its pixels are counted.
    const QImage bar = header.grab().toImage();
    int nDark = 0;
    // Grey runs from 0 for black to 255 for white, and values under 80 count as letters. The scan
    // stops at the first column's edge or the image's, whichever comes first, so that no pixel
    // outside the image is read.
    for (int y = 0; y < bar.height(); ++y)
        for (int x = 0; x < header.sectionSize(0) && x < bar.width(); ++x)
            nDark += qGray(bar.pixel(x, y)) < 80 ? 1 : 0;
    EXPECT_GT(nDark, 10);
}

TEST_F(WindowWordsTest, TheWindowsMenuUnderlinesEachLetterOnce)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // A book opened is saved with its prices: on My List its row brings every command there is.
    SearchFor(window, "alg");
    OpenRow(window, 0);
    window.ClickControl(IDC_SAVED_TAB);
    ASSERT_EQ(dlg.GetSavedBooks().size(), 1u);
    QStringList arrTexts;
    QTimer poll;
    poll.setInterval(5);
    // The menu may hold up the click below in an event loop of its own. A timer still fires inside
    // that loop, so it can read the menu and close it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopping first keeps a later tick from gathering the texts twice, which would make
            // every letter look like a duplicate.
            poll.stop();
            for (QAction* pAction : pMenu->actions())
                if (!pAction->isSeparator())
                    arrTexts << pAction->text();
            // Closed only after its texts are copied; closing is also what lets a blocked click
            // return.
            pMenu->close();
        }
    });
    poll.start();
    QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, window.ListCell(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return !arrTexts.isEmpty(); }));
    EXPECT_TRUE(arrTexts.contains(QStringLiteral("&Target price\u2026\tCtrl+T")))
        << arrTexts.join(QLatin1Char('|')).toStdString();
    QMap<QChar, QStringList> letters;
    for (const QString& strText : arrTexts) {
        // The letter is the one after the first ampersand: "&Target price" gives t. Without an
        // ampersand the index is -1, and the assertion stops before the text's first character is
        // taken for the letter.
        const qsizetype nAt = strText.indexOf(QLatin1Char('&'));
        ASSERT_GE(nAt, 0) << strText.toStdString() << " has no letter of its own";
        // Lower case, because Alt+T and Alt+t are the same key to the menu.
        letters[strText[nAt + 1].toLower()] << strText;
    }
    // Two commands under one letter leave a list of size 2, and the failure message names them
    // both.
    for (auto letter = letters.begin(); letter != letters.end(); ++letter)
        EXPECT_EQ(letter.value().size(), 1) << "Alt+" << char(letter.key().unicode()) << ": "
                                            << letter.value().join(QStringLiteral(" | ")).toStdString();
}

} // namespace
