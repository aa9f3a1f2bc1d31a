// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The server's connections over real sockets: every answer byte for byte, hundreds of idle and half-sent
// connections beside a search, the time limits, the header size limit, the connection cap, and a stop
// with connections open.
#include "FixtureCatalogue.h"
#include "RawClient.h"
#include "RunningBookServer.h"
#include "TempDir.h"
#include "bookserver/answers/Documents.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/catalogue/CataloguePool.h"
#include "bookserver/http/OpenFileLimit.h"
#include "bookserver/offers/OfferSource.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Runs a real server over a fixture catalogue and talks to it through raw sockets, so that the
// tests see the bytes and the closing of connections as a client does. CLimitedServer sets up the
// catalogue, pool and server with the limits a test needs; Get builds requests, and the Answer
// helpers build the full expected response. Tests that depend on how many connections are open
// wait for the server's own count first, because a client's connect can succeed before the server
// has taken it in. CHeldOffers keeps one request unfinished while the server is being stopped.
const std::string kCode = "ConnTest0123456789abcdefABCDEF";
const std::string kSearch = "/api_search_book.php?auth_code=" + kCode + "&keywords=algebra&page=1";

// Each field must bring its own line end; the last "\r\n" here is the empty line that closes the
// header. Passing fields replaces the default Host, so a caller that still wants it has to include
// it.
std::string Get(const std::string& target, const std::string& fields = "Host: 127.0.0.1\r\n")
{
    return "GET " + target + " HTTP/1.1\r\n" + fields + "\r\n";
}

// A server over the fixture catalogue with the given limits, serving on a thread of its own.
class CLimitedServer
{
public:
    // The catalogue file has to exist before the pool is opened on it, and the pool before the
    // server that borrows it. pOffers is a plain pointer that is not owned here, so its object
    // must outlive this server.
    explicit CLimitedServer(folioquest::HttpLimits limits = {}, folioquest::COfferSource* pOffers = nullptr)
    {
        fixture::BuildFixtureCatalogue(CataloguePath());
        m_pPool = std::make_unique<folioquest::CCataloguePool>(CataloguePath());
        folioquest::BookServerSettings settings;
        settings.accessCode = kCode;
        settings.offerSource = pOffers;
        m_pServer = std::make_unique<CRunningBookServer>(*m_pPool, std::move(settings), limits);
    }

    // Returns once the server has stopped serving.
    void Stop() { m_pServer->Stop(); }

    int Port() const { return m_pServer->Port(); }
    bool Served() const { return m_pServer->Served(); }
    std::filesystem::path CataloguePath() const { return m_dir / "catalogue.sqlite"; }

    // Waits until the server holds count connections.
    bool WaitForConnections(std::size_t count)
    {
        // Polls up to 2000 times with 5 ms between, about ten seconds, for exactly this count;
        // more connections than asked for do not satisfy it. The count is read once more for the
        // result, so a timeout returns false.
        folioquest::CHttpEngine& engine = m_pServer->Engine();
        for (int i = 0; i < 2000 && engine.OpenConnections() != count; ++i)
            std::this_thread::sleep_for(5ms);
        return engine.OpenConnections() == count;
    }

private:
    // Members are destroyed in reverse order: the server goes first, then the pool it uses, and
    // last the directory that holds the catalogue file.
    TempDir m_dir;
    std::unique_ptr<folioquest::CCataloguePool> m_pPool;
    std::unique_ptr<CRunningBookServer> m_pServer;
};

std::string Head(const std::string& status, const std::string& fields)
{
    return "HTTP/1.1 " + status + "\r\n" + fields;
}

// Builds a whole response with its fields in the order the server sends them. A Connection field
// stands before Content-Length, whereas Keep-Alive comes after Content-Type, so the start of the
// connection argument decides where it goes. An empty cacheControl leaves that field out.
std::string Answer(const std::string& status, const std::string& cacheControl, const std::string& type,
    const std::string& body, const std::string& connection = "Keep-Alive: timeout=5, max=1000\r\n")
{
    std::string fields = cacheControl.empty() ? "" : "Cache-Control: " + cacheControl + "\r\n";
    const bool bClose = connection.starts_with("Connection");
    if (bClose)
        fields += connection;
    fields += "Content-Length: " + std::to_string(body.size()) + "\r\nContent-Type: " + type + "\r\n";
    if (!bClose)
        fields += connection;
    return Head(status, fields) + "\r\n" + body;
}

// The service's XML messages, such as the one for a wrong access code, also go out as 200 with
// no-store, so this serves for them as well as for results.
std::string XmlAnswer(
    const std::string& body, const std::string& connection = "Keep-Alive: timeout=5, max=1000\r\n")
{
    return Answer("200 OK", "no-store", "text/xml; charset=UTF-8", body, connection);
}

// Error pages are HTML and carry no Cache-Control field.
std::string PageAnswer(const std::string& status, const std::string& body,
    const std::string& connection = "Keep-Alive: timeout=5, max=1000\r\n")
{
    return Answer(status, "", "text/html; charset=UTF-8", body, connection);
}

const std::string kClose = "Connection: close\r\n";
const std::string kHost = "Host: 127.0.0.1\r\n";

} // namespace

// Each request as a client may send it, and the exact bytes of its answer (the service's interface, down to
// the order of the fields).
TEST(ServerConnections, EveryAnswerKeepsItsBytes)
{
    CLimitedServer server;
    // A second catalogue on the same file supplies the expected documents, so the answers are
    // checked without going through the server.
    folioquest::CCatalogue catalogue(server.CataloguePath());
    const std::string code = "auth_code=" + kCode;
    std::vector<folioquest::Offer> offers = catalogue.Offers(fixture::kAwkwardIsbn);
    // The details document lists offers in the order it is given, so they are sorted here as the
    // server's answer has them.
    folioquest::SortCheapestFirst(offers);
    const std::string details = folioquest::BookDetailsDocument(
        *catalogue.FindBook(fixture::kAwkwardIsbn), offers, "http://books.school.example:8480");
    // The address expected in the details document when the Host field is unusable: the odd host
    // in the table must not be copied into the answer. The request with a sound Host gets that
    // host and port back instead.
    const std::string local = "http://127.0.0.1:" + std::to_string(server.Port());
    std::vector<folioquest::Offer> godelOffers = catalogue.Offers(fixture::kGodelIsbn);
    folioquest::SortCheapestFirst(godelOffers);
    const std::string godel
        = folioquest::BookDetailsDocument(*catalogue.FindBook(fixture::kGodelIsbn), godelOffers, local);
    const std::string invalid = folioquest::MessageDocument("Invalid access code.");
    const std::string notFound = folioquest::ErrorPage(404, "Not Found");
    const std::string badRequest = folioquest::ErrorPage(400, "Bad Request");

    // An error status does not by itself close the connection. A missing or doubled Host in
    // HTTP/1.1 gets a 400 and the connection stays open, while an unreadable request line gets a
    // 400 and a close. Size works alike: 8300 letters make the line too long but the connection
    // goes on, and 20000 overrun the whole header and end it. The ten-digit ISBN 0465026567 must
    // find the same book as kGodelIsbn.
    const struct
    {
        const char* what;
        std::string request;
        std::string answer;
        bool bClosed; // the server closes the connection after the answer
    } cases[] = {
        { "a search", Get(kSearch),
            XmlAnswer(folioquest::SearchResultsDocument(catalogue.Search("algebra", 1), 1)), false },
        { "a search, the last page", Get("/api_search_book.php?" + code + "&keywords=ALGEBRA+work&page=3"),
            XmlAnswer(folioquest::SearchResultsDocument(catalogue.Search("algebra work", 3), 3)), false },
        { "a wrong code", Get("/api_search_book.php?auth_code=x&keywords=a&page=1"), XmlAnswer(invalid),
            false },
        { "no keywords", Get("/api_search_book.php?" + code + "&page=1"),
            XmlAnswer(folioquest::MessageDocument("The keywords parameter is missing.")), false },
        { "details, named host",
            Get("/api_search.php?" + code + "&ISBN=" + fixture::kAwkwardIsbn,
                "Host: books.school.example:8480\r\n"),
            XmlAnswer(details), false },
        { "details, odd host", Get("/api_search.php?" + code + "&ISBN=0465026567", "Host: x\"><evil/>\r\n"),
            XmlAnswer(godel), false },
        { "a cover", Get("/covers/" + fixture::kGodelIsbn + ".jpg"),
            Answer("200 OK", "public, max-age=86400", "image/jpeg", fixture::kCoverBytes), false },
        { "no cover", Get("/covers/" + fixture::kAwkwardIsbn + ".jpg"),
            PageAnswer("404 Not Found", folioquest::ErrorPage(404, "No cover for this ISBN")), false },
        { "no store page", Get("/store/south-sons/" + fixture::kGodelIsbn),
            PageAnswer("404 Not Found", folioquest::ErrorPage(404, "This store has no offer for this book")),
            false },
        { "an unknown path", Get("/nothing"), PageAnswer("404 Not Found", notFound), false },
        { "an encoded path", Get("/api%5Fsearch_book.php?auth_code=x"), XmlAnswer(invalid), false },
        { "another method", "POST /api_search.php HTTP/1.1\r\n" + kHost + "Content-Length: 3\r\n\r\nabc",
            PageAnswer("404 Not Found", notFound), false },
        { "HTTP/1.0", "GET /api_search_book.php?auth_code=x HTTP/1.0\r\n\r\n", XmlAnswer(invalid, kClose),
            true },
        { "HTTP/1.0 kept alive",
            "GET /api_search_book.php?auth_code=x HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n",
            XmlAnswer(invalid), false },
        { "the client closes", Get("/api_search_book.php?auth_code=x", kHost + "Connection: close\r\n"),
            XmlAnswer(invalid, "Connection: close\r\n"), true },
        { "the client closes, in capitals",
            Get("/api_search_book.php?auth_code=x", kHost + "Connection: CLOSE\r\n"),
            XmlAnswer(invalid, kClose), true },
        { "the client closes, in a list",
            Get("/api_search_book.php?auth_code=x", kHost + "Connection: TE,  Close \r\nTE: trailers\r\n"),
            XmlAnswer(invalid, kClose), true },
        { "HTTP/1.0 kept alive, in small letters",
            "GET /api_search_book.php?auth_code=x HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
            XmlAnswer(invalid), false },
        { "HTTP/1.1 without Host", "GET /api_search_book.php?auth_code=x HTTP/1.1\r\n\r\n",
            PageAnswer("400 Bad Request", badRequest), false },
        { "two Host fields",
            Get("/api_search.php?" + code + "&ISBN=0465026567", kHost + "Host: evil.example\r\n"),
            PageAnswer("400 Bad Request", badRequest), false },
        { "HTTP/1.0 with two Host fields",
            "GET /api_search_book.php?auth_code=x HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n",
            PageAnswer("400 Bad Request", badRequest, kClose), true },
        { "a request line too long",
            Get("/api_search_book.php?auth_code=x&keywords=" + std::string(8300, 'k') + "&page=1"),
            XmlAnswer(folioquest::MessageDocument("The request is too long.")), false },
        { "a request line longer than the header",
            Get("/api_search_book.php?auth_code=x&keywords=" + std::string(20000, 'k') + "&page=1"),
            XmlAnswer(folioquest::MessageDocument("The request is too long."), kClose), true },
        { "a header line too long", Get("/api_search_book.php", "X-Big: " + std::string(9000, 'v') + "\r\n"),
            PageAnswer("400 Bad Request", badRequest, kClose), true },
        { "a header line longer than the header",
            Get("/api_search_book.php", kHost + "X-Big: " + std::string(18000, 'v') + "\r\n"),
            PageAnswer("431 Request Header Fields Too Large",
                folioquest::ErrorPage(431, "Request Header Fields Too Large"), kClose),
            true },
        { "not a method", "FOO / HTTP/1.1\r\n\r\n", PageAnswer("400 Bad Request", badRequest, kClose), true },
        { "not HTTP", "garbage\r\n\r\n", PageAnswer("400 Bad Request", badRequest, kClose), true },
        { "HTTP/2.0", "GET /api_search_book.php HTTP/2.0\r\n\r\n",
            PageAnswer("400 Bad Request", badRequest, kClose), true },
        { "a body too large", "POST / HTTP/1.1\r\n" + kHost + "Content-Length: 70000\r\n\r\n",
            PageAnswer("413 Payload Too Large", folioquest::ErrorPage(413, "Payload Too Large"), kClose),
            true },
    };
    for (const auto& c : cases) {
        // A new connection per case, so that one left open or closed by a case cannot affect the
        // next.
        CRawClient client(server.Port());
        ASSERT_TRUE(client.Send(c.request)) << c.what;
        EXPECT_EQ(client.ReadAnswer(), c.answer) << c.what;
        if (c.bClosed) {
            // Nothing may follow the answer: a stray byte before the close would show up here.
            EXPECT_EQ(client.ReadUntilClosed(), "") << c.what << ": closed after the answer";
        } else {
            // A second request on the same connection shows more than that it is open. Had the
            // server left part of the first one unread, such as the body "abc" of the POST, those
            // bytes would spoil this request.
            ASSERT_TRUE(client.Send(Get("/api_search_book.php?auth_code=x"))) << c.what;
            EXPECT_EQ(client.ReadAnswer(), XmlAnswer(invalid))
                << c.what << ": kept open for the next request";
        }
    }

    // HEAD: the head of the GET answer alone.
    CRawClient head(server.Port());
    // The argument true tells the client not to wait for a body, although Content-Length still
    // gives the size that GET would send. Cutting the body's length off the full answer leaves the
    // head with its empty line.
    ASSERT_TRUE(head.Send("HEAD /api_search_book.php?auth_code=x HTTP/1.1\r\n" + kHost + "\r\n"));
    const std::string full = XmlAnswer(invalid);
    EXPECT_EQ(head.ReadAnswer(true), full.substr(0, full.size() - invalid.size()));
}

// Requests sent together on one connection are answered in order, each whole.
TEST(ServerConnections, RequestsSentTogetherAreAnsweredInOrder)
{
    CLimitedServer server;
    folioquest::CCatalogue catalogue(server.CataloguePath());
    // Searches alternate with a wrong code, which needs no search result. The two kinds have
    // different answers, so one sent out of turn would not match. The three pages also differ in
    // their expected documents.
    std::string requests;
    std::vector<std::string> expected;
    for (std::uint32_t page = 1; page <= 3; ++page) {
        requests += Get(
            "/api_search_book.php?auth_code=" + kCode + "&keywords=algebra&page=" + std::to_string(page));
        expected.push_back(
            XmlAnswer(folioquest::SearchResultsDocument(catalogue.Search("algebra", page), page)));
        requests += Get("/api_search.php?auth_code=wrong&ISBN=1");
        expected.push_back(XmlAnswer(folioquest::MessageDocument("Invalid access code.")));
    }
    CRawClient client(server.Port());
    // All six requests go out before the first answer is read, so the server has to find the
    // borders between them itself.
    ASSERT_TRUE(client.Send(requests));
    for (const std::string& answer : expected)
        EXPECT_EQ(client.ReadAnswer(), answer);
}

// Hundreds of idle and half-sent connections hold no worker: a search beside them is answered while every
// one of them is still waiting, and each is served in turn afterwards.
TEST(ServerConnections, IdleAndHalfSentConnectionsDoNotHoldUpASearch)
{
    // Both ends of each connection live in this process, so 600 clients need about 1200
    // descriptors. The limit is raised before the first socket is opened.
    folioquest::RaiseOpenFileLimit();
    folioquest::HttpLimits limits;
    // Ten minutes for both limits, so that no waiting connection is closed for its age during the
    // test.
    limits.headerTimeoutSeconds = 600;
    limits.keepAliveTimeoutSeconds = 600;
    CLimitedServer server(limits);
    constexpr int kEach = 300;
    std::vector<std::unique_ptr<CRawClient>> idle;
    std::vector<std::unique_ptr<CRawClient>> halfSent;
    for (int i = 0; i < kEach; ++i) {
        idle.push_back(std::make_unique<CRawClient>(server.Port()));
        ASSERT_TRUE(idle.back()->Send(Get(kSearch)));
        // Reading the answer first makes this an idle kept-alive connection. The other kind stops
        // in the middle of the word "keywords" and has had no answer.
        ASSERT_FALSE(idle.back()->ReadAnswer().empty());
        halfSent.push_back(std::make_unique<CRawClient>(server.Port()));
        ASSERT_TRUE(halfSent.back()->Send("GET /api_search_book.php?auth_code=" + kCode + "&keywo"));
    }
    // Waits until all 600 are held by the server, or the search could run before the load is in
    // place.
    ASSERT_TRUE(server.WaitForConnections(2 * kEach));

    // Not cached: this one is read from the catalogue by a worker.
    CRawClient search(server.Port());
    ASSERT_TRUE(search.Send(Get("/api_search_book.php?auth_code=" + kCode + "&keywords=topology&page=1")));
    // The 5 seconds are far below the 600 of the limits, so a search that had to wait for a
    // connection to time out would fail.
    const std::string answer = search.ReadAnswer(false, 5s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_NE(answer.find("<title>Topology</title>"), std::string::npos) << answer;

    for (int i = 0; i < kEach; ++i) {
        // The rest of the request joins up with the part sent earlier: "keywo" and "rds=algebra"
        // make "keywords=algebra". A 200 therefore shows that the first half was kept for the
        // whole wait.
        ASSERT_TRUE(idle[static_cast<std::size_t>(i)]->Send(Get(kSearch)));
        ASSERT_TRUE(
            halfSent[static_cast<std::size_t>(i)]->Send("rds=algebra&page=1 HTTP/1.1\r\n" + kHost + "\r\n"));
    }
    // The answers are read after all requests have been sent, in a loop of their own, so the
    // server has many requests at hand at the same time.
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(idle[static_cast<std::size_t>(i)]->ReadAnswer().rfind("HTTP/1.1 200 OK", 0), 0u) << i;
        EXPECT_EQ(halfSent[static_cast<std::size_t>(i)]->ReadAnswer().rfind("HTTP/1.1 200 OK", 0), 0u) << i;
    }
}

// A request that stops half way is answered 408 and closed once its time is up, never before; an idle
// kept-alive connection, and a new one that sends nothing, are closed without a word.
TEST(ServerConnections, SlowRequestsAndIdleConnectionsAreClosedWhenTheirTimeIsUp)
{
    folioquest::HttpLimits limits;
    // Both limits are one second: one is for a header that has begun, the other for a connection
    // kept open between requests.
    limits.headerTimeoutSeconds = 1;
    limits.keepAliveTimeoutSeconds = 1;
    CLimitedServer server(limits);

    CRawClient halfSent(server.Port());
    CRawClient kept(server.Port());
    CRawClient silent(server.Port());
    ASSERT_TRUE(kept.Send(Get(kSearch)));
    ASSERT_FALSE(kept.ReadAnswer().empty());
    // The clock starts before the half request goes out, so the measured time is never shorter
    // than the wait after sending it.
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(halfSent.Send("GET /api_search_book.php?auth_code=" + kCode + "&keywords=alg"));

    const auto closed = halfSent.ReadUntilClosed();
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 1s);
    const std::string timeout = folioquest::ErrorPage(408, "Request Timeout");
    // The whole of what arrived is compared, so the connection must carry the 408 once and then
    // close.
    EXPECT_EQ(closed,
        Answer("408 Request Timeout", "", "text/html; charset=UTF-8", timeout, "Connection: close\r\n"));
    // An empty result means the connection closed without a 408, since no request was under way on
    // it.
    EXPECT_EQ(kept.ReadUntilClosed(), "");
    EXPECT_EQ(silent.ReadUntilClosed(), "");
    // The server's own count must fall to zero too: a client can see its connection closed while
    // the server still holds a place for it.
    EXPECT_TRUE(server.WaitForConnections(0));
}

// A header beyond the limit is refused as soon as the limit is passed, without waiting for its end;
// searches go on being answered.
TEST(ServerConnections, AnOversizedHeaderIsRefusedAtOnce)
{
    CLimitedServer server;
    CRawClient big(server.Port());
    // Each filler line has 112 bytes, so the loop stops after 586 lines with 65632 bytes.
    std::string fields;
    while (fields.size() < 64 * 1024)
        fields += "X-Filler: " + std::string(100, 'f') + "\r\n";
    // The header never ends: only its size can have it refused.
    ASSERT_TRUE(big.Send("GET " + kSearch + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields));
    // Reading up to the close checks that the 431 is sent in full and that nothing comes after it.
    EXPECT_EQ(big.ReadUntilClosed(),
        PageAnswer("431 Request Header Fields Too Large",
            folioquest::ErrorPage(431, "Request Header Fields Too Large"), kClose));

    // A new connection shows that the refusal ended that one connection and not the service.
    CRawClient next(server.Port());
    ASSERT_TRUE(next.Send(Get(kSearch)));
    EXPECT_EQ(next.ReadAnswer().rfind("HTTP/1.1 200 OK", 0), 0u);
}

// Beyond the cap, a new connection is closed at once instead of waiting; a freed place takes the next.
TEST(ServerConnections, ConnectionsBeyondTheCapAreClosedAtOnce)
{
    folioquest::HttpLimits limits;
    limits.maxConnections = 4;
    CLimitedServer server(limits);
    std::vector<std::unique_ptr<CRawClient>> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(std::make_unique<CRawClient>(server.Port()));
    // Without this wait the next client might be taken in as the fourth, and the test would wait
    // for a close that never comes.
    ASSERT_TRUE(server.WaitForConnections(4));

    CRawClient refused(server.Port());
    // Refused without a response: no bytes arrive before the close.
    EXPECT_EQ(refused.ReadUntilClosed(), "");

    // Destroying the client closes its socket. The server has to notice that before the next
    // connect, or the new client would still count as the fifth; hence the wait for three.
    held.pop_back();
    ASSERT_TRUE(server.WaitForConnections(3));
    CRawClient admitted(server.Port());
    ASSERT_TRUE(admitted.Send(Get(kSearch)));
    EXPECT_EQ(admitted.ReadAnswer().rfind("HTTP/1.1 200 OK", 0), 0u);
}

// One client address gets at most its own share of the connections: beyond it, its new connections are
// closed at once while another address is still let in.
TEST(ServerConnections, OneClientCannotTakeEveryConnection)
{
    folioquest::HttpLimits limits;
    // The total of 10 stays well out of reach, so a refusal of the fourth connection can come only
    // from the share of 3 per client.
    limits.maxConnections = 10;
    limits.maxConnectionsPerClient = 3;
    CLimitedServer server(limits);
    std::vector<std::unique_ptr<CRawClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<CRawClient>(server.Port()));
    ASSERT_TRUE(server.WaitForConnections(3));

    CRawClient refused(server.Port());
    EXPECT_EQ(refused.ReadUntilClosed(), "");
    // The second argument gives this client a different loopback address, so its connection counts
    // towards another share although the first client's is used up.
    CRawClient other(server.Port(), "127.0.0.2");
    ASSERT_TRUE(other.Send(Get(kSearch)));
    EXPECT_EQ(other.ReadAnswer().rfind("HTTP/1.1 200 OK", 0), 0u);

    // A freed place must be given back to the same address, not just to the total. The wait for
    // three allows for the one from the other address, which is still open.
    held.pop_back();
    ASSERT_TRUE(server.WaitForConnections(3));
    CRawClient admitted(server.Port());
    ASSERT_TRUE(admitted.Send(Get(kSearch)));
    EXPECT_EQ(admitted.ReadAnswer().rfind("HTTP/1.1 200 OK", 0), 0u);
}

// A client that waits for "100 Continue" before it sends its body is told to go on at once, or refused
// at once when its request cannot be read; it never waits for the header's time to run out.
TEST(ServerConnections, AClientWaitingToSendItsBodyIsAnsweredAtOnce)
{
    CLimitedServer server;
    const std::string notFound = PageAnswer("404 Not Found", folioquest::ErrorPage(404, "Not Found"));
    // Two spellings, since the value of Expect is compared without regard to case.
    for (const std::string expect : { "100-continue", "100-Continue" }) {
        CRawClient client(server.Port());
        // The header is complete and promises three bytes, but the body is held back, as a client
        // does that waits for leave to send it.
        ASSERT_TRUE(client.Send("POST /api_search.php HTTP/1.1\r\n" + kHost + "Expect: " + expect
            + "\r\nContent-Length: 3\r\n\r\n"));
        EXPECT_EQ(client.ReadAnswer(false, 3s), "HTTP/1.1 100 Continue\r\n\r\n") << expect;
        // The body goes out only after the interim answer has been read. The final answer is then
        // a plain 404, so the 100 does not take the place of a real response.
        ASSERT_TRUE(client.Send("abc"));
        EXPECT_EQ(client.ReadAnswer(false, 3s), notFound) << expect;
        // Another request on this connection shows that exactly the three bytes of the body were
        // consumed.
        ASSERT_TRUE(client.Send(Get("/nothing")));
        EXPECT_EQ(client.ReadAnswer(false, 3s), notFound) << expect << ": kept open";
    }

    CRawClient unreadable(server.Port());
    // The version 1.7 makes the request unreadable, so the 400 must come first and alone: a "100
    // Continue" before it would spoil the comparison and invite a body nobody reads.
    ASSERT_TRUE(
        unreadable.Send("POST / HTTP/1.7\r\n" + kHost + "Expect: 100-continue\r\nContent-Length: 3\r\n\r\n"));
    EXPECT_EQ(unreadable.ReadUntilClosed(3s),
        PageAnswer("400 Bad Request", folioquest::ErrorPage(400, "Bad Request"), kClose));

    CRawClient tooLarge(server.Port());
    // No byte of the body is sent. The 413 rests on the announced 70000 alone, the same size that
    // is refused without Expect in the table of answers.
    ASSERT_TRUE(tooLarge.Send(
        "POST / HTTP/1.1\r\n" + kHost + "Expect: 100-continue\r\nContent-Length: 70000\r\n\r\n"));
    EXPECT_EQ(tooLarge.ReadUntilClosed(3s),
        PageAnswer("413 Payload Too Large", folioquest::ErrorPage(413, "Payload Too Large"), kClose));
}

namespace {

// Offers that wait, inside a request, until the test lets them go.
class CHeldOffers : public folioquest::COfferSource
{
public:
    // Runs on the server's side, in the middle of answering a details request. It reports its
    // arrival and then waits; the wait gives up the mutex, so the test's thread can still call the
    // other two methods. The condition is a flag and not the bare signal, so a Release that comes
    // first is not lost.
    folioquest::FeedOffers OffersFor(std::string_view) override
    {
        std::unique_lock lock(m_mutex);
        m_bEntered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_bReleased; });
        return {};
    }
    // These tests import no feed, so there is no writer to give.
    std::unique_ptr<folioquest::COfferFeedWriter> BeginFeed(std::string_view) override { return nullptr; }

    void WaitUntilEntered()
    {
        // Returns at once when a request has already arrived, because the flag stays set.
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_bEntered; });
    }
    void Release()
    {
        // The flag is never cleared, so later calls of OffersFor pass straight through.
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    // Guards both flags; one condition variable serves both waits, which is why it is signalled
    // with notify_all.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bEntered = false;
    bool m_bReleased = false;
};

} // namespace

// Stop closes idle and half-sent connections at once and lets a request being answered finish.
TEST(ServerConnections, StopClosesWaitingConnectionsAndFinishesAnswers)
{
    folioquest::RaiseOpenFileLimit();
    // Declared before the server, so it is destroyed after it: the server keeps a plain pointer to
    // it.
    CHeldOffers offers;
    CLimitedServer server({}, &offers);
    std::vector<std::unique_ptr<CRawClient>> waiting;
    // Connections with an even number have sent half a request and the odd ones nothing at all, a
    // hundred of each.
    for (int i = 0; i < 200; ++i) {
        waiting.push_back(std::make_unique<CRawClient>(server.Port()));
        if (i % 2 == 0) {
            ASSERT_TRUE(waiting.back()->Send("GET /api_search_book.php?auth_code=" + kCode));
        }
    }
    CRawClient answering(server.Port());
    ASSERT_TRUE(answering.Send(Get("/api_search.php?auth_code=" + kCode + "&ISBN=" + fixture::kGodelIsbn)));
    // Stop must not begin until this request is being answered, or it could be closed along with
    // the waiting ones.
    offers.WaitUntilEntered();

    // Stop returns once serving has ended, which cannot happen while the held request is
    // unfinished. Called on this thread it would wait for a Release that comes further down, and
    // neither would ever be reached.
    std::thread stopping([&server] { server.Stop(); });
    // All 200 must close while the one answer is still held back, which shows that they do not
    // wait for it. The half-sent ones get no 408 either.
    for (const auto& client : waiting)
        EXPECT_EQ(client->ReadUntilClosed(), "");
    // Only now may the held request go on, after the closing of the others has been seen.
    offers.Release();
    const auto answer = answering.ReadUntilClosed();
    ASSERT_TRUE(answer);
    // The client did not ask for a close, so "Connection: close" in the answer comes from the
    // server being stopped.
    EXPECT_EQ(answer->rfind("HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nConnection: close\r\n", 0), 0u)
        << *answer;
    // The answer must be complete as well as begun: the book's ISBN stands in the body.
    EXPECT_NE(answer->find("<isbn>" + fixture::kGodelIsbn + "</isbn>"), std::string::npos);
    // The join comes before Served is read and before the server is destroyed, since the other
    // thread uses the server until Stop returns.
    stopping.join();
    EXPECT_TRUE(server.Served());
}
