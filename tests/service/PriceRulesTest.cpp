// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// What counts as a book's price: the conditions and stores the student counts, against the lowest price,
// the drop, the price line and the term's total.
#include "service/PriceRules.h"
#include "TempDir.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"
#include "service/TermTotal.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// Checks which offers count as a book's price under given rules, and what follows from that
// choice. Lists of seen offers go straight to the functions that pick the lowest or give the
// reason an offer is left out. Other tests record offers in a price memory, read them back as
// histories under the rules, and turn those into price lines and a total for the term. Recording
// takes no rules: they are passed when histories are read, so the same looks can give different
// prices.
SeenOffer SeenAt(std::string store, std::string note, std::string price)
{
    return SeenOffer { std::move(store), std::move(note), price, ParsePrice(price), "" };
}

// Here the note goes first, while SeenOffer takes the store first. Both are strings, so a swap
// would still compile.
BookOffer OfferOf(std::string store, std::string note, std::string price)
{
    return BookOffer { std::move(note), std::move(store), std::move(price), "https://shop.example/" };
}

// Default rules, written {} in the tests, count new and used copies but no rentals, and leave out
// no store.
PriceRules Rules(bool bNew, bool bUsed, bool bRental, std::vector<std::string> leftOut = {})
{
    return PriceRules { bNew, bUsed, bRental, std::move(leftOut) };
}

constexpr std::int64_t kDecember14 = 1797206400; // 14 Dec 2026, 00:00 UTC

} // namespace

TEST(PriceRules, TheConditionANoteNames)
{
    // Where a note fits two conditions, rental goes before used and used before new: "Used, for
    // rent" is a rental and "Like new" is used. The letters alone are not enough, as "Current
    // edition" contains "rent" and is still no rental.
    const std::pair<const char*, Condition> kNotes[] = { { "New", Condition::New },
        { "brand NEW", Condition::New }, { "Used", Condition::Used }, { "Used - good", Condition::Used },
        { "Like new", Condition::Used }, { "Pre-owned", Condition::Used }, { "Rental", Condition::Rental },
        { "Rent (semester)", Condition::Rental }, { "Used, for rent", Condition::Rental },
        { "", Condition::Other }, { "Current edition", Condition::Other }, { "Signed", Condition::Other } };
    for (const auto& [pszNote, condition] : kNotes)
        EXPECT_EQ(ConditionOf(pszNote), condition) << pszNote;
}

TEST(PriceRules, TheLowestCountedOfferByConditionStoreAndCurrency)
{
    // The order matters, as the expected answers are indexes into this list. Campus is first, so
    // whenever new copies count, its price makes dollars the currency and the 12.00 in euros is
    // not compared.
    const std::vector<SeenOffer> offers = { SeenAt("Campus", "New", "$60.00"),
        SeenAt("Rentaleaf", "Rental", "$31.00"), SeenAt("Second Chapter", "Used", "$41.50"),
        SeenAt("Quad", "Used", "$39.00"), SeenAt("Signed Copies", "", "$20.00"),
        SeenAt("Euro Books", "Used", "12.00 \xE2\x82\xAC"), SeenAt("Call Us", "Used", "call") };
    struct Case
    {
        PriceRules rules;
        // Empty when no offer counts.
        std::optional<std::size_t> lowest;
        const char* pszWhy;
    };
    const Case kCases[] = {
        { PriceRules {}, 3u, "the default counts new and used: never the rental" },
        { Rules(true, true, true), 4u, "counting everything, an offer of no condition counts too" },
        { Rules(false, false, true), 1u, "rentals only" },
        { Rules(true, false, false), 0u, "new only" },
        { Rules(true, true, false, { "Quad" }), 2u, "a store left out" },
        { Rules(true, false, false, { "Campus" }), std::nullopt, "nothing counts" },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(LowestCountedOffer(offers, c.rules), c.lowest) << c.pszWhy;
    // The first counted price sets the currency; another is never compared with it.
    EXPECT_EQ(
        LowestCountedOffer(
            { SeenAt("Euro Books", "Used", "12.00 \xE2\x82\xAC"), SeenAt("Quad", "Used", "$9.00") }, {}),
        0u);
    // The reason follows the rule that shuts the offer out; an empty text means that the rules
    // shut out nothing.
    EXPECT_EQ(UncountedReason("Rentaleaf", "Rental", {}), "Not counted: rental");
    EXPECT_EQ(UncountedReason("Quad", "Used", Rules(true, true, false, { "Quad" })),
        "Not counted: a store left out");
    EXPECT_EQ(UncountedReason("Signed Copies", "", {}), "Not counted: no condition given");
    EXPECT_EQ(UncountedReason("Quad", "Used", {}), "");
}

TEST(PriceRules, SettingsFormOfTheConditions)
{
    EXPECT_EQ(ConditionsSetting({}), "New,Used");
    EXPECT_EQ(ConditionsSetting(Rules(false, true, true)), "Used,Rental");
    // Names are read in any case and with spaces around them.
    EXPECT_EQ(ReadConditionsSetting("rental, NEW", {}), Rules(true, false, true));
    // The rules passed in supply what the text does not hold, here the store left out; the
    // conditions are replaced, not added to.
    EXPECT_EQ(ReadConditionsSetting("Used", Rules(true, true, false, { "Quad" })),
        Rules(false, true, false, { "Quad" }));
    // No condition at all is refused, and one unknown name refuses the whole text, even beside a
    // good one.
    EXPECT_EQ(ReadConditionsSetting("", {}), std::nullopt);
    EXPECT_EQ(ReadConditionsSetting("New,Cheap", {}), std::nullopt);
    EXPECT_EQ(CountedConditionsText(Rules(true, true, true)), "new, used or rental");
    EXPECT_EQ(CountedConditionsText({}), "new or used");
}

// Two looks at one book as the memory gives them back, and the line and total they make.
TEST(PriceRules, AMemorysLooksCountOnlyWhatTheRulesCountAndDropWithinOneCondition)
{
    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    // Used $41.50 then used $39.00 with a cheaper rental each time: a drop of $2.50 in used.
    ASSERT_TRUE(memory.Record("111",
        { OfferOf("Second Chapter", "Used", "$41.50"), OfferOf("Rentaleaf", "Rental", "$31.00") },
        kDecember14 - 86400));
    ASSERT_TRUE(memory.Record(
        "111", { OfferOf("Quad", "Used", "$39.00"), OfferOf("Rentaleaf", "Rental", "$30.00") }, kDecember14));
    // New $60 before, now only a used one at $45: another condition, so no drop.
    ASSERT_TRUE(memory.Record("222", { OfferOf("Campus", "New", "$60.00") }, kDecember14 - 86400));
    ASSERT_TRUE(memory.Record(
        "222", { OfferOf("Quad", "Used", "$45.00"), OfferOf("Campus", "New", "$61.00") }, kDecember14));
    // Only a rental was ever seen.
    ASSERT_TRUE(memory.Record("333", { OfferOf("Rentaleaf", "Rental", "$25.00") }, kDecember14));

    const CalendarDate date { 2026, 12, 14 };
    const PriceRules rules;
    const std::vector<std::optional<PriceHistory>> histories
        = memory.Histories({ "111", "222", "333", "444" }, rules);
    // The fourth book, 444, was never recorded and has no history, so it is not asserted here.
    ASSERT_TRUE(histories[0] && histories[1] && histories[2]);
    EXPECT_EQ(
        PriceLine(*histories[0], date, rules), "$39.00 used at Quad, down $2.50 from its last used price");
    // The look before had only a new copy, so there is no used price to compare with. The $61.00
    // new copy in the latest look does not matter, as it is not the lowest.
    EXPECT_EQ(PriceLine(*histories[1], date, rules), "$45.00 used at Quad");
    // The book was looked at, so it has a history; only its lowest offer is missing.
    EXPECT_EQ(PriceLine(*histories[2], date, rules), "No new or used price seen, 14 Dec 2026");
    // $39.00 and $45.00 make the 8400 cents. The third field counts books never opened, here 444,
    // and the fourth books opened without a counted price, here 333.
    EXPECT_EQ(TotalOfTerm(histories), (TermTotal { 4, { Price { "$", 8400 } }, 1, 1 }));
    EXPECT_EQ(TermTotalLine(TotalOfTerm(histories), rules),
        "4 books; lowest new or used prices total $84.00; 1 without a new or used price; 1 never opened, so "
        "its "
        "price is not known");

    // Counting rentals, the rental is the lowest, and it dropped within rentals.
    const PriceRules withRentals = Rules(true, true, true);
    // The same looks read under other rules: the rentals of $31.00 and $30.00 are now the lowest,
    // and the drop is the $1.00 between them.
    const std::optional<PriceHistory> renting = memory.History("111", withRentals);
    ASSERT_TRUE(renting);
    EXPECT_EQ(PriceLine(*renting, date, withRentals),
        "$30.00 rental at Rentaleaf, down $1.00 from its last rental price");
}

TEST(PriceRules, TermTotalLines)
{
    const PriceRules rules;
    EXPECT_EQ(TermTotalLine(TermTotal {}, rules), "My List is empty.");
    EXPECT_EQ(TermTotalLine(TermTotal { 1, { Price { "$", 4150 } }, 0, 0 }, rules),
        "1 book; lowest new or used prices total $41.50");
    // Currencies are never added together; each has its own sum. With the last two fields
    // different, this case also shows which is which.
    EXPECT_EQ(
        TermTotalLine(TermTotal { 3, { Price { "$", 100 }, Price { "\xE2\x82\xAC", 250 } }, 1, 0 }, rules),
        "3 books; lowest new or used prices total $1.00 + \xE2\x82\xAC"
        "2.50; 1 never opened, so its price is not known");
    // When every book is unopened, the line says so in place of a total.
    EXPECT_EQ(
        TermTotalLine(TermTotal { 2, {}, 2, 0 }, rules), "2 books; none opened yet, so no price is known");
    // The last argument tells whether prices are remembered at all. With false, the line does not
    // call the books unopened.
    EXPECT_EQ(TermTotalLine(TermTotal { 2, {}, 0, 0 }, rules, false), "2 books; prices are not remembered");
    // The sums stand in the order in which their currencies first appear, and a price without a
    // currency gets a sum of its own.
    EXPECT_EQ(SumByCurrency({ Price { "$", 100 }, Price { "", 5 }, Price { "$", 250 } }),
        (std::vector<Price> { Price { "$", 350 }, Price { "", 5 } }));
}

// A store's $0.00 slip, or a price in no currency, is no price of the book: never counted, never the
// lowest, never remembered as the lowest ever seen.
TEST(PriceRules, APriceOfNothingOrInNoCurrencyIsNeverTheLowest)
{
    const std::vector<SeenOffer> offers = { SeenAt("Slip", "New", "$0.00"), SeenAt("Odd", "New", "5.00 ZZZ"),
        SeenAt("Campus", "New", "$60.00"), SeenAt("Quad", "Used", "$45.00") };
    // The first two offers do not set the currency either: if ZZZ did, the dollar prices after it
    // would not be compared.
    EXPECT_EQ(LowestCountedOffer(offers, {}), 3u);
    // The index is into the whole list, not into the new copies alone.
    EXPECT_EQ(LowestOfCondition(offers, {}, Condition::New), 2u);
    EXPECT_EQ(OfferPrice("$0.00"), std::nullopt);
    EXPECT_EQ(OfferPrice("5.00 ZZZ"), std::nullopt);
    EXPECT_EQ(OfferPrice("5.00 CHF"), (Price { "CHF", 500 }));
    // The details say why such an offer does not count.
    EXPECT_EQ(UncountedReason("Slip", "New", "$0.00", {}), "Not counted: a price of zero");
    EXPECT_EQ(UncountedReason("Odd", "New", "5.00 ZZZ", {}), "Not counted: no currency of ISO 4217");
    EXPECT_EQ(UncountedReason("Campus", "New", "$60.00", {}), "");
    // The price is judged before the condition: this rental would be left out anyway, but the zero
    // is the reason given.
    EXPECT_EQ(UncountedReason("Rentaleaf", "Rental", "$0.00", {}), "Not counted: a price of zero");
    // An unreadable price gives no reason, so an empty text does not prove that the offer has a
    // price that counts.
    EXPECT_EQ(UncountedReason("Call Us", "Used", "call", {}), "");

    TempDir dir;
    CPriceMemory memory((dir / "prices.sqlite").string());
    constexpr std::int64_t kDay = 86400;
    // Long ago, in one week: a slip, then the real price. Only the cheapest look of that week is kept.
    ASSERT_TRUE(memory.Record("111", { OfferOf("Slip", "New", "$0.00") }, kDecember14 - 100 * kDay));
    // An hour after the slip. If zero passed for a price, the slip would be the cheapest look of
    // its week and this one would be dropped.
    ASSERT_TRUE(
        memory.Record("111", { OfferOf("Campus", "New", "$40.00") }, kDecember14 - 100 * kDay + 3600));
    // Both bad offers are lower in number than the real one, yet the price of this look has to be
    // $55.00.
    ASSERT_TRUE(memory.Record("111",
        { OfferOf("Slip", "New", "$0.00"), OfferOf("Odd", "New", "1.00 ZZZ"),
            OfferOf("Campus", "New", "$55.00") },
        kDecember14 - kDay));
    ASSERT_TRUE(memory.Record("111", { OfferOf("Campus", "New", "$52.00") }, kDecember14));

    const std::optional<PriceHistory> history = memory.History("111");
    ASSERT_TRUE(history);
    ASSERT_TRUE(history->latest.lowest && history->previous && history->previous->lowest);
    EXPECT_EQ(history->latest.lowest->priceText, "$52.00");
    EXPECT_EQ(history->previous->lowest->priceText, "$55.00");
    ASSERT_TRUE(history->lowestSeen && history->lowestSeen->lowest);
    EXPECT_EQ(history->lowestSeen->lowest->priceText, "$40.00");
    // The time proves that the low comes from the second of the two old looks, not from the slip
    // an hour before.
    EXPECT_EQ(history->lowestSeen->seen, kDecember14 - 100 * kDay + 3600);
}
