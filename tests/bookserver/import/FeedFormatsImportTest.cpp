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

TEST_F(FeedFormatsTest, APublishersOnixPriceListReachesTheOffersTable)
{
    const Run run = Import({ "--store", "Example Academic Press", "--format", "onix",
        TestDataPath("feeds", "onix-prices-short.xml") });
    EXPECT_EQ(run.exit, 0) << run.err;
    EXPECT_EQ(run.out,
        "Imported 5 offers for Example Academic Press; skipped 1 product without an ISBN-13, 2 not available "
        "and 0 for ISBNs not in the catalogue.\n");
    const std::string page = "https://press.example/books/9780465026562";
    EXPECT_EQ(Offers(fixture::kGodelIsbn),
        (std::vector<std::string> { Shipped("$9.99 (Rental)", fixture::kGodelIsbn),
            "Example Academic Press $22.00 (New) " + page, "Example Academic Press 35.00 CHF (New) " + page,
            "Example Academic Press \xC2\xA3"
            "17.99 (New) "
                + page,
            "Example Academic Press \xE2\x82\xAC"
            "24.90 (New) "
                + page }));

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
