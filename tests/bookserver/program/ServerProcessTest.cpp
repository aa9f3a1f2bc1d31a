// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The folioquest-bookserver program itself: first start in an empty folder, the first line, the access
// code from the environment, the log, and the way it stops.
#include "ChildProcess.h"
#include "RawClient.h"
#include "TempDir.h"
#include "bookserver/http/OpenFileLimit.h"
#include "service/BookDetailsReader.h"
#include "service/RequestAddress.h"
#include "service/SearchResultsReader.h"
#include "service/ServiceSettings.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <tuple>
#include <utility>

namespace {

// Runs the built program as a child process, takes its port from the first line of its output,
// talks to it over loopback and ends it with a signal. Tests ask for port 0, so the system picks a
// free one and parallel runs do not collide. Logs are read after Wait has returned, when the
// process can write no more. Exit codes carry the result: 0 for a requested stop or a finished
// command, 2 for a mistake in the arguments, 1 for a start that failed.
const std::string kProgram = FOLIOQUEST_BOOKSERVER_PROGRAM;
// Long and unlike other text, so finding it in a log or page means that it leaked. It has letters
// and digits alone, so URL encoding leaves it unchanged and a plain search is enough.
const std::string kOtherCode = "ProcessTest0123456789abcdefXYZ";

// A file that cannot be opened gives an empty string, in which no secret would be found either.
// Tests that look for the absence of a text therefore also check that something expected is there.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The whole line has to match, so extra text counts as a failure. A missing or different line
// gives -1, which the callers catch by asserting a port above 0.
int PortOf(const std::optional<std::string>& firstLine)
{
    std::smatch match;
    if (!firstLine
        || !std::regex_match(*firstLine, match, std::regex(R"(listening on http://127\.0\.0\.1:([0-9]+))")))
        return -1;
    return std::stoi(match[1]);
}

} // namespace

TEST(ServerProgram, FirstStartBuildsTheShippedCatalogueAndServesIt)
{
    TempDir dir;
    // The "data" folder does not exist yet, so the program has to create it as well as the
    // catalogue.
    const auto catalogue = dir / "data" / "catalogue.sqlite";
    const auto log = dir / "stderr.txt";
    // Started as a service is, without a runtime folder (XDG_RUNTIME_DIR unset).
    CChildProcess server(kProgram, { "--port", "0", "--catalogue", catalogue.string() },
        { "FOLIOQUEST_ACCESS_CODE=" + kOtherCode, "XDG_RUNTIME_DIR", "TMPDIR=" + dir.path().string() },
        log.string());
    const int port = PortOf(server.ReadLine());
    ASSERT_GT(port, 0);
    EXPECT_TRUE(std::filesystem::exists(catalogue));

    folioquest::ServiceSettings settings;
    settings.baseAddress = "http://127.0.0.1:" + std::to_string(port);
    settings.accessCode = kOtherCode;
    httplib::Client client("127.0.0.1", port);
    const auto path = [&](const std::string& address) { return address.substr(settings.baseAddress.size()); };

    const auto search = client.Get(path(folioquest::SearchAddress(settings, "linear algebra", 1)));
    ASSERT_TRUE(search);
    const auto results = folioquest::ReadSearchResultsDocument(search->body);
    ASSERT_GE(results.rows.size(), 2u);
    EXPECT_NE(results.rows[0].find("Linear Algebra"), std::string::npos) << results.rows[0];

    // Two books, two real and different covers.
    std::vector<std::string> covers;
    for (const char* isbn : { "9780262033848", "9780980232776" }) {
        const auto details = client.Get(path(folioquest::DetailsAddress(settings, isbn)));
        ASSERT_TRUE(details);
        const auto read = folioquest::ReadBookDetailsDocument(details->body);
        ASSERT_TRUE(read.coverAddress);
        EXPECT_GE(read.offers.size(), 3u);
        const auto cover = client.Get(path(*read.coverAddress));
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->status, 200);
        // The size is asserted before the last two bytes are cut out, as substr would throw on an
        // empty body. A JPEG file starts with FF D8 FF and ends with the marker FF D9, so a
        // truncated cover fails too.
        ASSERT_GT(cover->body.size(), 2000u);
        EXPECT_EQ(cover->body.substr(0, 3), "\xFF\xD8\xFF");
        EXPECT_EQ(cover->body.substr(cover->body.size() - 2), "\xFF\xD9");
        covers.push_back(cover->body);
    }
    EXPECT_NE(covers[0], covers[1]);

    // The status page of the program itself counts its connections (this client's at least).
    const auto status = client.Get("/");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->status, 200);
    // The pattern wants a first digit from 1 to 9, so a page that reports 0 open connections while
    // this client is asking fails.
    EXPECT_TRUE(std::regex_search(status->body, std::regex("<p>[1-9][0-9]* open now"))) << status->body;
    EXPECT_EQ(status->body.find(kOtherCode), std::string::npos);

    // The environment's code replaced the demo code.
    settings.accessCode = std::string(folioquest::kDemoAccessCode);
    // The demo code is sent to be refused, which also puts it into a request line. The log check
    // further down then shows that a wrong code is redacted as well.
    const auto refused = client.Get(path(folioquest::SearchAddress(settings, "algebra", 1)));
    ASSERT_TRUE(refused);
    EXPECT_EQ(folioquest::ReadSearchResultsDocument(refused->body).messageRow, "Invalid access code.");

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(server.ReadRest(), "") << "only the first line goes to standard output";
    // Reading waits until the process has ended, so the last requests are in the file.
    const std::string logged = ReadFile(log);
    EXPECT_NE(logged.find("/api_search_book.php?auth_code=REDACTED"), std::string::npos) << logged;
    EXPECT_EQ(logged.find(kOtherCode), std::string::npos);
    EXPECT_EQ(logged.find(folioquest::kDemoAccessCode), std::string::npos);
    EXPECT_EQ(logged.find("XDG_RUNTIME_DIR"), std::string::npos) << logged;
    // Every line of the log starts with its time, the catalogue's note as the requests' lines.
    std::istringstream lines(logged);
    std::size_t nLines = 0;
    for (std::string line; std::getline(lines, line); ++nLines)
        EXPECT_TRUE(std::regex_search(
            line, std::regex(R"(^20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]\+00:00 )")))
            << line;
    // Keeps the loop above from passing on an empty or nearly empty log. Seven requests were sent,
    // so five lines is a loose lower bound.
    EXPECT_GE(nLines, 5u);
}

// However a client puts the access code into its target, the request log shows it redacted.
TEST(ServerProgram, TheRequestLogNeverShowsTheAccessCode)
{
    TempDir dir;
    const auto catalogue = dir / "synthetic.sqlite";
    const auto log = dir / "stderr.txt";
    CChildProcess server(kProgram, { "--port", "0", "--catalogue", catalogue.string(), "--synthetic", "20" },
        { "FOLIOQUEST_ACCESS_CODE=" + kOtherCode }, log.string());
    const int port = PortOf(server.ReadLine());
    ASSERT_GT(port, 0);
    // The code is placed as a path parameter, under an upper-case name, behind a percent-encoded
    // name and equals sign, inside a cover path, after a semicolon in the query, behind an encoded
    // ampersand, as a bare keyword, and under a name ending in an encoded space. A redaction that
    // looks for "auth_code=" alone would miss several of these.
    const std::string targets[] = {
        "/api_search_book.php;auth_code=" + kOtherCode + "?keywords=a&page=1",
        "/api_search_book.php;AUTH_CODE=" + kOtherCode,
        "/api_search_book.php;auth%5Fcode%3D" + kOtherCode + ";x=1",
        "/covers/auth_code=" + kOtherCode + "/x.jpg",
        "/api_search_book.php?keywords=a;auth_code=" + kOtherCode,
        "/api_search_book.php?keywords=x%26auth_code%3D" + kOtherCode + "&page=1",
        "/api_search_book.php?keywords=" + kOtherCode + "&page=1",
        "/api_search_book.php?auth_code%20=" + kOtherCode + "&keywords=a&page=1",
    };
    for (const std::string& target : targets) {
        // A raw connection sends the target exactly as written here, with no HTTP library in
        // between that might encode or tidy it.
        CRawClient client(port);
        ASSERT_TRUE(client.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        EXPECT_FALSE(client.ReadAnswer().empty()) << target;
    }
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    const std::string logged = ReadFile(log);
    EXPECT_EQ(logged.find(kOtherCode), std::string::npos) << logged;
    // The first twelve characters, "ProcessTest0", must be absent too, so a redaction that cuts
    // off just the tail of the code does not pass.
    EXPECT_EQ(logged.find(kOtherCode.substr(0, 12)), std::string::npos) << logged;
    // Shows that the line is still useful: path, other parameters and status remain, with the
    // equals sign logged as %3D.
    EXPECT_NE(logged.find("\"GET /api_search_book.php;auth_code%3DREDACTED?keywords=a&page=1\" 404"),
        std::string::npos)
        << logged;
    std::size_t lines = 0;
    for (std::size_t at = logged.find("\"GET /"); at != std::string::npos;
         at = logged.find("\"GET /", at + 1))
        ++lines;
    // One logged request for each target proves that the searches above found no code because it
    // was redacted, not because the request went unlogged.
    EXPECT_EQ(lines, std::size(targets)) << logged;
}

TEST(ServerProgram, UsesAnExistingCatalogueAndTheDemoCodeAndStopsOnCtrlC)
{
    TempDir dir;
    const auto catalogue = dir / "synthetic.sqlite";
    {
        // Builds the catalogue in a first run and stops it with SIGINT, the signal Ctrl-C sends.
        // Waiting for its end matters, because the modification time is taken next and must not
        // change afterwards.
        CChildProcess builder(
            kProgram, { "--port", "0", "--catalogue", catalogue.string(), "--synthetic", "200" }, {});
        ASSERT_GT(PortOf(builder.ReadLine()), 0);
        builder.Signal(SIGINT);
        EXPECT_EQ(builder.Wait(), 0);
    }
    const auto modified = std::filesystem::last_write_time(catalogue);

    // Neither --synthetic nor an access code is given, so this start has to take the file it finds
    // and fall back on the demo code.
    CChildProcess server(kProgram, { "--port=0", "--catalogue=" + catalogue.string(), "--quiet" }, {});
    const int port = PortOf(server.ReadLine());
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    const auto answer = client.Get("/api_search_book.php?auth_code="
        + std::string(folioquest::kDemoAccessCode) + "&keywords=introduction&page=1");
    ASSERT_TRUE(answer);
    const auto results = folioquest::ReadSearchResultsDocument(answer->body);
    EXPECT_FALSE(results.rows.empty());
    EXPECT_TRUE(results.totalPages);
    server.Signal(SIGINT);
    EXPECT_EQ(server.Wait(), 0);
    EXPECT_EQ(std::filesystem::last_write_time(catalogue), modified) << "an existing catalogue is only read";
}

TEST(ServerProgram, CommandLineMistakesAndBusyPorts)
{
    TempDir dir;
    {
        CChildProcess help(kProgram, { "--help" }, {});
        // Without any output value_or gives an empty string, so the test fails on the comparison
        // and does not read an empty optional.
        EXPECT_EQ(help.ReadLine().value_or("").rfind("Usage: folioquest-bookserver", 0), 0u);
        EXPECT_EQ(help.Wait(), 0);
    }
    const std::vector<std::vector<std::string>> mistakes
        = { { "--port" }, { "--port", "65536" }, { "--port", "-1" }, { "--port", "eighty" }, { "--bogus" },
              { "--synthetic", "0" }, { "--catalogue", "" } };
    for (const auto& arguments : mistakes) {
        CChildProcess wrong(kProgram, arguments, {});
        // No signal is sent, so the program has to end by itself. Code 2 sets these mistakes apart
        // from the failed starts below, which give 1.
        EXPECT_EQ(wrong.Wait(), 2) << arguments[0];
    }

    const auto catalogue = dir / "c.sqlite";
    CChildProcess first(
        kProgram, { "--port", "0", "--catalogue", catalogue.string(), "--synthetic", "20" }, {});
    const int port = PortOf(first.ReadLine());
    ASSERT_GT(port, 0);
    // The port is the one the first server holds at this moment, so it is certain to be busy. The
    // first server is stopped after the second has given up.
    CChildProcess second(kProgram, { "--port", std::to_string(port), "--catalogue", catalogue.string() }, {});
    EXPECT_EQ(second.Wait(), 1);
    first.Signal(SIGTERM);
    EXPECT_EQ(first.Wait(), 0);

    // The temporary stream is destroyed at the end of the statement, which closes the file, so the
    // text is on disk before the program starts. A file that is not a catalogue must be refused
    // and left as it was.
    std::ofstream(dir / "mine.txt") << "not a catalogue";
    CChildProcess stray(kProgram, { "--port", "0", "--catalogue", (dir / "mine.txt").string() }, {});
    EXPECT_EQ(stray.Wait(), 1);
    EXPECT_EQ(ReadFile(dir / "mine.txt"), "not a catalogue");
}

// A stop request ends the program at once with connections open, idle or half-sent, and exit code 0.
TEST(ServerProgram, StopsWithHundredsOfConnectionsOpen)
{
    // Raises the limit for the test process itself, which is about to hold 300 sockets of its own.
    folioquest::RaiseOpenFileLimit();
    TempDir dir;
    const auto catalogue = dir / "synthetic.sqlite";
    CChildProcess server(
        kProgram, { "--port", "0", "--catalogue", catalogue.string(), "--synthetic", "100", "--quiet" }, {});
    const int port = PortOf(server.ReadLine());
    ASSERT_GT(port, 0);
    const std::string search
        = "/api_search_book.php?auth_code=" + std::string(folioquest::kDemoAccessCode) + "&keywords=a&page=1";
    std::vector<std::unique_ptr<CRawClient>> open;
    for (int i = 0; i < 300; ++i) {
        open.push_back(std::make_unique<CRawClient>(port));
        ASSERT_TRUE(open.back()->IsConnected());
        // Gives a hundred connections of each kind: for i = 0 a full request is answered and the
        // connection then idles, for i = 1 the request line breaks off before the HTTP version,
        // and for i = 2 nothing is sent.
        if (i % 3 == 0) {
            ASSERT_TRUE(open.back()->Send("GET " + search + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
            ASSERT_FALSE(open.back()->ReadAnswer().empty());
        } else if (i % 3 == 1) {
            ASSERT_TRUE(open.back()->Send("GET " + search));
        }
    }
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(std::chrono::seconds(10)), 0);
    // The exit code alone would not show what clients see, so each connection must also be found
    // closed within a second.
    for (const auto& client : open)
        EXPECT_TRUE(client->ReadUntilClosed(std::chrono::seconds(1)));
}

namespace {

// A command of the program run to its end: its exit code and standard output.
std::pair<int, std::string> RunCommand(const std::vector<std::string>& arguments)
{
    CChildProcess command(kProgram, arguments, {});
    // Output is read to its end before waiting. The other way round, a command that fills the pipe
    // would block on writing while the test waits for it to exit.
    std::string out = command.ReadRest();
    return { command.Wait(), out };
}

} // namespace

TEST(ServerProgram, ShippingTermsFromTheCommandAndAMerchantFeedReachARunningServer)
{
    TempDir dir;
    const std::string catalogue = (dir / "catalogue.sqlite").string();
    CChildProcess server(kProgram, { "--port", "0", "--catalogue", catalogue, "--quiet" }, {});
    const int port = PortOf(server.ReadLine());
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // A failed request gives an empty string, so the comparisons below fail with a message and a
    // null result is not dereferenced.
    const auto stores = [&client](const std::string& code) {
        const auto answer = client.Get("/api_stores.php?auth_code=" + code);
        return answer ? answer->body : std::string();
    };
    const std::string code(folioquest::kDemoAccessCode);
    const std::string shipped = stores(code);
    EXPECT_EQ(shipped.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<stores><store>", 0), 0u) << shipped;
    EXPECT_NE(shipped.find("<store><name>Campus Corner Books</name><shipping>$3.99</shipping><perbook>$0.00"
                           "</perbook><freeover>$35.00</freeover></store>"),
        std::string::npos)
        << shipped;
    EXPECT_NE(shipped.find("<name>RentaLeaf Textbook Rentals</name>"), std::string::npos);
    EXPECT_EQ(stores("wrong"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<results><message>Invalid access "
        "code.</message></results>\n");

    // The bindings are reused for the later commands through std::tie, so each check of exit and
    // out has to come before the next run.
    auto [exit, out] = RunCommand({ "store-terms", "--catalogue", catalogue, "--store", "campus-corner",
        "--shipping", "2.99 USD", "--per-book", "0.50 USD" });
    EXPECT_EQ(exit, 0);
    EXPECT_EQ(
        out, "Campus Corner Books: shipping $2.99 an order, $0.50 for each further book, never free.\n");
    std::tie(exit, out)
        = RunCommand({ "store-terms", "--catalogue", catalogue, "--store", "rentaleaf", "--clear" });
    EXPECT_EQ(exit, 0) << out;

    const auto feed = dir / "heron.xml";
    // This feed has one item whose US shipping is 5.25 USD and whose free shipping threshold is
    // 60.00 USD. It gives no price for further books, which is why the answer below shows "$0.00"
    // there.
    std::ofstream(feed)
        << "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" xmlns:g=\"http://base.google.com/ns/1.0\">"
           "<channel><item><g:id>H1</g:id><g:gtin>9780262033848</g:gtin><g:price>88.00 USD</g:price>"
           "<g:availability>in_stock</g:availability><link>https://heron.example/1</link>"
           "<g:shipping><g:country>US</g:country><g:price>5.25 USD</g:price></g:shipping>"
           "<g:free_shipping_threshold><g:country>US</g:country>"
           "<g:price_threshold>60.00 USD</g:price_threshold></g:free_shipping_threshold>"
           "</item></channel></rss>\n";
    std::tie(exit, out) = RunCommand({ "import-offers", "--catalogue", catalogue, "--store", "blue-heron",
        "--format", "merchant", feed.string() });
    EXPECT_EQ(exit, 0);
    EXPECT_NE(
        out.find("Shipping for Blue Heron Books: $5.25 an order, free at $60.00 or more, as the 1 item that "
                 "gives shipping says.\n"),
        std::string::npos)
        << out;

    // The server has been running since before the three commands, each a process of its own, so
    // this answer proves that it picks up changed terms without a restart.
    const std::string changed = stores(code);
    // The new terms replace the shipped ones as a whole. The command gave no --free-over, so the
    // former $35.00 threshold disappears along with its element and does not linger beside the new
    // prices.
    EXPECT_NE(changed.find("<store><name>Campus Corner Books</name><shipping>$2.99</shipping><perbook>$0.50"
                           "</perbook></store>"),
        std::string::npos)
        << changed;
    EXPECT_NE(changed.find("<store><name>Blue Heron Books</name><shipping>$5.25</shipping><perbook>$0.00"
                           "</perbook><freeover>$60.00</freeover></store>"),
        std::string::npos)
        << changed;
    // The shipped catalogue still has terms for this store, so its absence shows that the kept
    // record of forgetting it wins over them.
    EXPECT_EQ(changed.find("RentaLeaf"), std::string::npos) << changed;
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
}
