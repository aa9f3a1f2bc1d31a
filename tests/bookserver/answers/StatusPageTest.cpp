// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The status page at "/", over a loopback socket and in a real browser where Debian's Chromium is
// installed: the catalogue, each store's offers, terms and last import, the connections, and nothing
// secret.
#include "ChildProcess.h"
#include "ServerHarness.h"
#include "bookserver/catalogue/Catalogue.h"
#include "bookserver/offers/SqliteOfferStore.h"
#include "service/SqliteHandles.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

using namespace std::chrono;

namespace {

const sys_seconds kImported = sys_days(2027y / January / 2) + 10h + 5min;

// A store of offers with two feeds, one of them without the time of its import; or one that cannot be
// read at all.
class CFeedsOffers : public folioquest::COfferSource
{
public:
    explicit CFeedsOffers(bool bFails = false)
        : m_bFails(bFails)
    {
    }
    folioquest::FeedOffers OffersFor(std::string_view) override { return {}; }
    std::unique_ptr<folioquest::COfferFeedWriter> BeginFeed(std::string_view) override { return nullptr; }
    std::vector<folioquest::FeedStatus> Feeds() override
    {
        if (m_bFails)
            throw folioquest::OfferStoreUnavailable("connection to host=db.example password=hunter2 failed");
        return { { "Librer\xC3\xAD"
                   "a \xC3\x91"
                   "and\xC3\xBA",
                     1234567, kImported },
            { "North Books", 12, std::nullopt } };
    }
    folioquest::FeedTerms Terms() override
    {
        return { { { "North Books", "$3.99", "$0.50", "$35.00" } }, {} };
    }

private:
    bool m_bFails;
};

std::string StatusBody(const CServerHarness& server)
{
    const auto answer = server.Get("/");
    if (!answer)
        return "(no answer)";
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");
    return answer->body;
}

TEST(StatusPage, ShowsTheCatalogueEveryStoreAndTheConnectionsWithoutSecrets)
{
    CFeedsOffers offers;
    CServerHarness server({}, false, &offers);
    const std::uint64_t books = folioquest::CCatalogue(server.CataloguePath()).BookCount();
    const std::string page = StatusBody(server);

    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_TRUE(std::regex_search(page,
        std::regex("<p>" + std::to_string(books)
            + " books, built 20[0-9]{2}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\+00:00\\.</p>")))
        << page;
    // A store of the catalogue only, with what the catalogue ships; its name escaped.
    EXPECT_NE(page.find("<tr><td>South &amp; Sons &lt;Books&gt;</td><td class=\"n\">"), std::string::npos)
        << page;
    EXPECT_EQ(page.find("<Books>"), std::string::npos);
    // A feed's store: its offers, its terms, when it was imported; one whose store kept no time says so.
    EXPECT_NE(page.find("<tr><td>Librer\xC3\xAD"
                        "a \xC3\x91"
                        "and\xC3\xBA</td><td class=\"n\">1,234,567</td><td class=\"nw\">its feed</td>"
                        "<td>not known</td><td class=\"nw\">2027-01-02T10:05:00+00:00</td></tr>"),
        std::string::npos)
        << page;
    EXPECT_NE(
        page.find("<tr><td>North Books</td><td class=\"n\">12</td><td class=\"nw\">its feed</td>"
                  "<td>$3.99 an order, $0.50 each further book, free from $35.00</td><td class=\"nw\">not "
                  "recorded</td></tr>"),
        std::string::npos)
        << page;
    EXPECT_TRUE(std::regex_search(page, std::regex("<p>[1-9][0-9]* open now \\(this one too\\)\\.</p>")))
        << page;
    EXPECT_EQ(page.find(kTestAccessCode), std::string::npos);

    // The access code asked along changes nothing and is not shown.
    const auto asked = server.Get("/?auth_code=" + kTestAccessCode);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, 200);
    EXPECT_EQ(asked->body.find(kTestAccessCode), std::string::npos);
}

TEST(StatusPage, SaysWhatItCannotTellAndKeepsTheReasonOutOfThePage)
{
    // A catalogue built before its build time was recorded.
    TempDir dir;
    fixture::BuildFixtureCatalogue(dir / "old.sqlite");
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "old.sqlite").string().c_str(), &raw), SQLITE_OK);
        folioquest::SqliteConnection db(raw);
        folioquest::ExecuteSql(db.get(), "DELETE FROM meta WHERE key = 'built_at'");
    }
    CFeedsOffers failing(true);
    CServerHarness server({}, false, &failing, dir / "old.sqlite");
    const std::string page = StatusBody(server);
    EXPECT_NE(page.find(" books, built (not recorded).</p>"), std::string::npos) << page;
    EXPECT_NE(page.find("The store of offers cannot be read right now"), std::string::npos) << page;
    EXPECT_EQ(page.find("hunter2"), std::string::npos);
    EXPECT_EQ(page.find("db.example"), std::string::npos);
    // The catalogue's stores are still shown, with what the catalogue ships.
    EXPECT_NE(page.find("<tr><td>North Books</td>"), std::string::npos) << page;
    EXPECT_NE(page.find("<td class=\"nw\">the catalogue</td>"), std::string::npos) << page;
}

// A store of offers whose feeds, once held, are not told until released: a database that is slow.
class CHeldFeeds : public folioquest::COfferSource
{
public:
    folioquest::FeedOffers OffersFor(std::string_view) override { return {}; }
    std::unique_ptr<folioquest::COfferFeedWriter> BeginFeed(std::string_view) override { return nullptr; }
    std::vector<folioquest::FeedStatus> Feeds() override
    {
        std::unique_lock lock(m_mutex);
        m_bEntered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_bHeld; });
        return { { "Slow Books", 3, kImported } };
    }
    void Hold()
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = true;
        m_bEntered = false;
    }
    bool WaitUntilAsked()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, seconds(30), [this] { return m_bEntered; });
    }
    void Release()
    {
        std::lock_guard lock(m_mutex);
        m_bHeld = false;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_bHeld = false;
    bool m_bEntered = false;
};

// Anyone may ask for the page: while a slow store of offers keeps one request making it, the others get
// the last page at once instead of each holding a worker thread.
TEST(StatusPage, AskedWhileAnotherIsMadeItAnswersTheLastOne)
{
    TempDir dir;
    fixture::BuildFixtureCatalogue(dir / "catalogue.sqlite");
    folioquest::CCataloguePool pool(dir / "catalogue.sqlite");
    CHeldFeeds offers;
    folioquest::BookServerSettings settings;
    settings.accessCode = kTestAccessCode;
    settings.offerSource = &offers;
    settings.statusPageLife = milliseconds(0);
    CRunningBookServer server(pool, std::move(settings));
    const auto get = [&server] {
        httplib::Client client("127.0.0.1", server.Port());
        client.set_read_timeout(seconds(10));
        return client.Get("/");
    };
    const httplib::Result first = get();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);

    offers.Hold();
    std::optional<std::string> slow;
    std::thread making([&] {
        if (const httplib::Result answer = get())
            slow = answer->body;
    });
    ASSERT_TRUE(offers.WaitUntilAsked());
    const httplib::Result meanwhile = get();
    offers.Release();
    making.join();
    ASSERT_TRUE(meanwhile) << "the page waited for the one being made";
    EXPECT_EQ(meanwhile->body, first->body);
    ASSERT_TRUE(slow);
    EXPECT_NE(slow->find("<td>Slow Books</td>"), std::string::npos) << *slow;
}

// The SQLite store of offers tells each store's feed: its offers and when it was imported.
TEST(StatusPage, TheSqliteStoreTellsEachFeedsOffersAndImport)
{
    TempDir dir;
    folioquest::CSqliteOfferStore offers(dir / "offers.sqlite");
    EXPECT_TRUE(offers.Feeds().empty());
    const sys_seconds before = floor<seconds>(system_clock::now());
    for (const char* store : { "Zeta Books", "Alpha Books" }) {
        auto writer = offers.BeginFeed(store);
        writer->Add({ "9780465026562", "New", "$10.00", "https://a.example/1" });
        if (std::string_view(store) == "Zeta Books")
            writer->Add({ "9780131103627", "Used", "$5.00", "https://a.example/2" });
        writer->Commit();
    }
    // A feed begun and dropped is not one.
    offers.BeginFeed("Dropped Books")->Add({ "9780465026562", "New", "$1.00", "https://a.example/3" });
    const std::vector<folioquest::FeedStatus> feeds = offers.Feeds();
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[0].storeName, "Alpha Books");
    EXPECT_EQ(feeds[0].offers, 1u);
    EXPECT_EQ(feeds[1].storeName, "Zeta Books");
    EXPECT_EQ(feeds[1].offers, 2u);
    for (const folioquest::FeedStatus& feed : feeds) {
        ASSERT_TRUE(feed.imported);
        EXPECT_GE(*feed.imported, before);
        EXPECT_LE(*feed.imported, floor<seconds>(system_clock::now()));
    }
}

// What a browser makes of the page: Debian's Chromium, headless, reads it as UTF-8 HTML, and draws it.
TEST(StatusPage, ABrowserShowsIt)
{
    const std::string chromium = "/usr/bin/chromium";
    if (access(chromium.c_str(), X_OK) != 0)
        GTEST_SKIP() << "Debian's chromium is not installed";
    CFeedsOffers offers;
    CServerHarness server({}, false, &offers);
    TempDir home;
    const std::vector<std::string> environment { "HOME=" + home.path().string() };
    const std::vector<std::string> common { "--headless", "--no-sandbox", "--disable-gpu",
        "--user-data-dir=" + (home / "profile").string(), "--window-size=1000,800" };

    std::vector<std::string> dump = common;
    dump.push_back("--dump-dom");
    dump.push_back(server.Base() + "/");
    CChildProcess browser(chromium, dump, environment, (home / "stderr.txt").string());
    const std::string dom = browser.ReadRest();
    EXPECT_EQ(browser.Wait(), 0);
    EXPECT_NE(dom.find("<title>Folioquest book service</title>"), std::string::npos) << dom;
    EXPECT_NE(dom.find("<td>Librer\xC3\xAD"
                       "a \xC3\x91"
                       "and\xC3\xBA</td>"),
        std::string::npos)
        << dom;
    EXPECT_NE(dom.find("<td>South &amp; Sons &lt;Books&gt;</td>"), std::string::npos) << dom;

    std::vector<std::string> shot = common;
    shot.push_back("--screenshot=" + (home / "status.png").string());
    shot.push_back(server.Base() + "/");
    CChildProcess painter(chromium, shot, environment, (home / "stderr.txt").string());
    painter.ReadRest();
    EXPECT_EQ(painter.Wait(), 0);
    std::ifstream png(home / "status.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(png)), {});
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_GT(bytes.size(), 10000u) << "a page with text, not a blank one";
}

} // namespace
