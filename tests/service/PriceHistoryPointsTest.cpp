// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// A book's looks as the points of its history, and its target price as the list shows and reads it.
#include "service/PriceHistoryPoints.h"
#include "service/TargetPrice.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// The price text is copied, not moved like the other two, because ParsePrice reads it again for
// the next field. Text that is no price, such as "n/a", leaves the parsed price empty while the
// text is kept.
SeenOffer Seen(std::string store, std::string note, std::string price)
{
    return SeenOffer { std::move(store), std::move(note), price, ParsePrice(price), "https://shop.example/" };
}

} // namespace

TEST(PriceHistoryPoints, LowestCountedPricePerConditionOfEachLook)
{
    // The first look has two new offers, so $45.00 at B has to win over $50.00 at A. The second
    // look has nothing that counts under the default rules and gives no point.
    const std::vector<RecordedLook> looks {
        { 100,
            { Seen("A", "New", "$50.00"), Seen("B", "New", "$45.00"), Seen("C", "Used", "$30.00"),
                Seen("D", "Rental", "$10.00") } },
        { 200, { Seen("A", "Used", "n/a"), Seen("E", "", "$5.00") } },
        { 300, { Seen("A", "Used", "$28.00"), Seen("Left", "New", "$1.00") } },
    };
    PriceRules rules;
    rules.leftOutStores = { "Left" };
    EXPECT_EQ(HistoryPoints(looks, rules),
        (std::vector<HistoryPoint> {
            { 100, Condition::New, { "$", 4500 }, "B" },
            { 100, Condition::Used, { "$", 3000 }, "C" },
            { 300, Condition::Used, { "$", 2800 }, "A" },
        }))
        << "rental, a note naming no condition, an unreadable price and a store left out do not count";

    // Assigning a fresh PriceRules also empties leftOutStores, so the $1.00 at "Left" counts now.
    // Three points from the first look, one from the second and two from the third make six.
    rules = PriceRules { true, true, true, {} };
    const std::vector<HistoryPoint> every = HistoryPoints(looks, rules);
    ASSERT_EQ(every.size(), 6u);
    EXPECT_EQ(every[2], (HistoryPoint { 100, Condition::Rental, { "$", 1000 }, "D" }));
    EXPECT_EQ(every[3], (HistoryPoint { 200, Condition::Other, { "$", 500 }, "E" }))
        << "with every condition counted, an offer of no condition is a line of its own";
    EXPECT_EQ(every[4], (HistoryPoint { 300, Condition::New, { "$", 100 }, "Left" }));
    // The result is an index into the points, not a price: number 4 is the 100 cents at "Left".
    EXPECT_EQ(LowestPoint(every), 4u);
}

TEST(PriceHistoryPoints, OnePointOneCurrencyAndTheEarliestLowest)
{
    EXPECT_TRUE(HistoryPoints({}, {}).empty());
    // An empty optional stands for no points, since index 0 is a real answer.
    EXPECT_FALSE(LowestPoint({}));
    EXPECT_EQ(HistoryPoints({ { 100, { Seen("A", "Used", "$9.00") } } }, {}),
        (std::vector<HistoryPoint> { { 100, Condition::Used, { "$", 900 }, "A" } }));

    const std::vector<RecordedLook> looks {
        { 100, { Seen("A", "New", "12.00 CHF") } },
        { 200, { Seen("A", "New", "$9.00") } },
        { 300, { Seen("B", "New", "$9.00") } },
        { 400, { Seen("C", "New", "$11.00") } },
    };
    // The latest look is in dollars, so the CHF point at 100 is dropped and the first one left is
    // at 200. The $9.00 at 200 and at 300 tie, and the earlier wins.
    const std::vector<HistoryPoint> points = HistoryPoints(looks, {});
    ASSERT_EQ(points.size(), 3u) << "only the latest point's currency";
    EXPECT_EQ(points.front().seen, 200);
    EXPECT_EQ(LowestPoint(points), 0u) << "the first time the lowest price was seen";
}

TEST(TargetPrice, ShownAfterTheLine)
{
    EXPECT_EQ(WithTarget("Lowest seen: $41.50 used at Shop B, 14 Dec 2026", Price { "$", 4000 }),
        "Lowest seen: $41.50 used at Shop B, 14 Dec 2026, target $40.00");
    // With no line to follow, the target stands alone and starts with a capital.
    EXPECT_EQ(WithTarget("", Price { "€", 1250 }), "Target €12.50");
    EXPECT_EQ(WithTarget("No price seen, 14 Dec 2026", std::nullopt), "No price seen, 14 Dec 2026");
}

TEST(TargetPrice, ReadsAmountsInTheBooksCurrencyOnly)
{
    const struct
    {
        const char* text;
        const char* currency;
        std::optional<Price> expected;
    } cases[] = {
        { "40", "$", Price { "$", 4000 } },
        { " 40.5 ", "$", Price { "$", 4050 } },
        { "$1,040.00", "$", Price { "$", 104000 } },
        { "12", "CHF", Price { "CHF", 1200 } },
        { "12.00 CHF", "CHF", Price { "CHF", 1200 } },
        { "€40", "$", std::nullopt },
        { "0", "$", std::nullopt },
        { "-5", "$", std::nullopt },
        { "40.005", "$", std::nullopt },
        { "forty", "$", std::nullopt },
        { "", "$", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTarget(c.text, c.currency), c.expected) << c.text;
}

TEST(TargetPrice, BookCurrencyFromTheLatestPricedOffer)
{
    PriceRules rules;
    // Dollars are the fallback when there is no look to go by.
    EXPECT_EQ(BookCurrency({}, rules), "$");
    // The later look has no readable price, so the currency comes from the one before.
    EXPECT_EQ(
        BookCurrency({ { 1, { Seen("A", "New", "€9.00") } }, { 2, { Seen("A", "New", "n/a") } } }, rules),
        "€");
    // The CHF rental is newer but does not count under the default rules, so the counted euro
    // price goes first. On its own, in the next check, the rental does decide the currency.
    EXPECT_EQ(BookCurrency(
                  { { 1, { Seen("A", "New", "€9.00") } }, { 2, { Seen("A", "Rental", "12 CHF") } } }, rules),
        "€")
        << "counted prices first";
    EXPECT_EQ(BookCurrency({ { 1, { Seen("A", "Rental", "12 CHF") } } }, rules), "CHF");
}
