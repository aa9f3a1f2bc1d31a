// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Requests whose answer fails or cannot be read: a search that leaves the results empty, details that
// say so and keep their view, details without a book that ask for no cover.
#include "requests/RequestsFixture.h"

using namespace folioquest;

namespace {

// What the window looks like while a message box is up: the bar and its timer.
struct AtTheBox
{
    bool bProgressVisible = true;
    bool bTimerRunning = true;
};

// A search whose answer fails or cannot be read. Failures say so in a box; unreadable answers show nothing.
struct BadSearchCase
{
    const char* pszName;
    bool bMessage;
    std::function<void(CScriptedServer&, const std::filesystem::path& folder)> answer;
};

void PrintTo(const BadSearchCase& badCase, std::ostream* pOut)
{
    *pOut << badCase.pszName;
}

class BadSearchTest : public RequestsTest, public ::testing::WithParamInterface<BadSearchCase>
{
};

// The folder holds a readable document that an answer must never lead to.
const std::string kSecretDocument = ResultsDocument(1, { { "Secret", "9780000000999" } });
const std::string kPartDocument = ResultsDocument(1, { { "Partial", "9780000000998" } });

TEST_P(BadSearchTest, LeavesTheEmptyResultsView)
{
    WriteFile(m_folder / "secret.xml", kSecretDocument);
    ServiceSettings settings = m_server.Settings();
    if (GetParam().answer) {
        GetParam().answer(m_server, m_folder.path());
    } else {
        // Nothing listens on a port that a server has just given up.
        auto pGone = std::make_unique<CScriptedServer>();
        settings.baseAddress = pGone->Base();
        pGone.reset();
    }
    WindowHarness window(settings);
    CFolioquestDlg& dlg = window.Dlg();

    AtTheBox atTheBox;
    BoxAnswerer answerer([&](QMessageBox& box) {
        atTheBox = { window.Progress().isVisible(), window.ProgressTimerRunning() };
        QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton);
    });
    window.Search("anything");
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(answerer.Seen().bSeen, GetParam().bMessage);
    if (GetParam().bMessage) {
        EXPECT_EQ(answerer.Seen().strText, QStringLiteral("Can't connect to the server"));
        EXPECT_EQ(answerer.Seen().icon, QMessageBox::Critical);
        EXPECT_EQ(answerer.Seen().buttons, QMessageBox::Ok);
        EXPECT_FALSE(atTheBox.bProgressVisible);
        EXPECT_FALSE(atTheBox.bTimerRunning);
    }
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_TRUE(dlg.GetList().IsWindow());
    EXPECT_TRUE(window.ListTexts().empty());
    EXPECT_EQ(window.PageCaption(), QString());
    EXPECT_EQ(dlg.GetTotalPages(), 0u);
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_NEXT)->isVisible());
    EXPECT_EQ(ReadFile(m_folder / "search.xml").find("Secret"), std::string::npos);
}

std::string Nested(int nDepth)
{
    std::string out = "<results><message>deep</message><a/><a/><pages>1</pages>";
    for (int i = 0; i < nDepth; ++i)
        out += "<book>";
    for (int i = 0; i < nDepth; ++i)
        out += "</book>";
    return out + "</results>";
}

INSTANTIATE_TEST_SUITE_P(Answers, BadSearchTest,
    ::testing::Values(BadSearchCase { "NothingListening", true, nullptr },
        BadSearchCase { "Status500", true,
            [](CScriptedServer& server, auto&) { server.On(kSearchPath, CScriptedServer::Status(500)); } },
        BadSearchCase { "Status404", true,
            [](CScriptedServer& server, auto&) { server.On(kSearchPath, CScriptedServer::Status(404)); } },
        BadSearchCase { "ClosedMidBody", true,
            [](CScriptedServer& server, auto&) {
                server.On(kSearchPath, CScriptedServer::Truncated(Padded(kPartDocument, 2000), 500));
            } },
        BadSearchCase { "RedirectToAFile", true,
            [](CScriptedServer& server, const std::filesystem::path& folder) {
                server.On(
                    kSearchPath, CScriptedServer::Redirect("file://" + (folder / "secret.xml").string()));
            } },
        BadSearchCase { "NotXml", false,
            [](CScriptedServer& server, auto&) {
                server.On(kSearchPath, CScriptedServer::Document("this is no document"));
            } },
        BadSearchCase { "EmptyBody", false,
            [](CScriptedServer& server, auto&) { server.On(kSearchPath, CScriptedServer::Document("")); } },
        BadSearchCase { "TruncatedXml", false,
            [](CScriptedServer& server, auto&) {
                server.On(kSearchPath,
                    CScriptedServer::Document(kPartDocument.substr(0, kPartDocument.size() - 20)));
            } },
        BadSearchCase { "NestedAbsurdlyDeep", false,
            [](CScriptedServer& server, auto&) {
                server.On(kSearchPath, CScriptedServer::Document(Nested(200000)));
            } }),
    [](const auto& info) { return std::string(info.param.pszName); });

// A search or details answer that never ends, or is announced as 1.5 GB, is stopped at the download's limit:
// the student hears that the server could not be reached, and nothing of it is left in the folder.
TEST_F(RequestsTest, AnswersPastTheLimitsFailAndLeaveNoFile)
{
    constexpr std::size_t kHuge = 1536ULL * 1024 * 1024;
    m_server.On(kSearchPath, CScriptedServer::Endless());
    {
        WindowHarness window(m_server.Settings());
        BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
        SearchFor(window, "alg");
        ASSERT_TRUE(answerer.Seen().bSeen);
        EXPECT_EQ(answerer.Seen().strText, QStringLiteral("Can't connect to the server"));
        EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewSearchResults);
        EXPECT_TRUE(window.ListTexts().empty());
        EXPECT_FALSE(Exists(m_folder / "search.xml"));
    }

    m_server.On(kSearchPath, Catalogue(1));
    m_server.On(kDetailsPath, CScriptedServer::Endless(kHuge));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    ASSERT_EQ(window.ListTexts().size(), 2u);
    BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
    OpenRow(window, 0);
    ASSERT_TRUE(answerer.Seen().bSeen);
    EXPECT_EQ(answerer.Seen().strText, QStringLiteral("Can't connect to the server"));
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_TRUE(window.ListTexts().empty());
    EXPECT_FALSE(Exists(m_folder / "descr.xml"));
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
}

// 500: the server failed; 503 with the service's message: the server is up, but its prices are not (the
// database of offers is away). The student is told the same in both cases.
TEST_F(RequestsTest, FailedDetailsRequestSaysSoAndKeepsTheDetailsView)
{
    for (int status : { 500, 503 }) {
        SCOPED_TRACE(status);
        CheckFailedDetailsRequest(status);
    }
}

TEST_F(RequestsTest, DetailsWithoutABookShowNoTextAndRequestNoCover)
{
    struct
    {
        const char* pszName;
        std::string body;
        std::vector<std::string> arrRows;
    } const arrCases[] = {
        { "not a document", "Found: nothing here", {} },
        { "nested absurdly deep", Nested(200000), {} },
        { "a message only", MessageDocument("No offers today."), { "No offers today." } },
    };
    for (const auto& badCase : arrCases) {
        SCOPED_TRACE(badCase.pszName);
        m_server.On(kDetailsPath, CScriptedServer::Document(badCase.body));
        WindowHarness window(m_server.Settings());
        BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
        SearchFor(window, "alg");
        OpenRow(window, 0);

        EXPECT_FALSE(answerer.Seen().bSeen);
        EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewBookDetails);
        EXPECT_EQ(window.ListTexts(), badCase.arrRows);
        EXPECT_TRUE(window.Dlg().GetOfferLinks().empty());
        EXPECT_EQ(MainPicture(window).GetCaption(), "");
        EXPECT_FALSE(Cover(window).isVisible());
        EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
    }
}

} // namespace

void RequestsTest::CheckFailedDetailsRequest(int status)
{
    m_server.On(kDetailsPath,
        CScriptedServer::Status(
            status, "<results><message>Prices cannot be read right now.</message></results>"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
    OpenRow(window, 0);

    ASSERT_TRUE(answerer.Seen().bSeen);
    EXPECT_EQ(answerer.Seen().strText, QStringLiteral("Can't connect to the server"));
    EXPECT_EQ(answerer.Seen().icon, QMessageBox::Critical);
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_TRUE(dlg.GetList().IsWindow());
    EXPECT_TRUE(window.ListTexts().empty());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_BACK)->isVisible());
    EXPECT_TRUE(MainPicture(window).isVisible());
    EXPECT_EQ(MainPicture(window).GetCaption(), "");
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
}
