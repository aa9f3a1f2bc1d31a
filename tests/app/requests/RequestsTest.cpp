// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's requests against scripted loopback servers: failed and unreadable answers, covers,
// progress, requests replaced or abandoned mid-download, the window closed mid-download, and the
// navigation rules that decide what is requested.
#include "ScriptedServer.h"
#include "UrlRecorder.h"
#include "WindowHarness.h"
#include "app/ui/Announcer.h"
#include "controls/PictureControl.h"
#include "resources/Resources.h"
#include "service/SavedList.h"

#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QScrollBar>

using namespace folioquest;

namespace {

// The service paths the window asks for. SetUp installs an answer at each, and a test changes one
// by calling On again for the same path, before or between windows.
const std::string kSearchPath = "/api_search_book.php";
const std::string kDetailsPath = "/api_search.php";
const std::string kCoverPath = "/cover.png";

// Title and ISBN are what varies between books; author and year are fixed in ResultsDocument. Both
// go into the XML unescaped, so a title with "&" or "<" would make the document unreadable.
struct Entry
{
    std::string title;
    std::string isbn;
};

// Expected list rows and saved books both go through BookRowText, the function that lays out a
// book's row, so the tests don't repeat its layout.
std::string Row(const Entry& entry)
{
    return BookRowText(entry.title, entry.isbn);
}

// The <page> element says 1 whatever page was asked for, and <found> counts just this document's
// books. A caption such as "Page 2 of 3" therefore takes its 2 from the window's own count and its
// 3 from nPages.
std::string ResultsDocument(unsigned nPages, const std::vector<Entry>& arrEntries)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results><message>Found</message><found>"
        + std::to_string(arrEntries.size()) + "</found><page>1</page><pages>" + std::to_string(nPages)
        + "</pages>";
    for (const Entry& entry : arrEntries)
        out += "<book><title>" + entry.title
            + "</title><author>An Author</author><published>2001</published><isbn>" + entry.isbn
            + "</isbn></book>";
    return out + "</results>\n";
}

// A readable answer without any <book> or <pages>: the list is expected to show the message as its
// single row.
std::string MessageDocument(const std::string& strMessage)
{
    return "<results><message>" + strMessage + "</message></results>\n";
}

// The fields are written into the XML unescaped, as with Entry, so links here avoid "&". An empty
// link is allowed and yields an empty <link> element.
struct Offer
{
    std::string store;
    std::string price;
    std::string note;
    std::string link;
};

// The ISBN is fixed and doesn't follow the one requested; tests that care about the requested book
// look at the request's ISBN parameter instead. An empty strCover still writes a <cover> element,
// with nothing in it.
std::string DetailsDocument(const std::string& strCover, const std::vector<Offer>& arrOffers)
{
    std::string out
        = "<results><message>Found</message><isbn>9780000000000</isbn><cover>" + strCover + "</cover>";
    for (const Offer& offer : arrOffers)
        out += "<offer><note>" + offer.note + "</note><store>" + offer.store + "</store><price>" + offer.price
            + "</price><link>" + offer.link + "</link></offer>";
    return out + "</results>\n";
}

// The document followed by white space up to nSize bytes: a body of a known length that still reads.
std::string Padded(std::string document, std::size_t nSize)
{
    // The maximum keeps a document that is already longer than nSize whole: a plain resize would
    // cut off its closing tags.
    document.resize(std::max(nSize, document.size()), ' ');
    return document;
}

// Encodes in memory, so the same bytes can be served and then compared with the file the window
// has written. A different size or colour gives different bytes.
std::string PngBytes(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The book found as entry i of a page: titled after the keywords and the page it was asked for.
Entry PageEntry(const std::string& strKeywords, unsigned nPage, unsigned i)
{
    // Page 2, entry 1 for "alg" is titled "alg p2 n1" and has the ISBN 9780000000000 + 20 + 1 =
    // 9780000000021. ISBNs stay unique across pages while i is below 10. The keywords don't enter
    // the number, so "alg" and "geo" share ISBNs and differ by title.
    return { strKeywords + " p" + std::to_string(nPage) + " n" + std::to_string(i),
        std::to_string(9780000000000ULL + nPage * 10 + i) };
}

// A keyword search over nPages pages of two books each, for any keywords and page.
CScriptedServer::Handler Catalogue(unsigned nPages)
{
    // nPages is captured by value because the handler is called long after Catalogue has returned.
    return [nPages](const httplib::Request& req, httplib::Response& res) {
        const std::string strKeywords = req.get_param_value("keywords");
        // A request without a page number gives an empty string here, on which stoul throws, so
        // such a search gets no catalogue answer.
        const auto nPage = unsigned(std::stoul(req.get_param_value("page")));
        res.set_content(
            ResultsDocument(nPages, { PageEntry(strKeywords, nPage, 1), PageEntry(strKeywords, nPage, 2) }),
            "text/xml");
    };
}

// One http and one https address, each different, so an opened address tells which row was
// clicked. The dearer offer stands first and the tests expect this order in the list: rows keep
// the document's order, not that of the prices.
const std::vector<Offer> kTwoOffers { { "North Books", "10.00", "New", "http://north.example/buy/1" },
    { "South Books", "8.50", "Used", "https://south.example/buy/2" } };

// Sends "javascript:" addresses to the recorder as well, while it lives.
struct JavascriptRecorded
{
    // Qt keeps a pointer to the recorder, so the recorder has to outlive this object. Declaring it
    // first is enough, as locals are destroyed in reverse order and the handler is then unset
    // before the recorder goes.
    explicit JavascriptRecorded(UrlRecorder& urls)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("javascript"), &urls, "Open");
    }
    ~JavascriptRecorded() { QDesktopServices::unsetUrlHandler(QStringLiteral("javascript")); }
};

bool Exists(const std::filesystem::path& path)
{
    return std::filesystem::exists(path);
}

// Each test gets its own fixture, and so a new folder, server and request log. Within one test the
// log keeps growing over all windows opened, which is why tests that loop compare counts with the
// count before a step.
class RequestsTest : public ::testing::Test
{
protected:
    // The default scene: three pages of two books, and for any book the same two offers and the
    // same cover. Tests override just the answer they are about.
    void SetUp() override
    {
        m_server.On(kSearchPath, Catalogue(3));
        // The cover's address contains the server's own address. It can be put in here because
        // m_server is fully constructed before SetUp runs.
        m_server.On(kDetailsPath, CScriptedServer::Document(DetailsDocument(CoverAddress(), kTwoOffers)));
        m_server.On(kCoverPath, CScriptedServer::Document(m_strCover, "image/png"));
    }

    std::string CoverAddress() const { return m_server.Address(kCoverPath); }
    // Returns a copy of the log so far, so it has to be called again after a step to see new
    // requests. The tests take back() as the latest one.
    std::vector<CScriptedServer::Seen> Searches() const { return m_server.Requests(kSearchPath); }
    std::vector<CScriptedServer::Seen> DetailsRequests() const { return m_server.Requests(kDetailsPath); }
    void CheckFailedDetailsRequest(int status);

    // Searches from the home view and waits for the answer.
    void SearchFor(WindowHarness& window, std::string_view keywords)
    {
        // The window has to be in the home view already: tests that search a second time in the
        // same window click the search tab first.
        window.Search(keywords);
        // ASSERT_TRUE needs a function returning void and leaves just this helper when it fails;
        // the calling test goes on. Tests that depend on the rows therefore assert on them again.
        ASSERT_TRUE(window.WaitForDownloads());
    }
    // Clicks a results row and waits until its details and cover have arrived.
    void OpenRow(WindowHarness& window, int nRow)
    {
        // Column 0 is the text of a results row. A click there starts the details request, and the
        // cover request follows from the details' answer.
        window.Click(window.ListCell(nRow, 0));
        ASSERT_TRUE(window.WaitForDownloads());
    }
    CPictureControl& MainPicture(WindowHarness& window)
    {
        // The cast is unchecked, so the identifier must belong to a picture control.
        return static_cast<CPictureControl&>(*window.Dlg().GetDlgItem(IDC_MAIN_PICTURE));
    }
    CPictureControl& Cover(WindowHarness& window)
    {
        return static_cast<CPictureControl&>(*window.Dlg().GetDlgItem(IDC_COVER));
    }
    // The cover's answer waits at the gate "cover", and the window has applied the details before it.
    bool CoverHeld(WindowHarness& window)
    {
        // Both conditions are needed: the gate tells what the server has reached, the view mode
        // what the window has done with the details, and neither proves the other.
        return WaitUntil([&] {
            return m_server.Held("cover") == 1
                && window.Dlg().GetViewMode() == CFolioquestDlg::ViewCoverDownload;
        });
    }

    // Members are built in this order and destroyed in reverse: the server goes before the folder,
    // and the cover's bytes exist before SetUp hands them to a handler.
    WorkingFolder m_folder;
    // 180 by 240 is the size CoverTest expects of a shown cover. LeaveTest also relies on it being
    // different from the size of the background picture.
    const std::string m_strCover = PngBytes(QSize(180, 240), Qt::darkCyan);
    CScriptedServer m_server;
};

// What the window looks like while a message box is up: the bar and its timer.
struct AtTheBox
{
    // Both start as true, the value the test rejects, so the expectations can't pass merely
    // because the answerer never filled them in.
    bool bProgressVisible = true;
    bool bTimerRunning = true;
};

// A search whose answer fails or cannot be read. Failures say so in a box; unreadable answers show nothing.
struct BadSearchCase
{
    // An empty answer function stands for a server that isn't there at all. bMessage tells whether
    // the box must appear; when it is false, a box is a failure too.
    const char* pszName;
    bool bMessage;
    std::function<void(CScriptedServer&, const std::filesystem::path& folder)> answer;
};

// GoogleTest finds this by the argument's type and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const BadSearchCase& badCase, std::ostream* pOut)
{
    *pOut << badCase.pszName;
}

class BadSearchTest : public RequestsTest, public ::testing::WithParamInterface<BadSearchCase>
{
};

// The folder holds a readable document that an answer must never lead to.
const std::string kSecretDocument = ResultsDocument(1, { { "Secret", "9780000000999" } });
// Readable when whole. The cases that cut it short leave its title in the bytes that arrive, so a
// window that read an incomplete answer would show "Partial" in a list that must be empty.
const std::string kPartDocument = ResultsDocument(1, { { "Partial", "9780000000998" } });

// Runs one search per case and expects the same end state from all: the results view with an empty
// list, no page caption, no pages and a stopped progress bar. The cases differ in what the server
// does and in whether a box appears.
TEST_P(BadSearchTest, LeavesTheEmptyResultsView)
{
    // The bait for the redirect case: it lies in the working folder under the name the redirect
    // points to.
    WriteFile(m_folder / "secret.xml", kSecretDocument);
    ServiceSettings settings = m_server.Settings();
    if (GetParam().answer) {
        GetParam().answer(m_server, m_folder.path());
    } else {
        // Nothing listens on a port that a server has just given up.
        auto pGone = std::make_unique<CScriptedServer>();
        // The address has to be read while the server still exists. As m_server holds its own port
        // at that moment, the address given up can't be that of the fixture's server.
        settings.baseAddress = pGone->Base();
        pGone.reset();
    }
    WindowHarness window(settings);
    CFolioquestDlg& dlg = window.Dlg();

    AtTheBox atTheBox;
    // Set up before the search, because the box appears while the test is waiting for the download
    // and has to be answered from there.
    BoxAnswerer answerer([&](QMessageBox& box) {
        // Read before the click that closes the box: the bar must already be hidden and its timer
        // stopped while the message is up, not just afterwards.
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
    // Guards the file as well as the view: the redirect's target must not have been copied into
    // the place of the answer either.
    EXPECT_EQ(ReadFile(m_folder / "search.xml").find("Secret"), std::string::npos);
}

// Well-formed XML in which just the depth is unusual. The message and two filler elements put
// <pages> fourth, its place in ResultsDocument. With nDepth 200000 the books alone take 200000 *
// (6 + 7) = 2.6 million bytes, and a reader that recursed once per level would need 200000 nested
// calls.
std::string Nested(int nDepth)
{
    std::string out = "<results><message>deep</message><a/><a/><pages>1</pages>";
    for (int i = 0; i < nDepth; ++i)
        out += "<book>";
    for (int i = 0; i < nDepth; ++i)
        out += "</book>";
    return out + "</results>";
}

// The cases split by where they go wrong. When the transfer itself fails, the box appears; when
// the answer arrives whole but can't be read, the view just stays empty. The names become part of
// the test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Answers, BadSearchTest,
    ::testing::Values(BadSearchCase { "NothingListening", true, nullptr },
        BadSearchCase { "Status500", true,
            [](CScriptedServer& server, auto&) { server.On(kSearchPath, CScriptedServer::Status(500)); } },
        BadSearchCase { "Status404", true,
            [](CScriptedServer& server, auto&) { server.On(kSearchPath, CScriptedServer::Status(404)); } },
        BadSearchCase { "ClosedMidBody", true,
            [](CScriptedServer& server, auto&) {
                // The document proper takes 243 bytes, so with padding to 2000 the cut at 500
                // falls into the white space. The book is complete in what arrives, and the broken
                // transfer alone is the reason not to show it.
                server.On(kSearchPath, CScriptedServer::Truncated(Padded(kPartDocument, 2000), 500));
            } },
        BadSearchCase { "RedirectToAFile", true,
            [](CScriptedServer& server, const std::filesystem::path& folder) {
                // The target exists and is a readable results document, so a client that followed
                // the redirect would list "Secret" instead of reporting a failure.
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
                // The last 20 characters are the line end, </results>, </book> and the "n>" of
                // </isbn>. The body thus ends in "</isb": the transfer succeeds and the title is
                // there, but the document is not well-formed.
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
    // 1536 * 1024 * 1024 = 1610612736 bytes, given to the details answer below. The search answer
    // above it gets no size at all, so both ways of being too long are covered.
    constexpr std::size_t kHuge = 1536ULL * 1024 * 1024;
    m_server.On(kSearchPath, CScriptedServer::Endless());
    {
        // The block ends this window and its answerer before the second pair is made, so the two
        // downloads can't share a window's state or a box.
        WindowHarness window(m_server.Settings());
        BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
        SearchFor(window, "alg");
        ASSERT_TRUE(answerer.Seen().bSeen);
        EXPECT_EQ(answerer.Seen().strText, QStringLiteral("Can't connect to the server"));
        EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewSearchResults);
        EXPECT_TRUE(window.ListTexts().empty());
        // The part that had been written before the limit struck must be removed again.
        EXPECT_FALSE(Exists(m_folder / "search.xml"));
    }

    // The same server now answers searches properly, since a results row is needed to get at the
    // details request.
    m_server.On(kSearchPath, Catalogue(1));
    m_server.On(kDetailsPath, CScriptedServer::Endless(kHuge));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    ASSERT_EQ(window.ListTexts().size(), 2u);
    // Created after the search has finished, so the box it sees can only come from the details
    // request.
    BoxAnswerer answerer(ClickButton(QMessageBox::Ok));
    OpenRow(window, 0);
    ASSERT_TRUE(answerer.Seen().bSeen);
    EXPECT_EQ(answerer.Seen().strText, QStringLiteral("Can't connect to the server"));
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_TRUE(window.ListTexts().empty());
    EXPECT_FALSE(Exists(m_folder / "descr.xml"));
    // The cover's address comes from the details document, so without one there is nothing to
    // request.
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
}

// 500: the server failed; 503 with the service's message: the server is up, but its prices are not (the
// database of offers is away). The student is told the same in both cases.
TEST_F(RequestsTest, FailedDetailsRequestSaysSoAndKeepsTheDetailsView)
{
    // Each status runs in a function of its own, so an ASSERT that fails for 500 ends just that
    // run and 503 is still tried.
    for (int status : { 500, 503 }) {
        SCOPED_TRACE(status);
        CheckFailedDetailsRequest(status);
    }
}

void RequestsTest::CheckFailedDetailsRequest(int status)
{
    // The body is a readable message document, yet no row is expected: an answer with a failing
    // status isn't read. The same kind of body with a good status gives a row, as
    // DetailsWithoutABookShowNoTextAndRequestNoCover shows.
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
    // After the failure the student must still have a way out of the empty view.
    EXPECT_TRUE(dlg.GetDlgItem(IDC_BACK)->isVisible());
    EXPECT_TRUE(MainPicture(window).isVisible());
    // The caption stays empty although a book was clicked: the failed request must not leave the
    // book's row text there.
    EXPECT_EQ(MainPicture(window).GetCaption(), "");
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
}

// All three answers arrive with a good status, so no box may appear. The deeply nested one also
// contains a message, "deep", but no row is expected for it: a document that can't be read is
// dropped as a whole.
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
        // Expected to stay idle. It is there so that an unwanted box is closed and reported by the
        // check on bSeen instead of holding up the test.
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

// How a book's cover answers, and what the details view then shows. Cover failures are silent.
struct CoverCase
{
    // bShown tells whether the cover control ends up visible; szPicture is looked at just in that
    // case, so the hidden cases leave it empty.
    const char* pszName;
    std::function<void(CScriptedServer&, const std::filesystem::path& folder)> answer;
    bool bShown;
    QSize szPicture;
};

void PrintTo(const CoverCase& coverCase, std::ostream* pOut)
{
    *pOut << coverCase.pszName;
}

class CoverTest : public RequestsTest, public ::testing::WithParamInterface<CoverCase>
{
};

// Opens the first result while the cover answers in the given way. Whatever the cover does, the
// offers, the caption and the view must be the same, and no box may appear; what varies is the
// cover control and its file.
TEST_P(CoverTest, EndsInTheDetailsViewWithoutAMessage)
{
    // The redirect's target. Its size and colour differ from the covers served, so its bytes can
    // be told apart from theirs.
    WriteFile(m_folder / "secret.png", PngBytes(QSize(60, 60), Qt::red));
    // Runs after SetUp and before the window exists, so it replaces the default answers before any
    // request is made.
    GetParam().answer(m_server, m_folder.path());
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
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
        // The control starts at 15, 15 and is 30 smaller than the picture each way: 180 by 240
        // gives 150 by 210. An unreadable picture has the size 0 by 0, and the maximum keeps that
        // from becoming -30.
        EXPECT_EQ(cover.geometry(),
            QRect(15, 15, std::max(0, GetParam().szPicture.width() - 30),
                std::max(0, GetParam().szPicture.height() - 30)));
    }
    // A cover that did not arrive leaves no file behind, nor the file it was sent to.
    if (!GetParam().bShown) {
        EXPECT_FALSE(Exists(m_folder / "bookicon.jpg"));
    }
    EXPECT_NE(ReadFile(m_folder / "bookicon.jpg"), ReadFile(m_folder / "secret.png"));

    // The offers answer again once the cover has ended, whatever became of it.
    UrlRecorder urls;
    // Row 1, column 2 is the Buy Now cell of the second offer. The recorder is created just
    // before, so it holds the address of this click and no other.
    window.Click(window.ListCell(1, 2));
    EXPECT_EQ(urls.m_arrOpened, std::vector<QUrl> { QUrl(QStringLiteral("https://south.example/buy/2")) });
}

// The first case changes nothing and so takes the cover from SetUp. The rest range from a cover
// that isn't named, through transfers that fail, to one that arrives but isn't a picture.
INSTANTIATE_TEST_SUITE_P(Covers, CoverTest,
    ::testing::Values(CoverCase { "Picture180x240", [](CScriptedServer&, auto&) {}, true, QSize(180, 240) },
        CoverCase { "NotAPicture",
            [](CScriptedServer& server, auto&) {
                // The transfer succeeds, so the cover counts as arrived: the control is shown and
                // the file kept, though the picture's size is 0 by 0.
                server.On(kCoverPath, CScriptedServer::Document("\xFF\xD8\xFF\xE0 no picture", "image/jpeg"));
            },
            true, QSize(0, 0) },
        CoverCase { "EmptyAddress",
            [](CScriptedServer& server, auto&) {
                // Changes the details and not the cover: the offers are intact and the empty
                // <cover> element leaves no address to ask for.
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
    // Establishes that the first cover is on disk. Without this the later check that it is gone
    // would prove nothing.
    ASSERT_EQ(ReadFile(m_folder / "bookicon.jpg"), m_strCover);

    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    // Holds the request at the gate before anything is answered, then fails it. In between, the
    // folder can be examined while the second download is under way. Capturing this is sound
    // because the server is a member of the same fixture.
    m_server.On(kCoverPath, [this](const httplib::Request&, httplib::Response& res) {
        if (m_server.Hold("cover"))
            res.status = 500;
    });
    window.Click(window.ListCell(1, 0));
    ASSERT_TRUE(CoverHeld(window));
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewCoverDownload);
    // Compares contents instead of asking for absence, because a file already opened for the new
    // download would be just as good as none. What counts is that the previous book's cover can't
    // be taken for this one's.
    EXPECT_NE(ReadFile(m_folder / "bookicon.jpg"), m_strCover);

    m_server.Release("cover");
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.Dlg().GetViewMode(), CFolioquestDlg::ViewBookDetails);
    EXPECT_FALSE(Cover(window).isVisible());
    // Once the download has failed, the file itself must be gone.
    EXPECT_FALSE(Exists(m_folder / "bookicon.jpg"));
}

// A known-length answer held after some of its bytes: the bar shows the share that has arrived.
struct ProgressCase
{
    // The position is the arrived share in whole percent, rounded down: 500 of 2000 gives 25, and
    // 1999 of 2000 is 99.95 and gives 99, so the bar doesn't claim completion while a byte is
    // missing.
    std::size_t nArrived;
    std::size_t nTotal;
    int nPosition;
};

class ProgressTest : public RequestsTest, public ::testing::WithParamInterface<ProgressCase>
{
};

// Every position the bar is given, and how often it is painted.
class ProgressRecorder : public QObject
{
public:
    // Keeps a reference to the bar, so it must be destroyed before the window that owns the bar;
    // the tests declare it after the window. valueChanged reports changes, so the position the bar
    // has at this moment is not recorded.
    explicit ProgressRecorder(QProgressBar& bar)
        : m_bar(bar)
    {
        connect(
            &bar, &QProgressBar::valueChanged, this, [this](int nValue) { m_arrValues.push_back(nValue); });
        bar.installEventFilter(this);
    }
    ~ProgressRecorder() override { m_bar.removeEventFilter(this); }

    bool Saw(int nValue) const
    {
        return std::find(m_arrValues.begin(), m_arrValues.end(), nValue) != m_arrValues.end();
    }

    std::vector<int> m_arrValues;
    int m_nPaints = 0;

protected:
    // Counts paint events of this bar and returns false so that the event still reaches the bar
    // and is carried out.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == &m_bar && pEvent->type() == QEvent::Paint)
            ++m_nPaints;
        return false;
    }

private:
    QProgressBar& m_bar;
};

TEST_P(ProgressTest, BarFollowsTheBytes)
{
    const Entry entry { "Measured Book", "9780000000123" };
    // Padding fixes the announced length at nTotal, which makes the expected share exact. The gate
    // then holds the rest back after nArrived bytes.
    m_server.On(kSearchPath,
        m_server.HeldDocument(Padded(ResultsDocument(1, { entry }), GetParam().nTotal), GetParam().nArrived));
    WindowHarness window(m_server.Settings());
    // Attached before the search starts, so no position is missed, however briefly it is shown.
    ProgressRecorder progress(window.Progress());
    window.Search("measured");

    // The animation only takes multiples of 10: any other position comes from the bytes.
    EXPECT_TRUE(WaitUntil([&] { return progress.Saw(GetParam().nPosition); }));
    EXPECT_FALSE(progress.Saw(100));
    EXPECT_TRUE(window.Progress().isVisible());

    // Has to come before the wait: the answer can't finish while its last bytes are held at the
    // gate.
    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { Row(entry) });
    EXPECT_FALSE(window.Progress().isVisible());
}

// Test names are built from the numbers, such as "500of2000", since this case has no name of its
// own.
INSTANTIATE_TEST_SUITE_P(Shares, ProgressTest,
    ::testing::Values(ProgressCase { 500, 2000, 25 }, ProgressCase { 1999, 2000, 99 }), [](const auto& info) {
        return std::to_string(info.param.nArrived) + "of" + std::to_string(info.param.nTotal);
    });

TEST_F(RequestsTest, SlowAnswerKeepsTheBarMovingUntilItArrives)
{
    const Entry entry { "Slow Book", "9780000000101" };
    // 150 of 1000 bytes is 15 percent. As that is no multiple of 10, seeing 15 proves that the
    // bytes have been counted and the server has now fallen silent.
    m_server.On(kSearchPath, m_server.HeldDocument(Padded(ResultsDocument(1, { entry }), 1000), 150));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    ProgressRecorder progress(window.Progress());
    window.Search("slow");
    ASSERT_TRUE(WaitUntil([&] { return progress.Saw(15); }));

    // While the server says nothing, the animation goes on and is painted: the window is not blocked.
    progress.m_arrValues.clear();
    // Both records start afresh here, so what follows happened entirely during the silence.
    progress.m_nPaints = 0;
    // Moves alone could come from the timer; the paints show that the window's event loop really
    // gets to redraw the bar.
    EXPECT_TRUE(WaitUntil([&] { return progress.m_arrValues.size() >= 3 && progress.m_nPaints >= 3; }));
    for (int nValue : progress.m_arrValues)
        EXPECT_EQ(nValue % 10, 0) << nValue;
    EXPECT_TRUE(dlg.IsDownloading());
    EXPECT_TRUE(window.ProgressTimerRunning());

    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());
    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { Row(entry) });
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 1"));
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
}

TEST_F(RequestsTest, NewSearchReplacesOneStillDownloading)
{
    const Entry first { "First Answer", "9780000000201" };
    const Entry second { "Second Answer", "9780000000202" };
    // Answers by keyword and holds each at a gate of its own, so the test decides the order in
    // which they finish. The first one claims 7 pages, so a leak would show in the caption as well
    // as in the row. The entries are captured by value, as copies belonging to the handler.
    m_server.On(kSearchPath, [this, first, second](const httplib::Request& req, httplib::Response& res) {
        const bool bFirst = req.get_param_value("keywords") == "first";
        const std::string body = ResultsDocument(bFirst ? 7 : 1, { bFirst ? first : second });
        m_server.HeldBody(res, body, 40, bFirst ? "first" : "second");
    });
    WindowHarness window(m_server.Settings());
    window.Search("first");
    // The first request must have reached the server before it is replaced; otherwise there would
    // be no late answer to ignore.
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("first") == 1; }));

    window.ClickControl(IDC_SEARCH_TAB);
    window.Search("second");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("second") == 1; }));
    // The first answer arrives whole before the second: it must not show.
    m_server.Release("first");
    // The second answer is let go only after the first has passed its gate, which fixes the order
    // of arrival.
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("first") == 0; }));
    m_server.Release("second");
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(window.ListTexts(), std::vector<std::string> { Row(second) });
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(window.Dlg().GetTotalPages(), 1u);
}

TEST_F(RequestsTest, BackReplacesDetailsStillDownloading)
{
    m_server.On(
        kDetailsPath, m_server.HeldDocument(DetailsDocument(CoverAddress(), kTwoOffers), 30, "details"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    // Remembered for the comparison at the end, because Back asks for the results page again and
    // must show the same rows.
    const std::vector<std::string> arrRows = window.ListTexts();
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("details") == 1; }));

    window.ClickControl(IDC_BACK);
    // The details are still held at their gate here. That this wait ends shows that Back doesn't
    // wait for the download it replaces.
    ASSERT_TRUE(window.WaitForDownloads());
    m_server.Release("details");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held("details") == 0; }));
    // Gives a result still queued from the abandoned download its chance to arrive, so that the
    // checks below would notice it.
    QCoreApplication::processEvents();

    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.ListTexts(), arrRows);
    EXPECT_TRUE(dlg.GetOfferLinks().empty());
    EXPECT_EQ(MainPicture(window).GetCaption(), "");
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
}

TEST_F(RequestsTest, BackReplacesACoverStillDownloading)
{
    m_server.On(kCoverPath, m_server.HeldDocument(m_strCover, 10, "cover", true, "image/png"));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    window.Click(window.ListCell(0, 0));
    // Back is pressed in the cover's phase, after the details have been applied, unlike in the
    // test above, where the details themselves are pending.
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
    // Back repeated the search in full, so the caption is that of the results view and nothing of
    // the book remains.
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));
}

// nTab is the control clicked to leave, and nViewMode the view that must then be shown and stay
// shown once the download has finished.
struct LeaveCase
{
    const char* pszName;
    int nTab;
    int nViewMode;
};

void PrintTo(const LeaveCase& leave, std::ostream* pOut)
{
    *pOut << leave.pszName;
}

class LeaveTest : public RequestsTest, public ::testing::WithParamInterface<LeaveCase>
{
};

// Unlike Back or a new search, a click on a tab starts no download that takes the old one's place.
// The search therefore runs to its end and writes its file, but its result must not reach the view
// the user has moved to.
TEST_P(LeaveTest, SearchFinishingAfterTheUserLeftShowsNothing)
{
    const std::string strSaved = Row({ "Kept Book", "9780000000301" });
    // Written before the window is made, so the saved list has one known row. The late answer's
    // book has another title and would stand out.
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ strSaved }));
    const std::string body = ResultsDocument(2, { { "Late Book", "9780000000302" } });
    m_server.On(kSearchPath, m_server.HeldDocument(body, 40));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    window.Search("late");
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));

    window.ClickControl(GetParam().nTab);
    ASSERT_EQ(dlg.GetViewMode(), GetParam().nViewMode);
    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(dlg.GetViewMode(), GetParam().nViewMode);
    EXPECT_FALSE(window.Progress().isVisible());
    EXPECT_FALSE(window.ProgressTimerRunning());
    EXPECT_EQ(window.PageCaption(), QString());
    EXPECT_EQ(dlg.GetTotalPages(), 0u);
    // My List keeps its own row; the other two views have no list, so the late answer must not
    // create one either.
    if (GetParam().nViewMode == CFolioquestDlg::ViewSavedList)
        EXPECT_EQ(window.ListTexts(), std::vector<std::string> { strSaved });
    else
        EXPECT_FALSE(dlg.GetList().IsWindow());
    // Downloaded, but left unread.
    EXPECT_EQ(ReadFile(m_folder / "search.xml"), body);
}

// These cases serve both tests of LeaveTest, the one leaving a search and the one leaving a cover
// download.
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
    // The whole cover is on disk, so the download did finish. The control's unchanged picture is
    // thus a decision of the window and not the result of a lost answer.
    EXPECT_EQ(ReadFile(m_folder / "bookicon.jpg"), m_strCover);
    EXPECT_FALSE(Cover(window).isVisible());
    const QSize szBackground = QImage(PngResourcePath(130)).size();
    // If the background had the cover's size, the comparison below couldn't tell one from the
    // other.
    ASSERT_NE(szBackground, QSize(180, 240));
    EXPECT_EQ(Cover(window).GetImageSize(), szBackground);
}

TEST_F(RequestsTest, DetailsFinishingAfterTheUserLeftForHomeShowNothing)
{
    m_server.On(kDetailsPath, m_server.HeldDocument(DetailsDocument(CoverAddress(), kTwoOffers), 30));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    // Leaves during the details phase, so the offers, the caption and the request for the cover
    // would all still follow if the late answer were applied.
    window.Click(window.ListCell(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));

    window.ClickControl(IDC_SEARCH_TAB);
    m_server.Release();
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    EXPECT_EQ(MainPicture(window).GetCaption(), "");
    EXPECT_EQ(ControlPicture(MainPicture(window)), ExpectedPicture(129, dlg.GetHomePictureRect().size()));
    EXPECT_TRUE(dlg.GetOfferLinks().empty());
    EXPECT_TRUE(m_server.Requests(kCoverPath).empty());
    EXPECT_FALSE(window.ProgressTimerRunning());
}

// Each round starts a search, waits until its answer is stuck at the gate and then removes the
// window. The server is released afterwards, so the window has to stop its worker without any help
// from the other side. Repeating it gives rare timings a chance to show.
TEST_F(RequestsTest, WindowGoingAwayMidDownloadStopsItsWorker)
{
    // No books, padded to 4000 bytes and held after 64, so the download is certain to be
    // unfinished when the window goes.
    m_server.On(kSearchPath, m_server.HeldDocument(Padded(ResultsDocument(1, {}), 4000), 64));
    WriteFile(m_folder / "MyList.arc", EncodeSavedList({ Row({ "Kept Book", "9780000000301" }) }));
    // A hundred times, alternately destroyed and closed with Yes, while the answer is under way.
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        {
            WindowHarness window(m_server.Settings());
            window.Key(Qt::Key_Return);
            // Waits for exactly one held answer, which also relies on the previous round having
            // brought the count back to 0.
            ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 1; }));
            ASSERT_TRUE(window.Dlg().IsDownloading());
            if (i % 2 == 0) {
                window.Destroy();
            } else {
                // Closing during a download asks first, and Yes must end the download as well. The
                // checks run while the window object still exists, merely closed.
                const SeenBox box
                    = window.Answering(ClickButton(QMessageBox::Yes), [&] { window.Dlg().close(); });
                ASSERT_TRUE(box.bSeen);
                EXPECT_FALSE(window.Dlg().isVisible());
                EXPECT_FALSE(window.Dlg().IsDownloading());
                EXPECT_FALSE(window.ProgressTimerRunning());
                // The file of the interrupted download must not stay behind in the folder.
                EXPECT_FALSE(Exists(m_folder / "search.xml"));
            }
        }
        m_server.Release();
        // Waits for the server to be done with this round, so that its held answer isn't counted
        // in the next.
        ASSERT_TRUE(WaitUntil([&] { return m_server.Held() == 0; }));
    }
    EXPECT_EQ(ReadFile(m_folder / "MyList.arc"), EncodeSavedList({ Row({ "Kept Book", "9780000000301" }) }));
    // One request per round: none was lost and none was sent again.
    EXPECT_EQ(Searches().size(), 100u);
}

// Search picture, Enter and command 1001 all start a new search at page 1, whatever page was shown.
struct StartCase
{
    const char* pszName;
    std::function<void(WindowHarness&)> start;
};

void PrintTo(const StartCase& start, std::ostream* pOut)
{
    *pOut << start.pszName;
}

class NewSearchTest : public RequestsTest, public ::testing::WithParamInterface<StartCase>
{
};

// Goes to page 3 first, so that a page number left over from the old search would show up in the
// new request.
TEST_P(NewSearchTest, StartsAtPageOne)
{
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    for (int i = 0; i < 2; ++i) {
        window.ClickControl(IDC_NEXT);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    ASSERT_EQ(window.PageCaption(), QStringLiteral("Page 3 of 3"));

    window.ClickControl(IDC_SEARCH_TAB);
    window.TypeKeywords("geo");
    GetParam().start(window);
    ASSERT_TRUE(window.WaitForDownloads());
    // Three requests brought the first search to page 3, and the new one makes four. Asserted
    // first, so back() below is known to be the new search.
    ASSERT_EQ(Searches().size(), 4u);
    EXPECT_EQ(Searches().back().Param("keywords"), "geo");
    EXPECT_EQ(Searches().back().Param("page"), "1");
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(window.ListTexts().front(), Row(PageEntry("geo", 1, 1)));
}

// Three ways in that must behave alike: the key, the command sent straight to the window, and a
// click on the picture.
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
    // Sent as commands instead of clicks, which checks the rule in the window itself, whatever its
    // buttons look like in the home view.
    dlg.OnCommand(IDC_PREVIOUS);
    EXPECT_TRUE(Searches().empty());
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewHome);
    // 0 means that no page is shown yet; the first page of a search is 1.
    EXPECT_EQ(dlg.GetCurrentPage(), 0u);

    SearchFor(window, "alg");
    const std::vector<std::string> arrFirstPage = window.ListTexts();
    window.ClickControl(IDC_PREVIOUS);
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_EQ(Searches().size(), 1u);
    EXPECT_EQ(window.ListTexts(), arrFirstPage);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 3"));

    // A walk from page 1 to 3 and back, with one step too many at each end. Each step relies on
    // the page the one before it has reached, so the order matters.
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
        // Also returns true when the click has started nothing, so steps with and without a
        // request can share it.
        ASSERT_TRUE(window.WaitForDownloads());
        if (step.pszPage == nullptr) {
            EXPECT_EQ(Searches().size(), nBefore);
            EXPECT_EQ(window.PageCaption(), strCaption);
            continue;
        }
        ASSERT_EQ(Searches().size(), nBefore + 1);
        EXPECT_EQ(Searches().back().Param("page"), step.pszPage);
        EXPECT_EQ(Searches().back().Param("keywords"), "alg");
        EXPECT_EQ(window.PageCaption(), QStringLiteral("Page %1 of 3").arg(QLatin1String(step.pszPage)));
    }

    // A result that counts no pages offers no next one.
    m_server.On(kSearchPath, CScriptedServer::Document(ResultsDocument(0, { PageEntry("zero", 1, 1) })));
    window.ClickControl(IDC_SEARCH_TAB);
    SearchFor(window, "zero");
    // The window counts its own page as 1 while the document says 0 pages. Next has to compare the
    // two, as 1 is already past the last page.
    ASSERT_EQ(window.PageCaption(), QStringLiteral("Page 1 of 0"));
    const std::size_t nBefore = Searches().size();
    window.ClickControl(IDC_NEXT);
    EXPECT_EQ(Searches().size(), nBefore);
    EXPECT_FALSE(dlg.IsDownloading());
}

// Uses page 2 and row 1, not the first of either, so that falling back to the start would be
// noticed.
TEST_F(RequestsTest, BackFromAResultReturnsToItsPageWithItsRowCurrent)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    window.ClickControl(IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());
    OpenRow(window, 1);
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());

    EXPECT_EQ(Searches().back().Param("keywords"), "alg");
    // Back asks the service for the page again, so the page number has to survive the visit to the
    // details.
    EXPECT_EQ(Searches().back().Param("page"), "2");
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(dlg.GetList().GetCurrentRow(), 1);
    EXPECT_TRUE(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_SEARCH_TAB)).IsSelected());
}

// A book opened from My List goes back to My List, in a fresh run too: no search is asked for, and the
// highlighted tab is the view's.
TEST_F(RequestsTest, BackFromABookOfMyListReturnsToMyListWithItsRowCurrent)
{
    WriteFile(m_folder / "MyList.arc",
        EncodeSavedList({ Row({ "Kept Book", "9780000000301" }), Row({ "Other Book", "9780000000318" }) }));
    // The first round has no search behind it and the second does, so Back can't simply go to
    // wherever the last search was. The rows differ as well, 1 and then 0, to show that the row is
    // really remembered.
    for (const bool bSearchedBefore : { false, true }) {
        SCOPED_TRACE(bSearchedBefore);
        WindowHarness window(m_server.Settings());
        CFolioquestDlg& dlg = window.Dlg();
        if (bSearchedBefore)
            SearchFor(window, "alg");
        const std::size_t nSearches = Searches().size();
        window.ClickControl(IDC_SAVED_TAB);
        const int nRow = bSearchedBefore ? 0 : 1;
        window.Click(window.ListCell(nRow, 1));
        ASSERT_TRUE(window.WaitForDownloads());
        ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);

        window.ClickControl(IDC_BACK);
        ASSERT_TRUE(window.WaitForDownloads());
        // Compared with the count taken before the visit, because the second round has already
        // made a search of its own.
        EXPECT_EQ(Searches().size(), nSearches);
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSavedList);
        EXPECT_EQ(dlg.GetList().GetItemCount(), 2);
        EXPECT_EQ(dlg.GetList().GetCurrentRow(), nRow);
        EXPECT_TRUE(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_SAVED_TAB)).IsSelected());
        EXPECT_FALSE(static_cast<CPictureControl&>(*dlg.GetDlgItem(IDC_SEARCH_TAB)).IsSelected());
    }
}

// Opens the same book twice. The details and cover are requested each time, giving 2 requests of
// both kinds, while the saved books still hold it once.
TEST_F(RequestsTest, ResultsRowIsSavedOnceAndOpenedEveryTime)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    // Entries count from 1 and rows from 0, so entry 2 of the page is row 1.
    const Entry entry = PageEntry("alg", 1, 2);
    // A click anywhere on the row opens it, its text as well as its picture.
    for (int nCol : { 0, 1 }) {
        SCOPED_TRACE(nCol);
        window.Click(window.ListCell(1, nCol));
        ASSERT_TRUE(window.WaitForDownloads());
        EXPECT_EQ(dlg.GetSavedBooks(), std::vector<std::string> { Row(entry) });
        EXPECT_EQ(dlg.GetSelectedRowText(), Row(entry));
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
        EXPECT_EQ(DetailsRequests().back().Param("ISBN"), entry.isbn);
        window.ClickControl(IDC_BACK);
        ASSERT_TRUE(window.WaitForDownloads());
    }
    EXPECT_EQ(DetailsRequests().size(), 2u);
    EXPECT_EQ(m_server.Requests(kCoverPath).size(), 2u);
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
        m_server.On(kSearchPath, CScriptedServer::Document(clickCase.body));
        WindowHarness window(m_server.Settings());
        CFolioquestDlg& dlg = window.Dlg();
        SearchFor(window, "nothing");
        // A message fills one row, just like a single book, so the number of rows can't tell them
        // apart. What the window does on a click must depend on whether the row is a book.
        ASSERT_EQ(window.ListTexts().size(), 1u);

        CListCtrlEx& list = dlg.GetList();
        // Takes a point 20 above the bottom of the list and 100 in from its left edge, and
        // converts it to the window's coordinates, which Click expects. With a single row at the
        // top, this lies in the empty part.
        const QPoint ptClick = clickCase.bBelowTheRows
            ? list.mapTo(&dlg, list.contentsRect().bottomLeft() + QPoint(100, -20))
            : window.ListCell(0, 0);
        window.Click(ptClick);
        EXPECT_FALSE(dlg.IsDownloading());
        EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewSearchResults);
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
        // Both paths give the message, as the test looks at it once as a search result and once as
        // a book's details.
        m_server.On(kSearchPath, CScriptedServer::Document(MessageDocument(strMessage)));
        m_server.On(kDetailsPath, CScriptedServer::Document(MessageDocument(strMessage)));
        WindowHarness window(m_server.Settings());
        CFolioquestDlg& dlg = window.Dlg();
        CListCtrlEx& list = dlg.GetList();
        // The second message's round starts with the first one's details request already in the
        // log.
        const std::size_t nDetailsBefore = DetailsRequests().size();
        SearchFor(window, "anything");
        ASSERT_EQ(window.ListTexts(), std::vector<std::string> { strMessage });
        EXPECT_EQ(list.GetCellPicture(0, 1), -1);
        // Calls the handlers directly, bypassing the click and the key, so the rule is checked in
        // them and doesn't rest on the missing picture. A result of false means that the Delete
        // key was not taken.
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

TEST_F(RequestsTest, PricesThatCannotBeRememberedAreSaidOnceOnMyList)
{
    // A folder where the price memory's file should be: no look can be written.
    std::filesystem::create_directory(std::filesystem::current_path() / "prices.sqlite");
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    // Looking at the offers is what should be remembered. The failure stays quiet here and is
    // reported on My List.
    OpenRow(window, 0);
    const SeenBox first
        = window.Answering(PressKey(Qt::Key_Return), [&] { window.ClickControl(IDC_SAVED_TAB); });
    EXPECT_TRUE(first.bSeen);
    EXPECT_EQ(first.icon, QMessageBox::Warning);
    // Just the beginning is fixed: the reason that follows depends on the failure.
    EXPECT_TRUE(first.strText.startsWith(QStringLiteral("Some prices could not be remembered: ")))
        << first.strText.toStdString();
    EXPECT_EQ(window.ListTexts().size(), 1u);

    // A second visit without another look at prices in between, so there is nothing new to report.
    const SeenBox again
        = window.Answering(PressKey(Qt::Key_Return), [&] { window.ClickControl(IDC_SAVED_TAB); });
    EXPECT_FALSE(again.bSeen);
}

TEST_F(RequestsTest, BuyNowOpensWebPagesOnlyOnceTheCoverHasEnded)
{
    // The first two are web addresses. The others are a script, a local file, a mail address and
    // an empty link, which must open nothing. They all stand in rows of their own, so the same
    // click is tried on each.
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
    // Without this a script address that got through would leave no trace in the recorder. It is
    // declared after the recorder, which it needs as long as it lives.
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
    // The offers are already listed while the cover is on its way, but even the valid web
    // addresses must not open yet.
    EXPECT_TRUE(urls.m_arrOpened.empty());

    m_server.Release("cover");
    ASSERT_TRUE(window.WaitForDownloads());
    ASSERT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // The store and price cells are no buttons.
    window.Click(window.ListCell(0, 0));
    window.Click(window.ListCell(0, 1));
    EXPECT_TRUE(urls.m_arrOpened.empty());
    clickEveryBuyCell();
    // Six cells were clicked, and exactly two addresses may come out, in the order of the rows.
    EXPECT_EQ(urls.m_arrOpened,
        (std::vector<QUrl> { QUrl(QStringLiteral("http://north.example/buy/1")),
            QUrl(QStringLiteral("https://south.example/buy/2")) }));
}

TEST_F(RequestsTest, HiddenSearchPictureBelowTheResultsDoesNothing)
{
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    SearchFor(window, "alg");
    // Moves to page 2 so that a search started by the hidden picture would be visible as a jump
    // back to page 1, as well as a third request.
    window.ClickControl(IDC_NEXT);
    ASSERT_TRUE(window.WaitForDownloads());

    const QRect rcPicture = window.ControlRect(IDC_SEARCH_BUTTON);
    const QPoint ptBelowList(rcPicture.center().x(), 510);
    // These three checks make sure the point is worth clicking: it lies within the hidden
    // picture's rectangle, outside the list, and no visible child covers it. If the layout
    // changes, they fail instead of letting the test pass for nothing.
    ASSERT_TRUE(rcPicture.contains(ptBelowList));
    ASSERT_FALSE(dlg.GetList().geometry().contains(ptBelowList));
    ASSERT_EQ(dlg.childAt(ptBelowList), nullptr);
    window.Click(ptBelowList);
    EXPECT_FALSE(dlg.IsDownloading());
    EXPECT_EQ(Searches().size(), 2u);
    EXPECT_EQ(dlg.GetCurrentPage(), 2u);
    EXPECT_EQ(window.PageCaption(), QStringLiteral("Page 2 of 3"));
}

TEST_F(RequestsTest, BuyNowOpensWebAddressesThatAStrictParserRefuses)
{
    // Each address has a character that isn't allowed as it stands: a space, a bar, braces, and a
    // percent sign not followed by two hexadecimal digits.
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
    // The offending characters are percent-encoded and the rest is left as it was: the space
    // becomes %20, the bar %7C, the braces %7B and %7D, and the lone percent sign %25.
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
    // The picture's column comes first, as it reaches beyond the edge. Both clicks stay in the
    // results view, because a message row opens nothing.
    for (int nCol : { 1, 0 }) {
        window.Click(window.ListCell(0, nCol));
        EXPECT_FALSE(ColumnsMoveAfterAClick(dlg.GetList())) << nCol;
    }

    // Offers: Buy Now reaches past the list's right edge. The same points keep hitting the same cells.
    m_server.On(kSearchPath, Catalogue(1));
    window.ClickControl(IDC_SEARCH_TAB);
    SearchFor(window, "alg");
    OpenRow(window, 0);
    // The points are taken once, before any click. If a click scrolled the columns, a later click
    // on the same point would hit another cell and the list of opened addresses would come out
    // wrong.
    const QPoint ptBuyFirst = window.ListCell(0, 2);
    const QPoint ptBuySecond = window.ListCell(1, 2);
    const QPoint ptPrice = window.ListCell(0, 1);
    for (const QPoint& pt : { ptBuyFirst, ptPrice, ptBuySecond, ptBuyFirst }) {
        window.Click(pt);
        EXPECT_FALSE(ColumnsMoveAfterAClick(dlg.GetList()));
        EXPECT_EQ(dlg.GetList().horizontalScrollBar()->value(), 0);
    }
    // Four clicks, three addresses: the price cell opens nothing, and the first offer is clicked
    // at the start and again at the end.
    EXPECT_EQ(urls.m_arrOpened,
        (std::vector<QUrl> { QUrl(QStringLiteral("http://north.example/buy/1")),
            QUrl(QStringLiteral("https://south.example/buy/2")),
            QUrl(QStringLiteral("http://north.example/buy/1")) }));
}

// The first press opens a book, and the view changes under the pointer before the second press.
// That second press then falls on a Buy Now cell and must not count as a click on it.
TEST_F(RequestsTest, DoubleClickOnCompareOpensTheBookAndBuysNothing)
{
    std::vector<Entry> arrEntries;
    // Five books instead of two, so that the rows reach down to the point where Buy Now will
    // appear.
    for (unsigned i = 1; i <= 5; ++i)
        arrEntries.push_back(PageEntry("alg", 1, i));
    m_server.On(kSearchPath, CScriptedServer::Document(ResultsDocument(1, arrEntries)));
    WindowHarness window(m_server.Settings());
    CFolioquestDlg& dlg = window.Dlg();
    UrlRecorder urls;
    SearchFor(window, "alg");
    // Where the first offer's Buy Now will lie once the book is open.
    OpenRow(window, 0);
    // Measured by opening a book once and going back. The position holds for the next book too, as
    // all get the same two offers.
    const QPoint ptBuy = window.ListCell(0, 2);
    window.ClickControl(IDC_BACK);
    ASSERT_TRUE(window.WaitForDownloads());
    CListCtrlEx& list = dlg.GetList();
    // Converts the point from the window to the list and then to the area inside its frame, which
    // HitTest counts from. The row found is the book that the first press will open.
    const int nRow = list.HitTest(list.mapFrom(&dlg, ptBuy) - list.contentsRect().topLeft());
    ASSERT_GE(nRow, 0) << "the point lies on a results row";

    // The book's details and cover arrive before the second press of the double click.
    window.DoubleClick(ptBuy, [&] { ASSERT_TRUE(window.WaitForDownloads()); });
    EXPECT_EQ(dlg.GetViewMode(), CFolioquestDlg::ViewBookDetails);
    // Row 0 holds entry 1, hence the added 1.
    EXPECT_EQ(dlg.GetSelectedRowText(), Row(PageEntry("alg", 1, unsigned(nRow) + 1)));
    EXPECT_TRUE(urls.m_arrOpened.empty());
}

} // namespace

// What the context menu offers while it is open, and the item `choose` picks (none: the menu closes).
static QStringList MenuTexts(const std::function<void()>& open, const QString& strChoose = {})
{
    // open() may not return until the menu closes, so the menu is read from a timer that fires
    // while it is up. Each tick looks for an active popup; the first one found is read, then
    // closed. If no menu appears, the list comes back empty.
    QStringList texts;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Texts already collected mean that the menu has been dealt with, so later ticks leave it
        // alone while it is closing.
        if (pMenu == nullptr || !texts.isEmpty())
            return;
        QAction* pChosen = nullptr;
        for (QAction* pAction : pMenu->actions()) {
            texts << pAction->text();
            if (!strChoose.isEmpty() && pAction->text() == strChoose)
                pChosen = pAction;
        }
        // Queued so that choosing and closing happen after this timer call has returned and not
        // while the menu's actions are being walked through. With the menu as the context object,
        // the call is dropped if the menu is destroyed first.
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
    // Covers the case where open() returns while the menu is still up. The timer and the texts are
    // locals used by reference, so the function has to stay until the menu is finished with.
    WaitUntil([&] { return !texts.isEmpty() && QApplication::activePopupWidget() == nullptr; }, 5000);
    return texts;
}

TEST_F(RequestsTest, BuyNowThatNothingOpensShowsTheAddressToCopy)
{
    // No URL handler and the offscreen desktop: nothing on this "computer" opens a web page.
    WindowHarness window(m_server.Settings());
    SearchFor(window, "alg");
    OpenRow(window, 0);
    // Emptied so that the address found later must come from the box's button.
    QGuiApplication::clipboard()->clear();

    const SeenBox box = window.Answering(
        [](QMessageBox& shown) {
            // The button is found by its text, including the "&" that marks its shortcut letter,
            // and pressed by keyboard.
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
    // Overwrites the last announcement; otherwise the second "Address copied" expected below could
    // be the one from the box.
    window.Dlg().findChild<CAnnouncer*>()->Say(QStringLiteral("Something else"));
    // Row 1 was clicked last, so the menu copying row 0's address shows that the right click has
    // moved the current row.
    const QStringList texts = MenuTexts(
        [&] { QTest::mouseClick(window.Window(), Qt::RightButton, Qt::NoModifier, window.ListCell(0, 0)); },
        QStringLiteral("Copy a&ddress"));
    // front() needs at least one entry, and the list is empty if no menu appeared.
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
    // Checked on its own, because an absent menu would satisfy the next expectation as well.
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
