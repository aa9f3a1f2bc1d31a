// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Requests replaced or abandoned mid-download: a new search, Back, another tab, and the window closed or
// destroyed while its worker downloads.
#include "requests/RequestsFixture.h"
#include "resources/Resources.h"
#include "service/SavedList.h"

using namespace folioquest;

namespace {

// Each search waits at a gate of its own, so the test decides the order in which the answers end:
// the replaced one first, then the one that counts.
TEST_F(RequestsTest, NewSearchReplacesOneStillDownloading)
{
    const Entry first { "First Answer", "9780000000201" };
    const Entry second { "Second Answer", "9780000000202" };
    // One handler answers both searches and tells them apart by their keywords. The first claims 7
    // pages and the second 1, so the page total at the end shows which answer was applied.
    m_server.On(kSearchPath, [this, first, second](const httplib::Request& req, httplib::Response& res) {
        const bool bFirst = req.get_param_value("keywords") == "first";
        const std::string body = ResultsDocument(bFirst ? 7 : 1, { bFirst ? first : second });
        m_server.HeldBody(res, body, 40, bFirst ? "first" : "second");
    });
    WindowHarness window(m_server.Settings());
    window.Search("first");
    // The first request has to be at the server before it is replaced; otherwise the second search
    // might have no download to replace.
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("first") == 1; }));

    // The search tab leads back to the home view, from which the second search is made.
    window.ClickControl(IDC_SEARCH_TAB);
    window.Search("second");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("second") == 1; }));
    // The first answer arrives whole before the second: it must not show.
    m_server.Release("first");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("first") == 0; }));
    m_server.Release("second");
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { Row(second) });
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(window.Dlg().GetTotalPages(), 1u);
}

// The window has to come to rest while the server still holds the details, so Back must not depend
// on their answer. Only then are they released, to show that a late answer changes nothing.
TEST_F(RequestsTest, BackReplacesDetailsStillDownloading)
{
    m_server.On(
        kDetailsPath, m_server.HeldDocument(DetailsDocument(CoverAddress(), kTwoOffers), 30, "details"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    const std::vector<std::string> arrRows = window.ListTexts();
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("details") == 1; }));

    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    m_server.Release("details");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("details") == 0; }));
    // Runs whatever a late answer may have queued for the window, so that a wrong update would
    // show in the checks below.
    QCoreApplication::processEvents();

    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.ListTexts(), arrRows);
    EXPECT_TRUE(dlg.GetOfferLinks().empty());
    EXPECT_EQ(MainPicture(window).GetCaption(), "");
    // The cover's address comes from the details document, so a request for it would mean that the
    // abandoned details were read after all.
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
}

// Here the details have already been applied and only the cover is held, so Back has to leave a
// view that is partly filled.
TEST_F(RequestsTest, BackReplacesACoverStillDownloading)
{
    m_server.On(kCoverPath, m_server.HeldDocument(m_strCover, 10, "cover", true, "image/png"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(CoverHeld(window));
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewCoverDownload);

    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    m_server.Release("cover");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("cover") == 0; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.ListTexts().size(), 2u);
    EXPECT_FALSE(Cover(window).isVisible());
    // The fixture's catalogue has three pages of two books each, so two rows and this caption mean
    // its first page.
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));
}

// A tab to leave by and the view mode it must lead to, whatever is still downloading.
struct LeaveCase
{
    const char* pszName;
    int nTab;
    int nViewMode;
};

// googletest finds this overload through the namespace of its argument and prints the case by
// name; without it a failure would show the raw bytes of the struct.
void PrintTo(const LeaveCase& leave, std::ostream* pOut)
{
    *pOut << leave.pszName;
}

class LeaveTest : public RequestsTest, public ::testing::WithParamInterface<LeaveCase>
{
};

// Leaving by a tab does not cut the download short: the whole answer still reaches its file, but
// the view chosen meanwhile must stay as it is.
TEST_P(LeaveTest, SearchFinishingAfterTheUserLeftShowsNothing)
{
    const std::string strSaved = Row({ "Kept Book", "9780000000301" });
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ strSaved }));
    const std::string body = ResultsDocument(2, { { "Late Book", "9780000000302" } });
    m_server.On(kSearchPath, m_server.HeldDocument(body, 40));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("late");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));

    window.ClickControl(GetParam().nTab);
    // The view has to change while the answer is still held; the same check after the release
    // shows that the answer did not change it back.
    ASSERT_EQ(dlg.GetViewMode(), GetParam().nViewMode);
    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(dlg.GetViewMode(), GetParam().nViewMode);
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
    EXPECT_EQ(window.PageCaption(), QString());
    // The held answer announces two pages, so a total of 0 shows that it was not applied.
    EXPECT_EQ(dlg.GetTotalPages(), 0u);
    // The saved list must show its own row and not the late book; the other two views must have no
    // list window at all.
    if (GetParam().nViewMode == CFolioquestDlg::ViewSavedList)
        EXPECT_EQ(window.ListTexts(), std::vector<std::string> { strSaved });
    else
        EXPECT_FALSE(dlg.GetList().IsWindow());
    // Downloaded, but left unread.
    EXPECT_EQ(ReadFile(m_folder / "search.xml"), body);
}

// The last argument makes each case's name the end of its test's name, such as "Home". googletest
// needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tabs, LeaveTest,
    ::testing::Values(LeaveCase { "Home", IDC_SEARCH_TAB, CFolioquestDlg::ViewHome },
        LeaveCase { "SavedList", IDC_SAVED_TAB, CFolioquestDlg::ViewSavedList },
        LeaveCase { "Information", IDC_INFO_TAB, CFolioquestDlg::ViewInformation }),
    [](const auto& info) { return std::string(info.param.pszName); });

// A cover that arrives after the user has left its book is loaded nowhere: the hidden cover control
// keeps the background it holds between books.
TEST_P(LeaveTest, CoverArrivingAfterTheUserLeftStaysOutOfTheHiddenControl)
{
    m_server.On(kCoverPath, m_server.HeldDocument(m_strCover, 10, "cover", true, "image/png"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(CoverHeld(window));

    window.ClickControl(GetParam().nTab);
    m_server.Release("cover");
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("cover") == 0; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(dlg.GetViewMode(), GetParam().nViewMode);
    // The file holds the whole cover, so the control checked below is unchanged because nothing
    // was loaded into it, not because the cover never came.
    EXPECT_EQ(ReadFile(m_folder / "bookicon.jpg"), m_strCover);
    EXPECT_FALSE(Cover(window).isVisible());
    const QSize szBackground = QImage(PngResourcePath(130)).size();
    // The last check compares sizes only and could not tell the cover from the background if both
    // were 180 by 240, the size of the fixture's cover.
    ASSERT_NE(szBackground, QSize(180, 240));
    EXPECT_EQ(Cover(window).GetImageSize(), szBackground);
}

TEST_F(RequestsTest, DetailsFinishingAfterTheUserLeftForHomeShowNothing)
{
    m_server.On(kDetailsPath, m_server.HeldDocument(DetailsDocument(CoverAddress(), kTwoOffers), 30));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));

    window.ClickControl(IDC_SEARCH_TAB);
    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    EXPECT_EQ(MainPicture(window).GetCaption(), "");
    // Home and the details view use the same picture control, so its picture and its caption are
    // both checked for traces of the late details.
    EXPECT_EQ(ControlPicture(MainPicture(window)), ExpectedPicture(129, dlg.GetHomePictureRect().size()));
    EXPECT_TRUE(dlg.GetOfferLinks().empty());
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
    EXPECT_FALSE(window.ProgressTimerRunning());
}

TEST_F(RequestsTest, WindowGoingAwayMidDownloadStopsItsWorker)
{
    m_server.On(kSearchPath, m_server.HeldDocument(Padded(ResultsDocument(1, {}), 4000), 64));
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ Row({ "Kept Book", "9780000000301" }) }));
    // A hundred times, alternately destroyed and closed with Yes, while the answer is under way.
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        {
            WindowHarness window(m_server.Settings());
            window.Search("alg");
            // The count is exactly 1 because the round before waited for its own answer to leave
            // the gate.
            ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));
            ASSERT_TRUE(window.Dlg().IsDownloading());
            if (i % 2 == 0) {
                window.Destroy();
            } else {
                const SeenBox box
                    = window.Answering(ClickButton(QMessageBox::Yes), [&] { window.Dlg().close(); });
                ASSERT_TRUE(box.bSeen);
                EXPECT_FALSE(window.Dlg().isVisible());
                // Checked without any waiting: by the time close() returns, the download and its
                // timer must have stopped and no partial file may be left.
                EXPECT_FALSE(window.Dlg().IsDownloading());
                EXPECT_FALSE(window.ProgressTimerRunning());
                EXPECT_FALSE(Exists(m_folder / "search.xml"));
            }
        }
        // The gate opens only after the window is gone, so no round can pass because its download
        // simply finished. The wait for 0 keeps this answer out of the next round's count.
        m_server.Release();
        ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 0; }));
    }
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList({ Row({ "Kept Book", "9780000000301" }) }));
    EXPECT_EQ(Searches().size(), 100u);
}

} // namespace
