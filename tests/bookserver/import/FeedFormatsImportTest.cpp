// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The feeds stores and publishers already publish, imported by the command as they come (from a file or
// from a web server) and answered by a running server: a store's Merchant Center feed and a publisher's
// ONIX price list reach the client's offers table; a bad feed is refused whole, naming the item and field.
#include "ServerHarness.h"
#include "TestData.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/import/FeedImport.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "bookserver/program/ImportOffersCommand.h"
#include "service/BookDetailsReader.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

using namespace folioquest;
using namespace std::chrono;

namespace {

const std::string kGeometryIsbn = "9780131816299"; // Topology: shipped for $90.00
const std::string kAlgorithmsIsbn = "9780321295354"; // Algorithm Design: shipped for $80.00

class FeedFormatsTest : public ::testing::Test
{
protected:
    FeedFormatsTest()
        : m_server({}, true)
    {
    }

    struct Run
    {
        int exit = -1;
        std::string out;
        std::string err;
    };
    Run Import(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), { "--catalogue", m_server.CataloguePath().string() });
        std::ostringstream out;
        std::ostringstream err;
        const int exit = RunImportOffers(arguments, out, err);
        return Run { exit, out.str(), err.str() };
    }

    // "store price (note) link" of each offer of the book, in the client's offers table order.
    std::vector<std::string> Offers(const std::string& isbn)
    {
        const BookDetails details
            = ReadBookDetailsFile(m_server.Download(DetailsAddress(m_server.Settings(), isbn), "descr.xml"));
        std::vector<std::string> lines;
        for (const BookOffer& offer : details.offers)
            lines.push_back(offer.store + " " + PriceCell(offer) + " " + offer.link);
        return lines;
    }
    std::string Shipped(const std::string& price, const std::string& isbn) const
    {
        return "North Books " + price + " " + m_server.Base() + "/store/north-books/" + isbn;
    }

    CServerHarness m_server;
};

} // namespace

TEST_F(FeedFormatsTest, AStoresMerchantFeedReachesTheOffersTable)
{
    // As the command runs, with the sale of the fixture's last item judged in its month.
    CCatalogue catalogue(m_server.CataloguePath());
    CSqliteOfferStore offers(OfferStorePathFor(m_server.CataloguePath()));
    FeedImportOptions options;
    options.format = FeedFormat::Merchant;
    options.now = sys_days(2026y / June / 15) + hours(12);
    const FeedImportResult result
        = ImportFeed(TestDataPath("feeds", "merchant-store.tsv"), "Example Shop", catalogue, offers, options);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.imported, 4u);
    EXPECT_EQ(result.notBooks, 1u);
    EXPECT_EQ(result.notAvailable, 2u);
    EXPECT_EQ(result.skipped, 1u);

    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> { Shipped("$9.99 (Rental)", fixture::kGodelIsbn),
            "Example Shop $18.99 (New) https://shop.example/p/geb" }));
    EXPECT_EQ(Offers(kAlgorithmsIsbn),
        (std::vector<std::string> { "Example Shop $74.00 (Used) https://shop.example/p/kt",
            Shipped("$80.00 (New)", kAlgorithmsIsbn) }));
    EXPECT_EQ(Offers(kGeometryIsbn),
        (std::vector<std::string> { Shipped("$90.00 (New)", kGeometryIsbn),
            "Example Shop \xE2\x82\xAC"
            "39.90 (Refurbished) https://shop.example/p/top-r" }))
        << "euros are not cheaper dollars";
    EXPECT_EQ(Offers("9780000000002").back(),
        "Example Shop \xC2\xA3"
        "9.99 (New) https://shop.example/p/qa?ref=feed&x=1");
    EXPECT_EQ(Offers("9780131103627").size(), 1u) << "out of stock: the shipped offer alone";

    // The same feed as Atom, through the command: the counts of what it skipped.
    const Run run = Import({ "--store", "Example Shop", "--format", "merchant",
        TestDataPath("feeds", "merchant-store-atom.xml") });
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
        "Imported 4 offers for Example Shop; skipped 1 item that is not a book, 2 not in stock and 1 for "
        "ISBNs "
        "not in the catalogue.\n");
}

// Items whose ISBN-10 has a wrong check digit give no offer, and the report names each of them.
TEST_F(FeedFormatsTest, AMerchantFeedsWrongIsbnsAreSaidByItem)
{
    const Run run = Import({ "--store", "Example Shop", "--format", "merchant",
        TestDataPath("feeds", "merchant-wrong-isbn.tsv") });
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
        "Imported 1 offer for Example Shop; skipped 1 item that is not a book, 0 not in stock and 0 for "
        "ISBNs "
        "not in the catalogue.\n"
        "Not imported, 2 items with a wrong ISBN:\n"
        "  item 2, gtin: \"0465026568\" is an ISBN-10 whose check digit is wrong\n"
        "  item 4, gtin: \"0-13-110362-X\" is an ISBN-10 whose check digit is wrong\n");
    EXPECT_EQ(Offers(fixture::kGodelIsbn).back(), "Example Shop $18.99 (New) https://shop.example/p/geb");
}

TEST_F(FeedFormatsTest, APublishersOnixPriceListReachesTheOffersTable)
{
    // A list for many countries, to a store without offers: which currency its students pay in is not
    // for the import to guess.
    const Run several = Import({ "--store", "Example Academic Press", "--format", "onix",
        TestDataPath("feeds", "onix-prices-short.xml") });
    EXPECT_EQ(several.exit, 1);
    EXPECT_EQ(several.out, "");
    EXPECT_NE(several.err.find(": the feed holds prices in CHF, EUR, GBP and USD, and Example Academic Press "
                               "has no offers yet to tell its currency by; choose the prices of one country "
                               "with --country (US, GB, DE, ...)\nThe feed was refused; nothing changed.\n"),
        std::string::npos)
        << several.err;
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> { Shipped("$9.99 (Rental)", fixture::kGodelIsbn) }));

    const Run american = Import({ "--store", "Example Academic Press", "--format", "onix", "--country", "US",
        TestDataPath("feeds", "onix-prices-short.xml") });
    EXPECT_EQ(american.exit, 0) << american.err;
    EXPECT_EQ(american.out,
        "Imported 2 offers for Example Academic Press; skipped 1 product without an ISBN-13, 2 not available "
        "and 0 for ISBNs not in the catalogue.\n");
    const std::string page = "https://press.example/books/9780465026562";
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> {
            Shipped("$9.99 (Rental)", fixture::kGodelIsbn), "Example Academic Press $22.00 (New) " + page }));

    // The next list without a country: the store's offers are in dollars, so its prices in pounds,
    // euros and francs are left out.
    const Run again = Import({ "--store", "Example Academic Press", "--format", "onix",
        TestDataPath("feeds", "onix-prices-short.xml") });
    EXPECT_EQ(again.exit, 0) << again.err;
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> {
            Shipped("$9.99 (Rental)", fixture::kGodelIsbn), "Example Academic Press $22.00 (New) " + page }));

    // For one country only, each offer at the store's own page.
    const Run german = Import({ "--store", "Example Academic Press", "--format", "onix", "--country", "DE",
        "--link", "https://books.example/{isbn}", TestDataPath("feeds", "onix-prices.xml") });
    EXPECT_EQ(german.exit, 0) << german.err;
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> { Shipped("$9.99 (Rental)", fixture::kGodelIsbn),
            "Example Academic Press \xE2\x82\xAC"
            "24.90 (New) https://books.example/9780465026562" }));
    EXPECT_EQ(Offers(kAlgorithmsIsbn),
        (std::vector<std::string> { Shipped("$80.00 (New)", kAlgorithmsIsbn),
            "Example Academic Press $89.50 (New) https://books.example/9780321295354" }));
}

TEST_F(FeedFormatsTest, EveryBadFeedIsRefusedWholeWithItsItemAndField)
{
    ASSERT_EQ(Import({ "--store", "Example Shop", "--format", "merchant",
                         TestDataPath("feeds", "merchant-store.xml") })
                  .exit,
        0);
    const std::vector<std::string> before = Offers(fixture::kGodelIsbn);
    const struct
    {
        std::vector<std::string> arguments;
        std::string error;
    } cases[] = {
        { { "--format", "merchant", TestDataPath("feeds", "merchant-bad-price.tsv") },
            "merchant-bad-price.tsv:3: item 2, price: \"12,99 EUR\" is not a price (12.34 USD)" },
        { { "--format", "merchant", TestDataPath("feeds", "merchant-bad-link.xml") },
            "merchant-bad-link.xml:20: item 3, link: \"javascript:alert(1)\" is not an http or https "
            "address" },
        { { "--format", "onix", TestDataPath("feeds", "merchant-store.xml") },
            "merchant-store.xml:1: this is not an ONIX for Books message (its root element is <rss>)" },
        { { "--format", "merchant", TestDataPath("feeds", "onix-prices.xml") },
            "onix-prices.xml:1: the XML is neither an RSS 2.0 nor an Atom feed (its root element is "
            "<ONIXMessage>)" },
        { { "--format", "merchant", "--max-feed-bytes", "100", TestDataPath("feeds", "merchant-store.xml") },
            "merchant-store.xml: the feed is larger than 100 bytes" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = { "--store", "Example Shop" };
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const Run run = Import(arguments);
        EXPECT_EQ(run.exit, 1) << c.error;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing changed"), std::string::npos) << run.err;
        EXPECT_EQ(Offers(fixture::kGodelIsbn), before);
    }
    const std::pair<std::vector<std::string>, std::string> usage[] = {
        { { "--format", "csv", "f" }, "--format is tsv, merchant or onix" },
        { { "--country", "DE", "f" }, "--country and --link are for --format onix" },
        { { "--format", "onix", "--country", "Germany", "f" }, "--country is a two-letter ISO 3166-1 code" },
        { { "--format", "onix", "--link", "ftp://x.example/{isbn}", "f" },
            "--link must be an http or https address" },
        { { "--max-feed-bytes", "lots", "f" }, "--max-feed-bytes is a number of bytes" },
    };
    for (const auto& [arguments, error] : usage) {
        std::vector<std::string> all = { "--store", "Example Shop" };
        all.insert(all.end(), arguments.begin(), arguments.end());
        const Run run = Import(all);
        EXPECT_EQ(run.exit, 2) << error;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    }
}

namespace {

// A store's web server for its feed: the feed at /feed.txt with an ETag, answering 304 to a request that
// names the version it has; a feed too large; a redirect to another scheme.
class CFeedServer
{
public:
    CFeedServer()
    {
        m_server.Get("/feed.txt", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(m_mutex);
            ++m_nRequests;
            const std::string etag = "\"v" + std::to_string(m_nVersion) + "\"";
            response.set_header("ETag", etag);
            if (request.get_header_value("If-None-Match") == etag) {
                response.status = 304;
                return;
            }
            response.set_content(m_strFeed, "text/tab-separated-values");
        });
        m_server.Get("/large.txt", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(std::string(1 << 20, ' '), "text/plain");
        });
        m_server.Get("/moved.txt", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("ftp://127.0.0.1/feed.txt");
        });
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !m_server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~CFeedServer()
    {
        m_server.stop();
        m_thread.join();
    }

    std::string Address(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_nPort) + path;
    }
    void Publish(std::string feed)
    {
        std::lock_guard lock(m_mutex);
        m_strFeed = std::move(feed);
        ++m_nVersion;
    }
    int Requests()
    {
        std::lock_guard lock(m_mutex);
        return m_nRequests;
    }

private:
    httplib::Server m_server;
    int m_nPort = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_strFeed;
    int m_nVersion = 0;
    int m_nRequests = 0;
};

std::string MerchantFeed(const std::string& price)
{
    return "id\tgtin\tprice\tavailability\tlink\nBK-1\t9780465026562\t" + price
        + "\tin_stock\thttps://shop.example/geb\n";
}

} // namespace

TEST_F(FeedFormatsTest, AFeedServedOverHttpIsImportedOnlyWhenItChanged)
{
    CFeedServer web;
    web.Publish(MerchantFeed("18.99 USD"));
    const std::vector<std::string> arguments = { "--store", "Example Shop", "--format", "merchant" };
    const auto import = [&](const std::string& address, std::vector<std::string> more = {}) {
        std::vector<std::string> all = arguments;
        all.insert(all.end(), more.begin(), more.end());
        all.push_back(address);
        return Import(all);
    };
    const std::string shop = "Example Shop $18.99 (New) https://shop.example/geb";

    const Run first = import(web.Address("/feed.txt"));
    EXPECT_EQ(first.exit, 0) << first.err;
    EXPECT_EQ(first.out.substr(0, 31), "Imported 1 offer for Example Sh");
    EXPECT_EQ(Offers(fixture::kGodelIsbn).back(), shop);

    // The shop's offer is taken away by hand; an unchanged feed does not bring it back.
    ASSERT_EQ(Import({ "--store", "Example Shop", "--format", "merchant",
                         TestDataPath("feeds", "merchant-sale-dates.tsv") })
                  .exit,
        0);
    const Run unchanged = import(web.Address("/feed.txt"));
    EXPECT_EQ(unchanged.exit, 0) << unchanged.err;
    EXPECT_EQ(unchanged.out,
        "The feed at " + web.Address("/feed.txt")
            + " has not changed since its last import; nothing changed.\n");
    EXPECT_EQ(web.Requests(), 2);
    EXPECT_NE(Offers(fixture::kGodelIsbn).back(), shop);

    // --force imports it all the same; a new version is imported by itself.
    EXPECT_EQ(import(web.Address("/feed.txt"), { "--force" }).exit, 0);
    EXPECT_EQ(Offers(fixture::kGodelIsbn).back(), shop);
    web.Publish(MerchantFeed("17.50 USD"));
    EXPECT_EQ(import(web.Address("/feed.txt")).exit, 0);
    EXPECT_EQ(Offers(fixture::kGodelIsbn).back(), "Example Shop $17.50 (New) https://shop.example/geb");

    // Refused: too large, a redirect to another scheme, a server's error; a password is never shown.
    const std::vector<std::string> before = Offers(fixture::kGodelIsbn);
    const std::string secret = "http://shop:s3cret@127.0.0.1:" + web.Address("/missing.txt").substr(17);
    const struct
    {
        Run run;
        std::string error;
    } refused[] = {
        { import(web.Address("/large.txt"), { "--max-feed-bytes", "65536" }),
            "the feed is larger than 65536 bytes" },
        { import(web.Address("/moved.txt")),
            web.Address("/moved.txt")
                + ": cannot fetch the feed: the server redirected it to an address that is not http or "
                  "https" },
        { import(secret), "http://shop:***@127.0.0.1:" },
    };
    for (const auto& [run, error] : refused) {
        EXPECT_EQ(run.exit, 1) << run.err;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("s3cret"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Nothing changed."), std::string::npos) << run.err;
    }
    EXPECT_EQ(Offers(fixture::kGodelIsbn), before);
}

namespace {

// A feed's server that writes its answer byte for byte as given, then closes the connection: what a
// server (or anything between) does when a transfer is cut.
class CRawFeedServer
{
public:
    explicit CRawFeedServer(std::string answer)
        : m_strAnswer(std::move(answer))
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(m_nListen, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
            || ::listen(m_nListen, 4) != 0
            || ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            ADD_FAILURE() << "no loopback socket";
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int connection = ::accept(m_nListen, nullptr, nullptr);
                if (connection < 0)
                    return;
                std::string request;
                char buffer[4096];
                while (request.find("\r\n\r\n") == std::string::npos) {
                    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                    if (got <= 0)
                        break;
                    request.append(buffer, static_cast<std::size_t>(got));
                }
                for (std::size_t sent = 0; sent < m_strAnswer.size();) {
                    const ssize_t put = ::send(
                        connection, m_strAnswer.data() + sent, m_strAnswer.size() - sent, MSG_NOSIGNAL);
                    if (put <= 0)
                        break;
                    sent += static_cast<std::size_t>(put);
                }
                ::close(connection);
            }
        });
    }
    ~CRawFeedServer()
    {
        ::shutdown(m_nListen, SHUT_RDWR);
        m_thread.join();
        ::close(m_nListen);
    }

    std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_nPort) + "/feed.txt"; }

private:
    std::string m_strAnswer;
    int m_nListen = -1;
    int m_nPort = 0;
    std::thread m_thread;
};

} // namespace

TEST_F(FeedFormatsTest, AFeedCutShortOnTheWayIsRefused)
{
    CFeedServer web;
    web.Publish(MerchantFeed("18.99 USD"));
    const std::vector<std::string> arguments = { "--store", "Example Shop", "--format", "merchant" };
    const auto import = [&](const std::string& address) {
        std::vector<std::string> all = arguments;
        all.push_back(address);
        return Import(all);
    };
    ASSERT_EQ(import(web.Address("/feed.txt")).exit, 0);
    const std::vector<std::string> before = Offers(fixture::kGodelIsbn);
    ASSERT_EQ(before.back(), "Example Shop $18.99 (New) https://shop.example/geb");

    // The first of two items came; the connection closed where the second would start.
    const std::string cut = MerchantFeed("5.00 USD");
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/tab-separated-values\r\n";
    const struct
    {
        std::string answer;
        std::string error;
    } refused[] = {
        { head + "Connection: close\r\n\r\n" + cut,
            "cannot fetch the feed: the server closed the connection without saying where the document ends "
            "(no Content-Length, no chunked encoding); it may be cut short" },
        { "HTTP/1.0 200 OK\r\n\r\n" + cut, "without saying where the document ends" },
        { head + "Content-Length: " + std::to_string(cut.size() + 500) + "\r\n\r\n" + cut,
            "cannot fetch the feed: " },
        { head + "Transfer-Encoding: chunked\r\n\r\n" +
                [&] {
                    char size[16];
                    std::snprintf(size, sizeof size, "%zx\r\n", cut.size());
                    return size + cut + "\r\n";
                }(),
            "cannot fetch the feed: " },
    };
    for (const auto& [answer, error] : refused) {
        CRawFeedServer server(answer);
        const Run run = import(server.Address());
        EXPECT_EQ(run.exit, 1) << answer;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Nothing changed."), std::string::npos) << run.err;
        EXPECT_EQ(Offers(fixture::kGodelIsbn), before) << answer;
    }

    // The same bytes whole, with their length: imported.
    CRawFeedServer whole(head + "Content-Length: " + std::to_string(cut.size()) + "\r\n\r\n" + cut);
    const Run run = import(whole.Address());
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(Offers(fixture::kGodelIsbn).front(), "Example Shop $5.00 (New) https://shop.example/geb");
}

TEST_F(FeedFormatsTest, AFeedThatWouldLeaveAStoreWithoutOffersNeedsForce)
{
    const TempDir dir;
    const auto file = [&dir](const std::string& name, const std::string& text) {
        const std::filesystem::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    };
    const std::string shop = "Example Shop $18.99 (New) https://shop.example/geb";
    ASSERT_EQ(Import({ "--store", "Example Shop", "--format", "merchant",
                         file("good.tsv", MerchantFeed("18.99 USD")) })
                  .exit,
        0);
    ASSERT_EQ(Offers(fixture::kGodelIsbn).back(), shop);
    const std::vector<std::string> northBefore = Offers(kGeometryIsbn);

    const std::string unknownIsbns = "id\tgtin\tprice\tavailability\tlink\n"
                                     "A\t9780306406157\t1.00 USD\tin_stock\thttps://shop.example/a\n"
                                     "B\t9783161484100\t1.00 USD\tin_stock\thttps://shop.example/b\n";
    // The Merchant attributes without their namespace are no attributes of the feed.
    const std::string noNamespace
        = "<rss version=\"2.0\"><channel><item><g:gtin>9780465026562</g:gtin><g:price>1.00 USD</g:price>"
          "<g:availability>in_stock</g:availability><g:link>https://shop.example/geb</g:link></item>"
          "</channel></rss>";
    const struct
    {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        { { "--store", "Example Shop", "--format", "merchant", file("header.tsv", "id\tgtin\tprice\n") },
            "header.tsv: the feed gives no offer for a book of the catalogue (0 entries for ISBNs not in the "
            "catalogue, 0 not books, 0 not available), and Example Shop has 1 offer now; a feed that takes a "
            "store from some offers to none is imported only with --force" },
        { { "--store", "Example Shop", "--format", "merchant", file("unknown.tsv", unknownIsbns) },
            "(2 entries for ISBNs not in the catalogue, 0 not books, 0 not available), and Example Shop has "
            "1 "
            "offer now" },
        { { "--store", "Example Shop", "--format", "merchant", file("plain.xml", noNamespace) },
            "(0 entries for ISBNs not in the catalogue, 1 not books, 0 not available), and Example Shop has "
            "1 "
            "offer now" },
        // A shipped store's offers count as its offers.
        { { "--store", "north-books", file("own.tsv", "isbn\tnote\tprice\tlink\n") },
            "), and North Books has " },
    };
    for (const auto& [arguments, error] : refused) {
        const Run run = Import(arguments);
        EXPECT_EQ(run.exit, 1) << error;
        EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("The feed was refused; nothing changed."), std::string::npos) << run.err;
    }
    EXPECT_EQ(Offers(fixture::kGodelIsbn).back(), shop);
    EXPECT_EQ(Offers(kGeometryIsbn), northBefore);

    // A store that has nothing to lose takes an empty feed; --force empties one that has.
    EXPECT_EQ(
        Import({ "--store", "New Shop", "--format", "merchant", file("empty.tsv", "id\tgtin\tprice\n") })
            .exit,
        0);
    const Run forced = Import({ "--store", "Example Shop", "--format", "merchant", "--force",
        file("header2.tsv", "id\tgtin\tprice\n") });
    EXPECT_EQ(forced.exit, 0) << forced.err;
    EXPECT_EQ(forced.out.substr(0, 33), "Imported 0 offers for Example Sho");
    EXPECT_NE(Offers(fixture::kGodelIsbn).back(), shop);
}
