// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// How a book's cover answers and what the details view then shows; the earlier cover is gone first.
#include "UrlRecorder.h"
#include "requests/RequestsFixture.h"

using namespace folioquest;

namespace {

// How a book's cover answers, and what the details view then shows. Cover failures are silent.
struct CoverCase
{
    // Also the suffix of the generated test's name, so it has to be unique and made of letters and
    // digits, without spaces.
    const char* pszName;
    // Changes the server's answers before the window is created. A case that does nothing here,
    // such as Picture180x240, keeps the fixture's own answers.
    std::function<void(CScriptedServer&, const std::filesystem::path& folder)> answer;
    bool bShown;
    // Read only when bShown is true; the failing cases leave it as an invalid size.
    QSize szPicture;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CoverCase. Without it, failures would print the raw bytes of the parameter.
void PrintTo(const CoverCase& coverCase, std::ostream* pOut)
{
    *pOut << coverCase.pszName;
}

class CoverTest : public RequestsTest, public ::testing::WithParamInterface<CoverCase>
{
};

TEST_P(CoverTest, EndsInTheDetailsViewWithoutAMessage)
{
    // A real picture for the redirect case to point at. Its bytes differ from the covers served
    // here, so a copy of it in bookicon.jpg can be recognised below.
    WriteFile(m_folder / "secret.png", PngBytes(QSize(60, 60), Qt::red));
    GetParam().answer(m_server, m_folder.path());
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    // In place before the search begins, so that a message box at any point up to the details view
    // is noticed.
    BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
    SearchFor(window, "alg");
    OpenRow(window, 0);

    EXPECT_FALSE(answerer.Seen().bSeen);
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_EQ(window.ListTexts(), (std::vector<std::string> { "North Books", "South Books" }));
    EXPECT_EQ(MainPicture(window).GetCaption(), Row(PageEntry("alg", 1, 1)));
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
    CPictureControl& cover = Cover(window);
    EXPECT_EQ(cover.isVisible(), GetParam().bShown);
    if (GetParam().bShown) {
        EXPECT_EQ(cover.GetImageSize(), GetParam().szPicture);
        // The control starts at 15,15 and is 30 smaller than the picture each way: 180x240 gives
        // 150x210. For the 0x0 picture, max() keeps the size at 0 instead of -30.
        EXPECT_EQ(cover.geometry(),
            QRect(15, 15, std::max(0, GetParam().szPicture.width() - 30),
                std::max(0, GetParam().szPicture.height() - 30)));
    }
    // A cover that did not arrive leaves no file behind, nor the file it was sent to.
    if (!GetParam().bShown) {
        EXPECT_FALSE(Exists(m_folder / "bookicon.jpg"));
    }
    // Checked in every case, but aimed at the redirect: had it been followed to the local file,
    // that file's bytes would be stored as the cover.
    EXPECT_NE(ReadFile(m_folder / "bookicon.jpg"), ReadFile(m_folder / "secret.png"));

    // The offers answer again once the cover has ended, whatever became of it.
    UrlRecorder urls;
    window.Click(window.ListCell(1, 2));
    EXPECT_EQ(urls.m_arrOpened, std::vector<QUrl> { QUrl(QStringLiteral("https://south.example/buy/2")) });
}

INSTANTIATE_TEST_SUITE_P(Covers, CoverTest,
    ::testing::Values(CoverCase { "Picture180x240", [](CScriptedServer&, auto&) {}, true, QSize(180, 240) },
        CoverCase { "NotAPicture",
            [](CScriptedServer& server, auto&) {
                // The answer arrives whole with status 200, so it counts as a cover although it
                // cannot be decoded: the control is visible with an empty picture. The space after
                // \xE0 ends the hex escape.
                server.On(kCoverPath, CScriptedServer::Document("\xFF\xD8\xFF\xE0 no picture", "image/jpeg"));
            },
            true, QSize(0, 0) },
        CoverCase { "EmptyAddress",
            [](CScriptedServer& server, auto&) {
                server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument("", kTwoOffers)));
            },
            false, {} },
        CoverCase { "Status500",
            [](CScriptedServer& server, auto&) { server.On(kCoverPath, CScriptedServer::Status(500)); },
            false, {} },
        CoverCase { "ClosedMidBody",
            [](CScriptedServer& server, auto&) {
                server.On(kCoverPath, CScriptedServer::Truncated(PngBytes(QSize(180, 240), Qt::blue), 40));
            },
            false, {} },
        CoverCase { "Endless",
            [](CScriptedServer& server, auto&) {
                // This body never ends by itself, so the details view is reached only if the
                // program gives up on the download.
                server.On(kCoverPath, CScriptedServer::Endless(0, "image/png"));
            },
            false, {} },
        CoverCase { "RedirectToAFile",
            [](CScriptedServer& server, const std::filesystem::path& folder) {
                server.On(
                    kCoverPath, CScriptedServer::Redirect("file://" + (folder / "secret.png").string()));
            },
            false, {} }),
    [](const auto& info) { return std::string(info.param.pszName); });

TEST_F(RequestsTest, EarlierCoverIsGoneBeforeTheNextCoverDownloadEvenWhenItFails)
{
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    OpenRow(window, 0);
    // Makes sure that the first cover is really on disk; otherwise the check for its absence
    // further down would prove nothing.
    ASSERT_EQ(ReadFile(m_folder / "bookicon.jpg"), m_strCover);

    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    // Replaced only after the first book has finished. The request waits in Hold until the test
    // releases "cover" and then fails with 500, which leaves time to look at the disk in between.
    m_server.On(kCoverPath, [this](const httplib::Request&, httplib::Response& res) {
        if (m_server.Hold("cover"))
            res.status = 500;
    });
    window.Click(window.ListCell(1, 0));
    ASSERT_TRUE(CoverHeld(window));
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewCoverDownload);
    // Checked while the answer is still held, so the old cover must go before the new one's
    // outcome is known. Comparing contents also allows for a new file already begun.
    EXPECT_NE(ReadFile(m_folder / "bookicon.jpg"), m_strCover);

    // Has to come before the wait, since the download cannot end while its answer is held.
    m_server.Release("cover");
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_FALSE(Cover(window).isVisible());
    EXPECT_FALSE(Exists(m_folder / "bookicon.jpg"));
}

} // namespace
