// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The remembered prices of the saved list: looks recorded at the time of the clock given, and the note of
// each saved book.
#include "app/prices/PriceNotes.h"
#include "TempDir.h"
#include "service/BookRow.h"
#include "service/PriceMemory.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace folioquest;

namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kDec14 = 1797206400; // 14 Dec 2026, 00:00 UTC

BookDetails Details(std::vector<BookOffer> offers)
{
    BookDetails details;
    details.readable = true;
    details.offers = std::move(offers);
    return details;
}

BookOffer Offer(std::string store, std::string price)
{
    return BookOffer { "New", std::move(store), std::move(price), "https://shop.example/" };
}

} // namespace

TEST(PriceNotes, LooksAreRecordedAtTheClocksTimeAndNotedPerBook)
{
    TempDir dir;
    std::atomic<std::int64_t> now = kDec14 - 3 * kDay;
    CPriceNotes notes(
        std::make_unique<CPriceMemory>((dir / "prices.sqlite").string()), [&] { return now.load(); });
    ASSERT_TRUE(notes.IsOn());

    const std::string seen = MakeBookRow("Seen", "A", "2001", "9780000000002");
    const std::string unseen = MakeBookRow("Unseen", "B", "2002", "9780000000019");
    const std::string message = "No results were found.";
    const auto record = notes.RecorderFor("9780000000002");
    record(Details({ Offer("Shop A", "$12.00"), Offer("Shop B", "$10.50") }));
    now = kDec14;
    record(Details({ Offer("Shop A", "$9.75") }));

    // Unreadable documents and messages are no looks.
    BookDetails unreadable;
    record(unreadable);
    BookDetails said = Details({});
    said.messageRow = "Invalid access code.";
    record(said);

    const std::vector<std::string> arrNotes = notes.NotesFor({ unseen, seen, message });
    ASSERT_EQ(arrNotes.size(), 3u);
    EXPECT_EQ(arrNotes[0], "");
    EXPECT_EQ(arrNotes[2], "");
    EXPECT_NE(arrNotes[1].find("$9.75"), std::string::npos) << arrNotes[1];
    EXPECT_NE(arrNotes[1].find("Shop A"), std::string::npos) << arrNotes[1];
    // The latest look is the clock's second time, and it came after a higher one.
    const std::optional<PriceHistory> history = notes.Memory()->History("9780000000002");
    ASSERT_TRUE(history);
    EXPECT_EQ(history->latest.seen, kDec14);
    ASSERT_TRUE(history->previous);
    EXPECT_EQ(history->previous->seen, kDec14 - 3 * kDay);
}

TEST(PriceNotes, WithoutAMemoryNothingIsRecordedOrNoted)
{
    CPriceNotes notes(nullptr);
    EXPECT_FALSE(notes.IsOn());
    EXPECT_FALSE(notes.RecorderFor("9780000000002"));
    EXPECT_EQ(notes.NotesFor({ "a", "b" }), (std::vector<std::string> { "", "" }));
}

TEST(PriceNotes, LowestPriceLinkIsThatOfTheCheapestCountedOfferOfTheLastLook)
{
    TempDir dir;
    CPriceNotes notes(
        std::make_unique<CPriceMemory>((dir / "prices.sqlite").string()), [] { return kDec14; });
    const std::string seen = MakeBookRow("Seen", "A", "2001", "9780000000002");
    const std::string unseen = MakeBookRow("Unseen", "B", "2002", "9780000000019");
    notes.RecorderFor("9780000000002")(
        Details({ BookOffer { "New", "Shop A", "$12.00", "https://a.example/1" },
            BookOffer { "New", "Shop B", "$10.50", "https://b.example/1" } }));

    EXPECT_EQ(notes.LowestPriceLink(seen), "https://b.example/1");
    // The rules decide which offer is the lowest.
    notes.SetRules(PriceRules { true, true, false, { "Shop B" } });
    EXPECT_EQ(notes.LowestPriceLink(seen), "https://a.example/1");
    // A book never looked at, a message row and a list without a memory have none.
    EXPECT_EQ(notes.LowestPriceLink(unseen), std::nullopt);
    EXPECT_EQ(notes.LowestPriceLink("No results were found."), std::nullopt);
    EXPECT_EQ(CPriceNotes(nullptr).LowestPriceLink(seen), std::nullopt);
}
