// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The navigation rules that decide what is requested: a new search at page one, Next and Previous within
// the pages, Back to the page of a result, and clicks or rows that request nothing.
#include "requests/RequestsFixture.h"

using namespace folioquest;

namespace {

// Search picture, Enter and command 1001 all start a new search at page 1, whatever page was shown.
struct StartCase
{
    // Doubles as the suffix of the test's name, so it must be unique and hold only letters, digits
    // or underscores, as GoogleTest demands.
    const char* pszName;
    std::function<void(WindowHarness&)> start;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const StartCase& start, std::ostream* pOut)
{
    *pOut << start.pszName;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one RequestsTest already has.
class NewSearchTest : public RequestsTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(NewSearchTest, StartsAtPageOne)
{
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    // Two steps lead from page 1 to page 3, so a page number carried over into the new search
    // would show as something other than 1.
    for (int i = 0; i < 2; ++i) {
        window.ClickControl(IDC_NEXT);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    ASSERT_EQ(window.PageCaption(), QStringLiteral("Page 3 of 3"));

    // The results view hides the search picture, so the tab has to come first, before typing and
    // starting.
    window.ClickControl(IDC_SEARCH_TAB);
    window.TypeKeywords("geo");
    GetParam().start(window);
    ASSERT_TRUE(window.WaitForDownloads());
    // Three requests for "alg" (pages 1, 2 and 3) and one for "geo". A start that fired twice
    // would make five.
    ASSERT_EQ(Searches().size(), 4u);
    EXPECT_EQ(Searches().back().Param("keywords"), "geo");
    EXPECT_EQ(Searches().back().Param("page"), "1");
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(window.ListTexts().front(), Row(PageEntry("geo", 1, 1)));
}

// The last lambda turns pszName into the test's name, for example
// Starts/NewSearchTest.StartsAtPageOne/Enter.
INSTANTIATE_TEST_SUITE_P(Starts, NewSearchTest,
    ::testing::Values(StartCase { "Enter", [](WindowHarness& window) { window.Key(Qt::Key_Return); } },
        StartCase { "Command1001",
            [](WindowHarness& window) { window.Dlg().OnCommand(CFolioquestDlg::IDC_SEARCH_COMMAND); } },
        StartCase { "SearchPicture", [](WindowHarness& window) { window.ClickControl(IDC_SEARCH_BUTTON); } }),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(RequestsTest, NextAndPreviousStayWithinThePages)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // Before any search there is no page to leave.
    dlg.OnCommand(IDC_NEXT);
    // OnCommand hands the command straight to the dialog, so its own check is tested whether or
    // not the button could be clicked.
    dlg.OnCommand(IDC_PREVIOUS);
    EXPECT_TRUE(Searches().empty());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    // Zero stands for no page yet; pages shown count from 1.
    EXPECT_EQ(dlg.GetCurrentPage(), 0u);

    SearchFor(window, "alg");
    const std::vector<std::string> arrFirstPage = window.ListTexts();
    window.ClickControl(IDC_PREVIOUS);
    // Checked at once, without waiting, so that a request just started would still be seen here.
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_EQ(Searches().size(), 1u);
    EXPECT_EQ(window.ListTexts(), arrFirstPage);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));

    // The steps build on one another and must stay in this order: from page 1 they go to 2, 3,
    // stay at 3, then 2, 1, and stay at 1.
    const struct
    {
        int nButton;
        const char* pszPage; // the page requested, or null for no request
    } arrSteps[] = { { IDC_NEXT, "2" }, { IDC_NEXT, "3" }, { IDC_NEXT, nullptr }, { IDC_PREVIOUS, "2" },
        { IDC_PREVIOUS, "1" }, { IDC_PREVIOUS, nullptr } };
    for (const auto& step : arrSteps) {
        SCOPED_TRACE(std::to_string(step.nButton) + " to " + (step.pszPage ? step.pszPage : "nothing"));
        const std::size_t nBefore = Searches().size();
        const QString strCaption = window.PageCaption();
        window.ClickControl(step.nButton);
        // Also right for the steps that request nothing: the wait succeeds when nothing is under
        // way, and a request made by mistake would be logged before the count is compared.
        ASSERT_TRUE(window.WaitForDownloads());
        if (step.pszPage == nullptr) {
            EXPECT_EQ(Searches().size(), nBefore);
            EXPECT_EQ(window.PageCaption(), strCaption);
            continue;
        }
        ASSERT_EQ(Searches().size(), nBefore + 1);
        // The null steps have already left through continue, so pszPage can be compared and
        // formatted from here on.
        EXPECT_EQ(Searches().back().Param("page"), step.pszPage);
        EXPECT_EQ(Searches().back().Param("keywords"), "alg");
        EXPECT_EQ(window.PageCaption(), QStringLiteral("Page %1 of 3").arg(QLatin1String(step.pszPage)));
    }

    // A result that counts no pages offers no next one.
    m_server.On(kSearchPath, CScriptedServer::Document(ResultsDocument(0, { PageEntry("zero", 1, 1) })));
    window.ClickControl(IDC_SEARCH_TAB);
    SearchFor(window, "zero");
    // The current page is now above the page count. Next must therefore test for "less than": a
    // test for "not equal" would find 1 and 0 different and request page 2.
    ASSERT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 0"));
    const std::size_t nBefore = Searches().size();
    window.ClickControl(IDC_NEXT);
    EXPECT_EQ(Searches().size(), nBefore);
    EXPECT_FALSE(dlg.IsDownloading());
}

TEST_F(RequestsTest, BackFromAResultReturnsToItsPageWithItsRowCurrent)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    // Page 2 and row 1 are picked because neither is where a fresh list starts. Page 1 or row 0
    // could come out right by default.
    window.ClickControl(IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());
    OpenRow(window, 1);
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(Searches().back().Param("keywords"), "alg");
    EXPECT_EQ(Searches().back().Param("page"), "2");
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(dlg.GetList().GetCurrentRow(), 1);
    // The cast is unchecked, so this id must belong to a CPictureControl.
    EXPECT_TRUE(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_SEARCH_TAB)).IsSelected());
}

TEST_F(RequestsTest, ClicksThatHitNoBookDoNothing)
{
    const struct
    {
        const char* pszName;
        std::string body;
        bool bBelowTheRows; // click the empty area under the rows instead of the first row
    } arrCases[] = {
        { "no results", MessageDocument("No results were found."), false },
        { "another message", MessageDocument("The access code is not valid."), false },
        { "an empty message", MessageDocument(""), false },
        { "below the rows", ResultsDocument(1, { { "Only Book", "9780000000401" } }), true },
    };
    for (const auto& clickCase : arrCases) {
        SCOPED_TRACE(clickCase.pszName);
        // The answer has to be scripted before the search is sent. The server outlives the windows
        // of this loop, while each case gets a window of its own.
        m_server.On(kSearchPath, CScriptedServer::Document(clickCase.body));
        WindowHarness window(m_server.Settings());
        CFolioquestDlg& dlg = window.Dlg();
        SearchFor(window, "nothing");
        // A message fills exactly one row too, so there is a row to click even where no book was
        // found.
        ASSERT_EQ(window.ListTexts().size(), 1u);

        CListCtrlEx& list = dlg.GetList();
        // The empty point lies 100 pixels right of the list's lower left corner and 20 above it,
        // mapped to the dialog's coordinates. It works only while the single row ends above that
        // height.
        const QPoint ptClick = clickCase.bBelowTheRows
            ? list.mapTo(&dlg, list.contentsRect().bottomLeft() + QPoint(100, -20))
            : window.ListCell(0, 0);
        window.Click(ptClick);
        EXPECT_FALSE(dlg.IsDownloading());
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
        // Opening a book also saves it, so an empty saved list is a second sign that none was
        // opened.
        EXPECT_TRUE(dlg.GetSavedBooks().empty());
        EXPECT_TRUE(DetailsRequests().empty());
        EXPECT_EQ(window.ListTexts().size(), 1u);
    }
}

TEST_F(RequestsTest, AMessageRowHasNoPictureAndNoActionWhateverItSays)
{
    // The service's own refusal of the access code is no row at all (see the access code's tests).
    for (const std::string strMessage : { "No results were found.", "The access code is not valid." }) {
        SCOPED_TRACE(strMessage);
        m_server.On(kSearchPath, CScriptedServer::Document(MessageDocument(strMessage)));
        m_server.On(kDetailsPath, CScriptedServer::Document(MessageDocument(strMessage)));
        WindowHarness window(m_server.Settings());
        CFolioquestDlg& dlg = window.Dlg();
        CListCtrlEx& list = dlg.GetList();
        // The request log runs on through both passes, and the first one ends with a details
        // request. Hence the comparison with a count taken here instead of with zero.
        const std::size_t nDetailsBefore = DetailsRequests().size();
        SearchFor(window, "anything");
        ASSERT_EQ(window.ListTexts(), std::vector<std::string> { strMessage });
        EXPECT_EQ(list.GetCellPicture(0, 1), -1);
        // With no picture to click, the handler is called directly for the cell where a book would
        // have one.
        dlg.OnCellPicturePress(0, 1);
        EXPECT_TRUE(dlg.OnListKeyDown(Qt::Key_Delete, 0) == false);
        EXPECT_FALSE(dlg.IsDownloading());
        EXPECT_EQ(DetailsRequests().size(), nDetailsBefore);

        // A book whose details are a message: no Buy Now beside it.
        dlg.OpenBookDetails("9780000000002");
        ASSERT_TRUE(window.WaitForDownloads());
        ASSERT_EQ(window.ListTexts(), std::vector<std::string> { strMessage });
        EXPECT_EQ(list.GetCellPicture(0, 2), -1);
        m_server.On(kSearchPath, Catalogue(3));
        m_server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument(CoverAddress(), kTwoOffers)));
    }
}

TEST_F(RequestsTest, HiddenSearchPictureBelowTheResultsDoesNothing)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    window.ClickControl(IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());

    // The hidden picture keeps its rectangle, and part of it reaches below the list. The three
    // assertions that follow make sure the point really lies there, so a changed layout fails the
    // test instead of emptying it.
    const QRect rcPicture = window.ControlRect(IDC_SEARCH_BUTTON);
    const QPoint ptBelowList(rcPicture.center().x(), 510);
    ASSERT_TRUE(rcPicture.contains(ptBelowList));
    ASSERT_FALSE(dlg.GetList().geometry().contains(ptBelowList));
    // childAt passes over hidden widgets, so null means the click lands on the dialog itself,
    // which must not match it against the hidden picture's rectangle.
    ASSERT_EQ(dlg.childAt(ptBelowList), nullptr);
    window.Click(ptBelowList);
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_EQ(Searches().size(), 2u);
    EXPECT_EQ(dlg.GetCurrentPage(), 2u);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));
}

} // namespace
