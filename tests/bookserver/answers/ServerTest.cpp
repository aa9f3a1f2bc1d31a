// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Round trips against a real server on a loopback port; every document is read by the client's own readers.
#include "ServerHarness.h"
#include "bookserver/answers/Documents.h"
#include "service/BookDetailsReader.h"
#include "service/SearchResultsReader.h"
#include "service/StoresDocumentReader.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <regex>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using folioquest::DetailsAddress;
using folioquest::ReadBookDetailsFile;
using folioquest::ReadSearchResultsFile;
using folioquest::SearchAddress;

namespace {

const std::string kNoResults = "No results were found.";
const std::string kInvalidCode = "Invalid access code.";

class ServerTest : public ::testing::Test
{
protected:
    folioquest::SearchResults Search(const std::string& keywords, std::uint32_t page)
    {
        return ReadSearchResultsFile(
            m_server.Download(SearchAddress(m_server.Settings(), keywords, page), "search.xml"));
    }
    folioquest::BookDetails Details(const std::string& isbn)
    {
        return ReadBookDetailsFile(m_server.Download(DetailsAddress(m_server.Settings(), isbn), "descr.xml"));
    }
    // A raw path and query on the server, read as a search results document.
    folioquest::SearchResults Raw(const std::string& target)
    {
        const auto result = m_server.Get(target);
        EXPECT_TRUE(result) << target;
        if (!result)
            return {};
        EXPECT_EQ(result->status, 200) << target;
        return folioquest::ReadSearchResultsDocument(result->body);
    }

    CServerHarness m_server;
};

} // namespace

TEST_F(ServerTest, SearchPagesRoundTrip)
{
    const auto first = Search("algebra", 1);
    ASSERT_TRUE(first.readable);
    EXPECT_FALSE(first.messageRow);
    EXPECT_EQ(first.totalPages, 3u);
    ASSERT_EQ(first.rows.size(), 10u);
    const std::regex row("Algebra Workbook [0-9]+\nBy: Ann Author\nPublish Date: 2001\nISBN: 979[0-9]{10}\n");
    for (const auto& text : first.rows)
        EXPECT_TRUE(std::regex_match(text, row)) << text;

    const auto last = Search("ALGEBRA work", 3);
    EXPECT_EQ(last.totalPages, 3u);
    EXPECT_EQ(last.rows.size(), 3u);

    for (std::uint32_t page : { 4u, 4294967295u }) {
        const auto past = Search("algebra", page);
        EXPECT_EQ(past.messageRow, kNoResults) << page;
        EXPECT_TRUE(past.rows.empty());
        EXPECT_FALSE(past.totalPages);
    }
    EXPECT_EQ(Search("xylophone", 1).messageRow, kNoResults);
}

TEST_F(ServerTest, TextWithMarkupCharactersSurvivesTheTrip)
{
    const auto found = Search("o'brien", 1);
    ASSERT_EQ(found.rows.size(), 1u);
    EXPECT_EQ(found.rows[0],
        "Q&A <Special> \"Quotes\"\nBy: Brian O'Brien\nPublish Date: 1999\nISBN: 9780000000002\n");
    EXPECT_EQ(found.totalPages, 1u);

    const auto isbn = Search("978-0-465-02656-2", 1);
    ASSERT_EQ(isbn.rows.size(), 1u);
    EXPECT_EQ(isbn.rows[0].substr(0, isbn.rows[0].find('\n')), "Gödel, Escher, Bach");
}

TEST_F(ServerTest, DetailsRoundTripWithCoverAndStorePages)
{
    const auto details = Details(fixture::kAwkwardIsbn);
    ASSERT_TRUE(details.readable);
    EXPECT_FALSE(details.messageRow);
    EXPECT_EQ(details.coverAddress, m_server.Base() + "/covers/" + fixture::kAwkwardIsbn + ".jpg");
    ASSERT_EQ(details.offers.size(), 2u);
    // Cheapest first, whatever order the catalogue keeps them in.
    EXPECT_EQ(details.offers[1].store, "South & Sons <Books>");
    EXPECT_EQ(folioquest::PriceCell(details.offers[1]), "$12.50 (Used)");
    EXPECT_EQ(folioquest::PriceCell(details.offers[0]), "$3.00 ()");

    for (const auto& offer : details.offers) {
        const auto page = m_server.Get(offer.link);
        ASSERT_TRUE(page) << offer.link;
        EXPECT_EQ(page->status, 200) << offer.link;
        EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u);
        EXPECT_NE(page->body.find(offer.price), std::string::npos);
        EXPECT_NE(page->body.find("Q&amp;A &lt;Special&gt;"), std::string::npos) << "title escaped in HTML";
    }
    EXPECT_EQ(m_server.Get(details.coverAddress.value_or(""))->status, 404) << "no stored cover, no renderer";

    const auto godel = Details("0465026567"); // the ISBN-10 of the same book
    ASSERT_TRUE(godel.coverAddress);
    const auto cover = m_server.Get(*godel.coverAddress);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->status, 200);
    EXPECT_EQ(cover->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(cover->body, fixture::kCoverBytes);

    const auto unsold = Details(fixture::kNoOffersIsbn);
    EXPECT_TRUE(unsold.coverAddress);
    EXPECT_TRUE(unsold.offers.empty());

    EXPECT_EQ(m_server.Get(m_server.Base() + "/store/south-sons/" + fixture::kGodelIsbn)->status, 404);
    EXPECT_EQ(m_server.Get(m_server.Base() + "/store/../../etc/passwd")->status, 404);
}

TEST_F(ServerTest, UnknownOrMalformedIsbnsGetAMessageOnly)
{
    const struct
    {
        std::string isbn;
        std::string message;
    } cases[] = {
        { "9780000000026", kNoResults }, // valid, not in the catalogue
        { "9780000000027", "The ISBN parameter is not a valid ISBN-10 or ISBN-13." },
        { "", "The ISBN parameter is not a valid ISBN-10 or ISBN-13." },
        { "<isbn>&amp;", "The ISBN parameter is not a valid ISBN-10 or ISBN-13." },
    };
    for (const auto& c : cases) {
        const auto details = Details(c.isbn);
        ASSERT_TRUE(details.readable) << c.isbn;
        EXPECT_EQ(details.messageRow, c.message) << c.isbn;
        EXPECT_FALSE(details.coverAddress);
        EXPECT_TRUE(details.offers.empty());
    }
}

TEST_F(ServerTest, OnlyTheExactAccessCodeIsAccepted)
{
    const std::string wrongCodes[] = { "", "wrong", kTestAccessCode.substr(0, 29), kTestAccessCode + "X",
        "testaccess0123456789abcdefabcd", std::string(30, 'A') };
    for (const auto& code : wrongCodes) {
        auto settings = m_server.Settings(code);
        EXPECT_EQ(
            ReadSearchResultsFile(m_server.Download(SearchAddress(settings, "algebra", 1), "search.xml"))
                .messageRow,
            kInvalidCode)
            << code;
        EXPECT_EQ(
            ReadBookDetailsFile(m_server.Download(DetailsAddress(settings, fixture::kGodelIsbn), "descr.xml"))
                .messageRow,
            kInvalidCode)
            << code;
    }
    EXPECT_EQ(Raw("/api_search_book.php?keywords=algebra&page=1").messageRow, kInvalidCode);
    EXPECT_EQ(Raw("/api_search.php?ISBN=" + fixture::kGodelIsbn).messageRow, kInvalidCode);
    // The code is checked before anything else is looked at.
    EXPECT_EQ(Raw("/api_search_book.php?auth_code=nope").messageRow, kInvalidCode);
}

TEST_F(ServerTest, MissingOrMalformedParametersAreNamed)
{
    const std::string code = "auth_code=" + kTestAccessCode;
    const std::string badPage = "The page parameter must be a whole number from 1 to 4294967295.";
    const struct
    {
        std::string target;
        std::string message;
    } cases[] = {
        { "/api_search_book.php?" + code + "&page=1", "The keywords parameter is missing." },
        { "/api_search_book.php?" + code + "&keywords=algebra", "The page parameter is missing." },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=0", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=-1", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=%2B1", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=%201", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=1.5", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=abc", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=4294967296", badPage },
        { "/api_search_book.php?" + code + "&keywords=algebra&page=99999999999999999999999", badPage },
        { "/api_search.php?" + code, "The ISBN parameter is missing." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raw(c.target).messageRow, c.message) << c.target;
    // Leading zeros are still the page number.
    EXPECT_EQ(Raw("/api_search_book.php?" + code + "&keywords=algebra&page=003").rows.size(), 3u);
}

TEST_F(ServerTest, BlankKeywordsFindNothingOnAnyPage)
{
    // A client going back before its first search asks for no keywords on page 0.
    const std::string code = "auth_code=" + m_server.Settings().accessCode;
    for (const char* query : { "&keywords=&page=0", "&keywords=&page=1", "&keywords=%20%09&page=7",
             "&keywords=&page=abc", "&keywords=" }) {
        EXPECT_EQ(Raw("/api_search_book.php?" + code + query).messageRow, kNoResults) << query;
    }
    EXPECT_TRUE(Raw("/api_search_book.php?" + code + "&keywords=&page=0").rows.empty());
}

TEST_F(ServerTest, AnyKeywordsGetAValidDocument)
{
    const std::string keywords[] = { "", " ", "\"", "\"\"", "*", "NEAR", "NEAR(algebra workbook, 1)", "--",
        "algebra OR topology", "title:algebra", "a&b=c", "%", "%00", "bad \xFF\xFE utf8 \xC3",
        std::string("nul\0byte", 8), "\x01\x02\x1F", "<results><message>x</message></results>",
        "'); DROP TABLE books; --", std::string(2'000, 'x'), std::string(2'000, ' ') };
    for (const auto& k : keywords) {
        const auto address = SearchAddress(m_server.Settings(), k, 1);
        const auto result = m_server.Get(address);
        ASSERT_TRUE(result) << k;
        EXPECT_EQ(result->status, 200) << k;
        const auto read = folioquest::ReadSearchResultsDocument(result->body);
        EXPECT_TRUE(read.readable) << k;
        EXPECT_TRUE(read.messageRow || !read.rows.empty()) << k;
    }
    EXPECT_EQ(Search("algebra OR topology", 1).messageRow, kNoResults);

    // Far longer than any request line the server reads: still a document that says what is wrong.
    const auto huge = Search(std::string(100'000, 'k'), 1);
    EXPECT_TRUE(huge.readable);
    EXPECT_EQ(huge.messageRow, "The request is too long.");
    // And the server goes on answering.
    EXPECT_EQ(Search("algebra", 1).rows.size(), 10u);
}

TEST_F(ServerTest, RequestLogNeverShowsTheAccessCode)
{
    Search("algebra", 1);
    Details(fixture::kGodelIsbn);
    m_server.Get("/api_search_book.php?AUTH_CODE=" + kTestAccessCode + "&keywords=x&page=1");
    m_server.Get("/api_search_book.php?auth%5Fcode=" + kTestAccessCode + "&keywords=x&page=1");
    m_server.Get(
        "/api_search.php?auth_code=" + kTestAccessCode + "&auth_code=" + kTestAccessCode + "&ISBN=1");
    m_server.Get(
        "/api_search_book.php?auth_code=" + kTestAccessCode + "&keywords=line%0Abreak%1B[31m&page=1");

    // The log line of a request is written after its answer; wait for all six.
    std::vector<std::string> log;
    for (int i = 0; i < 500 && (log = m_server.Log()).size() < 6; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(log.size(), 6u);
    for (const auto& line : log) {
        EXPECT_EQ(line.find(kTestAccessCode), std::string::npos) << line;
        EXPECT_NE(line.find("=REDACTED"), std::string::npos) << line;
        EXPECT_EQ(line.find_first_of("\n\r\x1B"), std::string::npos) << line;
    }
    // Lines are written after their answers, so a later request's line may come first.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
        [](const std::string& line) { return line.find("keywords=algebra") != std::string::npos; }));
}

TEST_F(ServerTest, AddressesFollowTheHostTheClientUsed)
{
    httplib::Client client("127.0.0.1", m_server.Port());
    const std::string target
        = "/api_search.php?auth_code=" + kTestAccessCode + "&ISBN=" + fixture::kGodelIsbn;
    const auto named = client.Get(target, { { "Host", "books.school.example:8480" } });
    ASSERT_TRUE(named);
    EXPECT_EQ(folioquest::ReadBookDetailsDocument(named->body).coverAddress,
        "http://books.school.example:8480/covers/" + fixture::kGodelIsbn + ".jpg");

    const auto odd = client.Get(target, { { "Host", "x\"><evil/>" } });
    ASSERT_TRUE(odd);
    EXPECT_EQ(folioquest::ReadBookDetailsDocument(odd->body).coverAddress,
        m_server.Base() + "/covers/" + fixture::kGodelIsbn + ".jpg");
}

TEST_F(ServerTest, ConcurrentClientsEachGetTheirOwnAnswers)
{
    std::atomic<int> failures { 0 };
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", m_server.Port());
            client.set_keep_alive(c % 2 == 0);
            for (int i = 0; i < 40; ++i) {
                const std::uint32_t page = 1 + static_cast<std::uint32_t>((c + i) % 3);
                const auto search = client.Get("/api_search_book.php?auth_code=" + kTestAccessCode
                    + "&keywords=algebra&page=" + std::to_string(page));
                const auto details = client.Get(
                    "/api_search.php?auth_code=" + kTestAccessCode + "&ISBN=" + fixture::kAwkwardIsbn);
                if (!search || !details) {
                    ++failures;
                    continue;
                }
                const auto results = folioquest::ReadSearchResultsDocument(search->body);
                const auto offers = folioquest::ReadBookDetailsDocument(details->body);
                if (results.rows.size() != (page == 3 ? 3u : 10u) || results.totalPages != 3u
                    || offers.offers.size() != 2u)
                    ++failures;
            }
        });
    for (auto& client : clients)
        client.join();
    EXPECT_EQ(failures, 0);
}

namespace {

// A store of offers that fails every read the way it is told to.
class CFailingOffers : public folioquest::COfferSource
{
public:
    explicit CFailingOffers(std::function<void()> fail)
        : m_fail(std::move(fail))
    {
    }
    folioquest::FeedOffers OffersFor(std::string_view) override
    {
        m_fail();
        return {};
    }
    std::unique_ptr<folioquest::COfferFeedWriter> BeginFeed(std::string_view) override { return nullptr; }

private:
    std::function<void()> m_fail;
};

void ExpectPricesFailure(CServerHarness& server, const std::string& what)
{
    const auto details = server.Get(folioquest::DetailsAddress(server.Settings(), fixture::kGodelIsbn));
    ASSERT_TRUE(details) << what;
    EXPECT_EQ(details->status, 503) << what;
    EXPECT_EQ(details->body, folioquest::MessageDocument("Prices cannot be read right now.")) << what;
    // The catalogue itself still answers.
    const auto search = server.Get(folioquest::SearchAddress(server.Settings(), "algebra", 1));
    ASSERT_TRUE(search) << what;
    EXPECT_EQ(folioquest::ReadSearchResultsDocument(search->body).rows.size(), 10u) << what;
}

} // namespace

// Prices fail alone, whatever the store of offers throws: the catalogue was read and is fine.
TEST(ServerOffers, AnyFailureOfTheOffersStoreIsAPricesFailure)
{
    const std::pair<const char*, std::function<void()>> failures[] = {
        { "unavailable", [] { throw folioquest::OfferStoreUnavailable("the database is away"); } },
        { "another schema", [] { throw folioquest::OfferStoreError("schema version 1, not 2"); } },
        { "SQLite", [] { throw folioquest::SqliteError("disk I/O error"); } },
        { "out of memory", [] { throw std::bad_alloc(); } },
        { "not an exception", [] { throw 7; } },
    };
    for (const auto& [what, fail] : failures) {
        CFailingOffers offers(fail);
        CServerHarness server({}, false, &offers);
        ExpectPricesFailure(server, what);
    }
}

TEST(ServerOffers, ABrokenOffersFileIsAPricesFailure)
{
    CServerHarness server({}, true);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(folioquest::OfferStorePathFor(server.CataloguePath()).c_str(), &raw), SQLITE_OK);
    folioquest::SqliteConnection db(raw);
    folioquest::ExecuteSql(db.get(), "DROP TABLE feed_offers");
    ExpectPricesFailure(server, "no feed_offers table");
}

TEST(ServerCovers, MissingCoversAreDrawnOnRequestAndKept)
{
    std::atomic<int> drawn { 0 };
    CServerHarness server([&drawn](const folioquest::Book& book, const std::string&) {
        ++drawn;
        return "drawn " + book.isbn;
    });
    const std::string address = server.Base() + "/covers/" + fixture::kAwkwardIsbn + ".jpg";
    EXPECT_EQ(server.Get(address)->body, "drawn " + fixture::kAwkwardIsbn);
    EXPECT_EQ(server.Get(address)->body, "drawn " + fixture::kAwkwardIsbn);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(
        server.Get(server.Base() + "/covers/" + fixture::kGodelIsbn + ".jpg")->body, fixture::kCoverBytes);
    EXPECT_EQ(server.Get(server.Base() + "/covers/9780000000026.jpg")->status, 404);
    EXPECT_EQ(drawn, 1);
}

namespace {

// Connects `count` sockets to the port at the same moment and returns how long each took to be accepted
// by the kernel (a dropped connection attempt is retried by the client only after a full second).
std::vector<std::chrono::milliseconds> ConnectBurst(int port, int count, std::vector<int>& sockets)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto start = std::chrono::steady_clock::now();
    std::vector<pollfd> pending;
    for (int i = 0; i < count; ++i) {
        const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockets.push_back(sock);
        ::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        pending.push_back({ sock, POLLOUT, 0 });
    }
    std::vector<std::chrono::milliseconds> waited(static_cast<std::size_t>(count), std::chrono::seconds(10));
    auto open = pending.size();
    while (open > 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        if (::poll(pending.data(), pending.size(), 100) <= 0)
            continue;
        const auto now = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].fd < 0 || pending[i].revents == 0)
                continue;
            int error = 0;
            socklen_t size = sizeof(error);
            ::getsockopt(pending[i].fd, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error == 0)
                waited[i] = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
            pending[i].fd = -1;
            --open;
        }
    }
    return waited;
}

std::string AnswerOn(int sock, const std::string& target)
{
    const int flags = ::fcntl(sock, F_GETFL);
    ::fcntl(sock, F_SETFL, flags & ~O_NONBLOCK);
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (::send(sock, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return {};
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    return answer;
}

} // namespace

// A class that searches in the same minute opens its connections at once: none may wait for the
// kernel's retry, and every one is answered.
TEST_F(ServerTest, ABurstOfNewConnectionsIsAcceptedWithoutRetries)
{
    for (int burst = 0; burst < 3; ++burst) {
        std::vector<int> sockets;
        const auto waited = ConnectBurst(m_server.Port(), 128, sockets);
        for (std::size_t i = 0; i < waited.size(); ++i)
            EXPECT_LT(waited[i], std::chrono::milliseconds(500)) << "burst " << burst << ", connection " << i;
        int answered = 0;
        for (const int sock : sockets) {
            answered += AnswerOn(sock,
                            "/api_search_book.php?auth_code=" + kTestAccessCode + "&keywords=algebra&page=1")
                            .rfind("HTTP/1.1 200", 0)
                == 0;
            ::close(sock);
        }
        EXPECT_EQ(answered, 128) << "burst " << burst;
    }
}

// The answers without an engine: a request with a Host field that cannot be used names the address the
// engine listens on, a wildcard bind as its loopback address.
TEST(ServerAnswers, AddressesWithoutAUsableHostNameWhereTheEngineListens)
{
    TempDir dir;
    fixture::BuildFixtureCatalogue(dir / "catalogue.sqlite");
    folioquest::CCataloguePool pool(dir / "catalogue.sqlite");
    folioquest::BookServerSettings settings;
    settings.accessCode = kTestAccessCode;
    folioquest::CBookServer server(pool, std::move(settings));
    const folioquest::HttpHandlers handlers = server.Handlers();

    folioquest::HttpRequest request;
    request.method = "GET";
    request.path = "/api_search.php";
    request.params = { { "auth_code", kTestAccessCode }, { "ISBN", fixture::kGodelIsbn } };
    request.host = "x\"><evil/>";
    const struct
    {
        const char* host;
        int port;
        std::string base;
    } cases[] = {
        { "127.0.0.1", 8480, "http://127.0.0.1:8480" },
        { "0.0.0.0", 8481, "http://127.0.0.1:8481" },
        { "::", 8482, "http://[::1]:8482" },
        { "fd00::7", 8483, "http://[fd00::7]:8483" },
    };
    for (const auto& c : cases) {
        server.SetListeningAddress(c.host, c.port);
        // Details wait for the catalogue: the event loop's handler hands them on.
        EXPECT_FALSE(handlers.answerAtOnce(request)) << c.host;
        const folioquest::HttpAnswer answer = handlers.answer(request);
        EXPECT_EQ(answer.status, 200) << c.host;
        EXPECT_EQ(folioquest::ReadBookDetailsDocument(answer.body).coverAddress,
            c.base + "/covers/" + fixture::kGodelIsbn + ".jpg")
            << c.host;
    }
}

namespace {

const std::string kStoresDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string StoresTarget(const std::string& code)
{
    return "/api_stores.php?auth_code=" + code;
}

// A store of offers whose terms cannot be read.
class CTermsFailingOffers : public folioquest::COfferSource
{
public:
    folioquest::FeedOffers OffersFor(std::string_view) override { return {}; }
    std::unique_ptr<folioquest::COfferFeedWriter> BeginFeed(std::string_view) override { return nullptr; }
    folioquest::FeedTerms Terms() override
    {
        throw folioquest::OfferStoreUnavailable("the database is away");
    }
};

} // namespace

TEST_F(ServerTest, StoresAnswerTheShippedTermsEscapedAndLeaveOutStoresWithoutTerms)
{
    const auto answer = m_server.Get(StoresTarget(kTestAccessCode));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/xml; charset=UTF-8");
    EXPECT_EQ(answer->body,
        kStoresDeclaration
            + "<stores><store><name>South &amp; Sons &lt;Books&gt;</name><shipping>$2.50</shipping>"
              "<perbook>$0.50</perbook><freeover>$40.00</freeover></store></stores>\n");
    const folioquest::StoresDocumentContents read = folioquest::ReadStoresDocument(answer->body);
    ASSERT_TRUE(read.readable);
    ASSERT_EQ(read.stores.size(), 1u);
    EXPECT_EQ(read.stores[0].name, "South & Sons <Books>");
    EXPECT_EQ(read.stores[0].freeOver, "$40.00");
    EXPECT_TRUE(read.problems.empty());
}

TEST_F(ServerTest, StoresAreRefusedForAWrongAccessCodeAsEveryRequestIs)
{
    for (const std::string& target : { StoresTarget("wrong"), StoresTarget(""),
             std::string("/api_stores.php"), StoresTarget(kTestAccessCode + "X") }) {
        const auto answer = m_server.Get(target);
        ASSERT_TRUE(answer) << target;
        EXPECT_EQ(answer->status, 200) << target;
        EXPECT_EQ(answer->body, folioquest::MessageDocument(kInvalidCode)) << target;
    }
}

TEST(ServerStores, TermsKeptWithTheOffersReplaceOrForgetTheShippedOnesFromTheNextRequest)
{
    CServerHarness server({}, true);
    folioquest::CSqliteOfferStore offers(folioquest::OfferStorePathFor(server.CataloguePath()));
    offers.SetTerms("North Books", folioquest::ShippingTerms { "North Books", "$4.00", "$1.00", "" });
    offers.SetTerms("South & Sons <Books>", std::nullopt);
    const auto answer = server.Get(StoresTarget(kTestAccessCode));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body,
        kStoresDeclaration
            + "<stores><store><name>North Books</name><shipping>$4.00</shipping><perbook>$1.00</perbook>"
              "</store></stores>\n");
}

TEST(ServerStores, TermsThatCannotBeReadAreAPricesFailure)
{
    CTermsFailingOffers offers;
    CServerHarness server({}, false, &offers);
    const auto answer = server.Get(StoresTarget(kTestAccessCode));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    EXPECT_EQ(answer->body, folioquest::MessageDocument("Prices cannot be read right now."));
    EXPECT_FALSE(folioquest::ReadStoresDocument(answer->body).readable);
}
