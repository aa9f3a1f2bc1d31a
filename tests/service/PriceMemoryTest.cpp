// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "service/PriceMemory.h"
#include "TempDir.h"
#include "service/PriceLine.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <thread>

using namespace folioquest;

namespace {

// Records looks at books' offers in a price file and checks what is read back: the latest and
// previous lowest prices, the lowest ever seen, targets and the full list of looks. Times are
// seconds since the epoch, passed in by each test, so no result hangs on the clock. Each test has
// a file of its own in a temporary directory; some open it a second time through CPriceMemory to
// prove that the data was saved, and some count its rows directly with SQL. Two tests skip the
// file and check the choice of the lowest offer and the wording of the price line on values made
// by hand.
constexpr std::int64_t kDay = 24 * 60 * 60;
// This is 20801 whole days after the epoch and a Monday, so adding multiples of kDay stays on
// midnight UTC.
constexpr std::int64_t kDec14 = 1797206400; // 14 Dec 2026, 00:00 UTC

// The store comes first here but the note comes first in BookOffer. All four are strings, so a
// swap would still compile.
BookOffer Offer(
    std::string store, std::string note, std::string price, std::string link = "https://shop.example/")
{
    return BookOffer { std::move(note), std::move(store), std::move(price), std::move(link) };
}

// Reads through a second, read-only connection, so it sees what the memory has committed to the
// file and can change nothing in it.
std::int64_t Count(const std::filesystem::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // -1 means that no row came back, which no count(*) can give.
    const std::int64_t count
        = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

} // namespace

TEST(PriceMemory, TwoLooksGiveTheLatestLowestAndTheDrop)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    {
        CPriceMemory memory(path.string());
        // The lowest of this look is the used copy at $8.75. The offer with the price n/a takes no
        // part in that but is stored all the same.
        ASSERT_TRUE(memory.Record("9780000000002",
            { Offer("Shop A", "New", "$9.00"), Offer("Shop B", "Used", "$8.75"), Offer("Shop C", "", "n/a") },
            kDec14 - 7 * kDay));
        ASSERT_TRUE(memory.Record("9780000000002",
            { Offer("Shop A", "New", "$9.00"), Offer("Shop B", "Used", "$7.50", "https://b.example/x") },
            kDec14));
    }
    // A new memory over the same file: what was recorded is on disk, not only in the first object.
    CPriceMemory memory(path.string());
    // The answers come in the order of the ISBNs asked for, one for each, and are empty for a book
    // without looks and for an empty ISBN.
    const auto histories = memory.Histories({ "9780000000002", "9780000000019", "" });
    ASSERT_EQ(histories.size(), 3u);
    ASSERT_TRUE(histories[0]);
    EXPECT_FALSE(histories[1]) << "a book never looked at has no history";
    EXPECT_FALSE(histories[2]);

    const PriceHistory& history = *histories[0];
    EXPECT_EQ(history.latest.seen, kDec14);
    ASSERT_TRUE(history.latest.lowest);
    EXPECT_EQ(history.latest.lowest->store, "Shop B");
    EXPECT_EQ(history.latest.lowest->note, "Used");
    EXPECT_EQ(history.latest.lowest->link, "https://b.example/x");
    EXPECT_EQ(history.latest.lowest->price, (Price { "$", 750 }));
    ASSERT_TRUE(history.previous);
    EXPECT_EQ(history.previous->lowest->price, (Price { "$", 875 }));
    // The drop is previous less latest, 875 - 750 = 125 cents, both lowest offers being used
    // copies.
    EXPECT_EQ(history.Drop(), (Price { "$", 125 }));
    EXPECT_EQ(PriceLine(history, CalendarDate { 2026, 12, 14 }),
        "$7.50 used at Shop B, down $1.25 from its last used price");
    // Every offer of every look is kept, the unreadable price as its text.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM offers"), 5);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM offers WHERE price = 'n/a' AND cents IS NULL"), 1);
}

TEST(PriceMemory, LowestCountsOnlyReadablePricesOfOneCurrency)
{
    // The answer is an index into the prices as given, with unreadable ones counted, or nothing
    // when none can be read.
    const auto seen = [](std::vector<std::string> prices) {
        std::vector<SeenOffer> offers;
        for (std::string& price : prices)
            offers.push_back(SeenOffer { "S", "", price, ParsePrice(price), "" });
        return LowestOffer(offers);
    };
    EXPECT_EQ(seen({}), std::nullopt);
    EXPECT_EQ(seen({ "call us", "" }), std::nullopt);
    EXPECT_EQ(seen({ "call us", "$3.00", "$2.99", "$2.99" }), 2u) << "the first of equal ones";
    // The first readable price sets the currency, so the pound price is passed over though its
    // number is the smallest. Its literal is split because the digit 1 would otherwise be read as
    // part of the hex escape.
    EXPECT_EQ(seen({ "$5.00",
                  "\xC2\xA3"
                  "1.00",
                  "$4.00" }),
        2u)
        << "another currency is not compared";
}

TEST(PriceMemory, LinesForRisesUnreadablePricesAndMissingNotes)
{
    // Without a price the look has happened but has no lowest offer. The times 2 and 1 merely put
    // the two looks in order.
    const auto look = [](std::int64_t seen, std::optional<std::string> price, std::string note = "New") {
        PriceLook result { seen, std::nullopt };
        if (price)
            result.lowest = SeenOffer { "Shop A", note, *price, ParsePrice(*price), "" };
        return result;
    };
    const CalendarDate date { 2026, 12, 4 };
    // The latest look comes first in PriceHistory and the previous one second. With lowestSeen
    // left empty, the line has no part about a lowest price.
    EXPECT_EQ(PriceLine(PriceHistory { look(2, "$9.00"), look(1, "$8.00") }, date),
        "$9.00 new at Shop A, up $1.00 from its last new price");
    // An equal price adds nothing about a change.
    EXPECT_EQ(PriceLine(PriceHistory { look(2, "$8.00"), look(1, "$8.00") }, date), "$8.00 new at Shop A");
    EXPECT_EQ(
        PriceLine(PriceHistory { look(2, "$8.00", ""), look(1, std::nullopt) }, date), "$8.00 at Shop A");
    // The day comes from the date passed in, not from the time of the look.
    EXPECT_EQ(PriceLine(PriceHistory { look(2, std::nullopt), look(1, "$8.00") }, date),
        "No price seen, 4 Dec 2026");
    EXPECT_EQ(PriceLine(PriceHistory { look(2, "12.34 CHF"), look(1, "13.50 CHF") }, date),
        "12.34 CHF new at Shop A, down 1.16 CHF from its last new price");
    EXPECT_EQ(
        PriceLine(PriceHistory { look(2, "12.34 CHF"), look(1, "$13.50") }, date), "12.34 CHF new at Shop A")
        << "no drop between currencies";
}

// A store's price falls and rises again: the line shows today's price, the rise, and the low with its day.
TEST(PriceMemory, TheLowestPriceEverSeenStaysOnTheLineWithItsDate)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    // Noon UTC falls on the same calendar day in every time zone less than twelve hours away.
    const std::int64_t kNoon = 12 * 60 * 60;
    const auto record = [&](const char* pszIsbn, const char* pszPrice, std::int64_t seen) {
        // ASSERT_TRUE in a lambda leaves the lambda only, so the test goes on after a failed
        // record.
        ASSERT_TRUE(memory.Record(pszIsbn,
            { Offer("Student Co-op", "New", pszPrice), Offer("Rentaleaf", "Rental", "$9.00") }, seen));
    };
    record("9780000000002", "$59.50", kDec14 + kNoon);
    record("9780000000002", "$49.99", kDec14 + 3 * kDay + kNoon);
    record("9780000000002", "$59.50", kDec14 + 4 * kDay + kNoon);
    record("9780000000002", "$49.99", kDec14 + 5 * kDay + kNoon);
    record("9780000000002", "$64.00", kDec14 + 6 * kDay + kNoon);
    // A year ago, lower still.
    record("9780000000019", "$45.00", kDec14 - 365 * kDay + kNoon);
    record("9780000000019", "$52.00", kDec14 + kNoon);
    record("9780000000019", "$50.00", kDec14 + kDay + kNoon);

    const auto histories = memory.Histories({ "9780000000002", "9780000000019" });
    ASSERT_TRUE(histories[0] && histories[1]);
    ASSERT_TRUE(histories[0]->lowestSeen);
    // $49.99 was seen on 17 and on 19 December, and the later day is the one kept.
    EXPECT_EQ(histories[0]->lowestSeen->seen, kDec14 + 5 * kDay + kNoon) << "the latest of equal lows";
    // The rise is measured from the look before, 64.00 - 49.99 = 14.01. The low is in the year of
    // the date passed in, so its day is shown without a year.
    EXPECT_EQ(PriceLine(*histories[0], CalendarDate { 2026, 12, 20 }),
        "$64.00 new at Student Co-op, up $14.01 from its last new price \u00B7 lowest $49.99 on 19 Dec");
    // This low was seen in another year, so the year is shown. The drop is still taken from the
    // look before, at $52.00, not from the low.
    EXPECT_EQ(PriceLine(*histories[1], CalendarDate { 2026, 12, 15 }),
        "$50.00 new at Student Co-op, down $2.00 from its last new price \u00B7 lowest $45.00 on 14 Dec "
        "2025");
    // The rental is not counted: it is no low either.
    EXPECT_EQ(histories[1]->lowestSeen->lowest->store, "Student Co-op");
}

TEST(PriceMemory, KeepsEveryRecentLookAndTheCheapestOfEachOlderWeek)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    CPriceMemory memory(path.string());
    // A look a day for 200 days, from a Monday: the new price wanders, and once, on day 20 (a Wednesday),
    // it is the lowest ever. The used price is cheapest on each Friday; the other book is looked at once.
    constexpr std::int64_t kMonday = kDec14 - 203 * kDay;
    // Apart from day 20 the price runs from $30.00 to $39.00: day 0 gives 3000 cents, day 1 3700,
    // day 2 3400. Any seven days in a row give different prices, so a week has one cheapest new
    // look. Whole dollars let the text below simply end in .00.
    const auto newPrice = [](int nDay) { return nDay == 20 ? 500 : 3000 + (nDay * 37) % 10 * 100; };
    for (int nDay = 0; nDay < 200; ++nDay) {
        const std::int64_t cents = newPrice(nDay);
        const std::string used = nDay % 7 == 4 ? "$10.00" : "$20.00";
        ASSERT_TRUE(memory.Record("111",
            { Offer("Shop", "New", "$" + std::to_string(cents / 100) + ".00"), Offer("Other", "Used", used) },
            kMonday + nDay * kDay));
        if (nDay == 0) {
            ASSERT_TRUE(memory.Record("222", { Offer("Shop", "New", "$1.00") }, kMonday));
        }
    }
    // Counted back from the last look, on day 199. With 60 days the cutoff is day 139, and days
    // 139 to 199 are 61 looks, hence the + 1 below.
    const std::int64_t cutoff = kMonday + 199 * kDay - CPriceMemory::kEveryLookDays * kDay;
    EXPECT_EQ(
        Count(path,
            ("SELECT count(*) FROM looks WHERE isbn = '111' AND seen >= " + std::to_string(cutoff)).c_str()),
        CPriceMemory::kEveryLookDays + 1)
        << "every look of the last 60 days";
    // Before that: per week the cheapest new look and the cheapest used look (Friday's), two a week.
    EXPECT_EQ(Count(path,
                  ("SELECT max(n) FROM (SELECT count(*) AS n FROM looks WHERE isbn = '111' AND seen < "
                      + std::to_string(cutoff) + " GROUP BY (seen - " + std::to_string(kMonday) + ") / "
                      + std::to_string(7 * kDay) + ")")
                      .c_str()),
        2);
    // Day numbers with remainder 4 are the Fridays. Days 0 to 138 touch 20 weeks, the last one cut
    // short at day 138 but with its Friday, day 137, so both counts should be 20.
    EXPECT_EQ(
        Count(path,
            ("SELECT count(*) FROM looks WHERE isbn = '111' AND seen < " + std::to_string(cutoff)
                + " AND (seen - " + std::to_string(kMonday) + ") / " + std::to_string(kDay) + " % 7 = 4")
                .c_str()),
        Count(path,
            ("SELECT count(DISTINCT (seen - " + std::to_string(kMonday) + ") / " + std::to_string(7 * kDay)
                + ") FROM looks WHERE isbn = '111' AND seen < " + std::to_string(cutoff))
                .c_str()))
        << "each older week keeps its cheapest used look";
    // The $5.00 of day 20 lies well before the cutoff, so it is there only if the thinning kept
    // it.
    EXPECT_EQ(Count(path,
                  "SELECT min(cents) FROM offers WHERE note = 'New' AND look IN (SELECT id FROM looks WHERE "
                  "isbn = '111')"),
        500)
        << "the lowest ever stays";
    EXPECT_EQ(Count(path, "SELECT count(*) FROM looks WHERE isbn = '222'"), 1)
        << "another book is not thinned";
    EXPECT_EQ(Count(path, "SELECT count(*) FROM offers WHERE look NOT IN (SELECT id FROM looks)"), 0)
        << "offers of dropped looks go with them";
    const auto history = memory.History("111");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->latest.seen, kMonday + 199 * kDay);
}

// A target is kept per book across memories, replaced, cleared; a file made before targets were kept
// still opens, keeps its looks and takes a target.
TEST(PriceMemory, TargetsAreKeptClearedAndAddedToOlderFiles)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    {
        CPriceMemory memory(path.string());
        ASSERT_TRUE(memory.Record("111", { Offer("Shop", "New", "$9.00") }, kDec14));
    }
    {
        // The file as it was before targets.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
        // The first memory has been closed by now. Dropping the table leaves a file that has looks
        // but no place for targets.
        ASSERT_EQ(sqlite3_exec(db, "DROP TABLE targets", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    {
        CPriceMemory memory(path.string());
        EXPECT_EQ(memory.Target("111"), std::nullopt);
        ASSERT_TRUE(memory.SetTarget("111", Price { "$", 4000 }));
        // This book has no looks: a target does not need one. The second call replaces the first,
        // 1250 by 1100 cents.
        ASSERT_TRUE(memory.SetTarget("222", Price { "€", 1250 }));
        ASSERT_TRUE(memory.SetTarget("222", Price { "€", 1100 }));
        EXPECT_TRUE(memory.SetAsidePath().empty()) << "an older file is no damage";
    }
    CPriceMemory memory(path.string());
    EXPECT_EQ(memory.Target("111"), (Price { "$", 4000 }));
    EXPECT_EQ(memory.Target("222"), (Price { "€", 1100 }));
    EXPECT_EQ(memory.History("111")->latest.lowest->priceText, "$9.00");
    ASSERT_TRUE(memory.SetTarget("111", std::nullopt));
    EXPECT_EQ(memory.Target("111"), std::nullopt);
    EXPECT_TRUE(memory.SetTarget("333", std::nullopt)) << "clearing what was never set is no failure";
    // Only the row of 222 is left: clearing 111 removed its row, and clearing 333 did not add one.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM targets"), 1);
}

TEST(PriceMemory, LooksGivesEveryKeptLookOldestFirstWithItsOffers)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    EXPECT_TRUE(memory.Looks("111").empty());
    // Nothing waits between these calls and Looks, so Looks has to give back whatever was handed
    // over before it.
    memory.RecordLater(
        "111", { Offer("Shop A", "New", "$9.00"), Offer("Shop B", "Used", "n/a") }, kDec14 - kDay);
    memory.RecordLater("222", { Offer("Shop A", "New", "$1.00") }, kDec14);
    // A look that found no offers is still a look and is returned with an empty list.
    memory.RecordLater("111", {}, kDec14);
    const std::vector<RecordedLook> looks = memory.Looks("111");
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_EQ(looks[0].seen, kDec14 - kDay);
    ASSERT_EQ(looks[0].offers.size(), 2u);
    EXPECT_EQ(looks[0].offers[0].price, (Price { "$", 900 }));
    EXPECT_EQ(looks[0].offers[1].store, "Shop B");
    EXPECT_EQ(looks[0].offers[1].price, std::nullopt);
    EXPECT_EQ(looks[1].seen, kDec14);
    EXPECT_TRUE(looks[1].offers.empty());
}
