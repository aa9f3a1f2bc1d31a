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

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kDec14 = 1797206400; // 14 Dec 2026, 00:00 UTC

BookOffer Offer(
    std::string store, std::string note, std::string price, std::string link = "https://shop.example/")
{
    return BookOffer { std::move(note), std::move(store), std::move(price), std::move(link) };
}

std::int64_t Count(const std::filesystem::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    const std::int64_t count
        = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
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
        ASSERT_TRUE(memory.Record("9780000000002",
            { Offer("Shop A", "New", "$9.00"), Offer("Shop B", "Used", "$8.75"), Offer("Shop C", "", "n/a") },
            kDec14 - 7 * kDay));
        ASSERT_TRUE(memory.Record("9780000000002",
            { Offer("Shop A", "New", "$9.00"), Offer("Shop B", "Used", "$7.50", "https://b.example/x") },
            kDec14));
    }
    // A new memory over the same file: what was recorded is on disk, not only in the first object.
    CPriceMemory memory(path.string());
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
    EXPECT_EQ(history.Drop(), (Price { "$", 125 }));
    EXPECT_EQ(PriceLine(history, CalendarDate { 2026, 12, 14 }), "$7.50 used at Shop B now, down $1.25");
    // Every offer of every look is kept, the unreadable price as its text.
    EXPECT_EQ(Count(path, "SELECT count(*) FROM offers"), 5);
    EXPECT_EQ(Count(path, "SELECT count(*) FROM offers WHERE price = 'n/a' AND cents IS NULL"), 1);
}

TEST(PriceMemory, LowestCountsOnlyReadablePricesOfOneCurrency)
{
    const auto seen = [](std::vector<std::string> prices) {
        std::vector<SeenOffer> offers;
        for (std::string& price : prices)
            offers.push_back(SeenOffer { "S", "", price, ParsePrice(price), "" });
        return LowestOffer(offers);
    };
    EXPECT_EQ(seen({}), std::nullopt);
    EXPECT_EQ(seen({ "call us", "" }), std::nullopt);
    EXPECT_EQ(seen({ "call us", "$3.00", "$2.99", "$2.99" }), 2u) << "the first of equal ones";
    EXPECT_EQ(seen({ "$5.00",
                  "\xC2\xA3"
                  "1.00",
                  "$4.00" }),
        2u)
        << "another currency is not compared";
}

TEST(PriceMemory, LinesForRisesUnreadablePricesAndMissingNotes)
{
    const auto look = [](std::int64_t seen, std::optional<std::string> price, std::string note = "New") {
        PriceLook result { seen, std::nullopt };
        if (price)
            result.lowest = SeenOffer { "Shop A", note, *price, ParsePrice(*price), "" };
        return result;
    };
    const CalendarDate date { 2026, 12, 4 };
    EXPECT_EQ(PriceLine(PriceHistory { look(2, "$9.00"), look(1, "$8.00") }, date),
        "$9.00 new at Shop A now, up $1.00");
    EXPECT_EQ(
        PriceLine(PriceHistory { look(2, "$8.00"), look(1, "$8.00") }, date), "$8.00 new at Shop A now");
    EXPECT_EQ(
        PriceLine(PriceHistory { look(2, "$8.00", ""), look(1, std::nullopt) }, date), "$8.00 at Shop A now");
    EXPECT_EQ(PriceLine(PriceHistory { look(2, std::nullopt), look(1, "$8.00") }, date),
        "No price seen, 4 Dec 2026");
    EXPECT_EQ(PriceLine(PriceHistory { look(2, "12.34 CHF"), look(1, "13.50 CHF") }, date),
        "12.34 CHF new at Shop A now, down 1.16 CHF");
    EXPECT_EQ(PriceLine(PriceHistory { look(2, "12.34 CHF"), look(1, "$13.50") }, date),
        "12.34 CHF new at Shop A now")
        << "no drop between currencies";
}

// A store's price falls and rises again: the line shows today's price, the rise, and the low with its day.
TEST(PriceMemory, TheLowestPriceEverSeenStaysOnTheLineWithItsDate)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    const std::int64_t kNoon = 12 * 60 * 60;
    const auto record = [&](const char* pszIsbn, const char* pszPrice, std::int64_t seen) {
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
    EXPECT_EQ(histories[0]->lowestSeen->seen, kDec14 + 5 * kDay + kNoon) << "the latest of equal lows";
    EXPECT_EQ(PriceLine(*histories[0], CalendarDate { 2026, 12, 20 }),
        "$64.00 new at Student Co-op now, up $14.01 \u00B7 lowest $49.99 on 19 Dec");
    EXPECT_EQ(PriceLine(*histories[1], CalendarDate { 2026, 12, 15 }),
        "$50.00 new at Student Co-op now, down $2.00 \u00B7 lowest $45.00 on 14 Dec 2025");
    // The rental is not counted: it is no low either.
    EXPECT_EQ(histories[1]->lowestSeen->lowest->store, "Student Co-op");
}

TEST(PriceMemory, KeepsTheLastFiftyLooksOfEachBook)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    CPriceMemory memory(path.string());
    for (int i = 0; i < CPriceMemory::kMaxLooksPerBook + 10; ++i)
        ASSERT_TRUE(memory.Record("111", { Offer("Shop", "New", "$" + std::to_string(100 - i) + ".00") }, i));
    ASSERT_TRUE(memory.Record("222", { Offer("Shop", "New", "$1.00") }, 1000));
    EXPECT_EQ(Count(path, "SELECT count(*) FROM looks WHERE isbn = '111'"), CPriceMemory::kMaxLooksPerBook);
    EXPECT_EQ(Count(path, "SELECT min(seen) FROM looks WHERE isbn = '111'"), 10) << "the oldest went";
    EXPECT_EQ(Count(path, "SELECT count(*) FROM offers"), CPriceMemory::kMaxLooksPerBook + 1)
        << "offers of dropped looks go with them";
    const auto history = memory.History("111");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->latest.seen, 59);
    EXPECT_EQ(history->latest.lowest->priceText, "$41.00");
}

TEST(PriceMemory, DamagedFileIsKeptAsideNumberedAndAFreshOneStarts)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    const std::string garbage(5000, 'x');
    std::ofstream(path, std::ios::binary) << garbage;
    std::ofstream(dir / "prices.sqlite.damaged", std::ios::binary) << "taken earlier";
    {
        CPriceMemory memory(path.string());
        EXPECT_FALSE(memory.History("111"));
        EXPECT_TRUE(memory.Record("111", { Offer("Shop", "New", "$1.00") }, 5));
        EXPECT_EQ(memory.SetAsidePath(), (dir / "prices.sqlite.damaged.1").string());
        EXPECT_TRUE(memory.Failure().empty());
        EXPECT_TRUE(memory.History("111"));
    }
    std::ifstream aside(dir / "prices.sqlite.damaged.1", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage) << "kept as it was";
    std::ifstream earlier(dir / "prices.sqlite.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "taken earlier");

    // A database of some other program under the name is not a price memory either; it is not changed.
    std::filesystem::remove(path);
    sqlite3* other = nullptr;
    sqlite3_open(path.string().c_str(), &other);
    sqlite3_exec(
        other, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    CPriceMemory memory(path.string());
    EXPECT_TRUE(memory.Record("111", { Offer("Shop", "New", "$1.00") }, 5));
    EXPECT_EQ(memory.SetAsidePath(), (dir / "prices.sqlite.damaged.2").string());
    EXPECT_EQ(Count(dir / "prices.sqlite.damaged.2", "SELECT count(*) FROM notes"), 1);
}

// The memory is opened and read whole; then its file is damaged under it. The damage shows in the middle
// of a later read, not when the file is opened, and is set aside all the same.
TEST(PriceMemory, DamageFoundInUseIsSetAsideToo)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    {
        CPriceMemory memory(path.string());
        for (int i = 0; i < 200; ++i)
            ASSERT_TRUE(
                memory.Record(std::to_string(i), { Offer(std::string(300, 's'), "New", "$1.00") }, i));
    }
    CPriceMemory memory(path.string());
    ASSERT_TRUE(memory.History("7")) << "the file opens and reads";
    ASSERT_EQ(memory.SetAsidePath(), "");

    // Pages past the first are overwritten, and another connection writes the first, so that what the
    // memory holds of the file in its cache counts as stale.
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(4096);
        const std::string junk(40000, '\x5A');
        file.write(junk.data(), std::streamsize(junk.size()));
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "PRAGMA user_version = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    EXPECT_FALSE(memory.History("7"));
    EXPECT_EQ(memory.SetAsidePath(), (dir / "prices.sqlite.damaged").string());
    const std::optional<std::string> failure = memory.TakeFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("was not a readable price memory"), std::string::npos) << *failure;
    EXPECT_TRUE(memory.Record("7", { Offer("Shop", "New", "$2.00") }, 1));
    EXPECT_EQ(memory.History("7")->latest.lowest->priceText, "$2.00");
}

TEST(PriceMemory, AFolderThatCannotHoldTheFileLeavesTheMemoryEmpty)
{
    TempDir dir;
    CPriceMemory memory((dir / "missing" / "prices.sqlite").string());
    EXPECT_FALSE(memory.Record("111", { Offer("Shop", "New", "$1.00") }, 5));
    EXPECT_FALSE(memory.History("111"));
    EXPECT_FALSE(memory.Failure().empty());
}

// The writer thread's failures reach the owner once: a look that could not be recorded, and a file set
// aside as damaged, each come back from TakeFailure the first time only.
TEST(PriceMemory, AFailureToKeepPricesIsToldOnce)
{
    TempDir dir;
    {
        CPriceMemory memory((dir / "missing" / "prices.sqlite").string());
        EXPECT_EQ(memory.TakeFailure(), std::nullopt);
        memory.RecordLater("111", { Offer("Shop", "New", "$1.00") }, 5);
        memory.RecordLater("222", { Offer("Shop", "New", "$2.00") }, 6);
        EXPECT_FALSE(memory.History("111")) << "the read waits for the writer";
        const std::optional<std::string> failure = memory.TakeFailure();
        ASSERT_TRUE(failure);
        EXPECT_NE(
            failure->find("prices.sqlite\" cannot be used: unable to open database file"), std::string::npos)
            << *failure;
        EXPECT_EQ(memory.TakeFailure(), std::nullopt) << "told once";
        memory.RecordLater("333", { Offer("Shop", "New", "$3.00") }, 7);
        EXPECT_FALSE(memory.History("333"));
        EXPECT_EQ(memory.TakeFailure(), std::nullopt) << "the same failure goes on: not told again";
    }

    const auto path = dir / "prices.sqlite";
    std::ofstream(path, std::ios::binary) << std::string(5000, 'x');
    CPriceMemory memory(path.string());
    memory.RecordLater("111", { Offer("Shop", "New", "$1.00") }, 5);
    EXPECT_TRUE(memory.History("111")) << "recorded in the fresh file";
    const std::optional<std::string> failure = memory.TakeFailure();
    ASSERT_TRUE(failure);
    EXPECT_NE(
        failure->find("was not a readable price memory; it was kept as \"" + path.string() + ".damaged\""),
        std::string::npos)
        << *failure;
    EXPECT_EQ(memory.TakeFailure(), std::nullopt);
}

TEST(PriceMemory, RecordsFromAWorkerWhileTheWindowReads)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    std::thread worker([&memory] {
        for (int i = 0; i < 50; ++i)
            memory.Record("111", { Offer("Shop", "New", "$" + std::to_string(50 - i) + ".00") }, i);
    });
    for (int i = 0; i < 50; ++i)
        memory.Histories({ "111", "222" });
    worker.join();
    EXPECT_EQ(memory.History("111")->latest.lowest->priceText, "$1.00");
}

// Looks handed over to be written later: a read right after sees them, they land in the order given,
// and the ones still waiting when the memory closes are written, not lost.
TEST(PriceMemory, LooksRecordedLaterAreSeenByTheNextReadAndKeptAtClose)
{
    TempDir dir;
    const auto path = dir / "prices.sqlite";
    {
        CPriceMemory memory(path.string());
        memory.RecordLater("111", { Offer("Shop", "New", "$9.00") }, kDec14 - kDay);
        memory.RecordLater("111", { Offer("Shop", "New", "$7.00") }, kDec14);
        const std::optional<PriceHistory> history = memory.History("111");
        ASSERT_TRUE(history);
        EXPECT_EQ(history->latest.lowest->priceText, "$7.00");
        EXPECT_EQ(history->Drop(), (Price { "$", 200 }));
        for (int i = 0; i < 20; ++i)
            memory.RecordLater("222", { Offer("Shop", "Used", "$" + std::to_string(i + 1) + ".00") }, i);
    }
    EXPECT_EQ(Count(path, "SELECT count(*) FROM looks"), 22);
    CPriceMemory memory(path.string());
    EXPECT_EQ(memory.History("222")->latest.lowest->priceText, "$20.00");
}
