// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The words beside what a request brought: what a search found, the empty search, why offers are not
// counted, and a price line at its target.
#include "service/ResultsWords.h"
#include "service/PriceLine.h"
#include "service/TargetPrice.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// Runs tables of inputs through the functions that word a search result, the offers left uncounted
// and a price with its target, and compares whole sentences, so that any change of wording shows
// up here. The functions share no state: each sentence depends only on the arguments of its call.
TEST(ResultsCaption, SaysHowManyBooksWereFoundForWhat)
{
    const struct
    {
        std::optional<std::uint32_t> found;
        std::size_t nRows;
        std::uint32_t nPages;
        // White space is trimmed at both ends only; spaces and signs inside the keywords are shown
        // as typed.
        const char* keywords;
        // Only a count of 1 takes the singular, so nothing found reads as 0 books.
        const char* expected;
    } kCases[] = {
        { 11, 10, 2, "calculus", "11 books for \u201Ccalculus\u201D" },
        { 1, 1, 1, "9780980232776", "1 book for \u201C9780980232776\u201D" },
        { 0, 0, 0, "x", "0 books for \u201Cx\u201D" },
        // The service's count wins over the rows of one page.
        { 25, 10, 3, "  linear algebra ", "25 books for \u201Clinear algebra\u201D" },
        // Without it, one page holds all there are; of several pages the number is not known.
        { std::nullopt, 3, 1, "a & b", "3 books for \u201Ca & b\u201D" },
        { std::nullopt, 1, 0, "topology", "1 book for \u201Ctopology\u201D" },
        { std::nullopt, 10, 4, "algebra", "Books for \u201Calgebra\u201D" },
    };
    for (const auto& c : kCases)
        EXPECT_EQ(ResultsCaption(c.found, c.nRows, c.nPages, c.keywords), c.expected) << c.keywords;
}

TEST(ResultsCaption, NothingButWhiteSpaceIsAnEmptySearch)
{
    // Tabs and line ends count as white space, not just blanks.
    for (const char* keywords : { "", " ", "\t\n ", "\r\n" })
        EXPECT_TRUE(IsEmptySearch(keywords)) << '"' << keywords << '"';
    // A lone 0 is text to search for, and blanks around a word do not make the search empty.
    for (const char* keywords : { "a", " calculus ", "0" })
        EXPECT_FALSE(IsEmptySearch(keywords)) << keywords;
    EXPECT_EQ(kEmptySearchHint, "Type a title, an author or an ISBN");
}

TEST(UncountedOffersLine, SaysWhatIsNotCountedAndWhereToChangeIt)
{
    const BookOffer kNew { "New", "North", "$10.00", "" };
    const BookOffer kUsed { "Used", "South", "$8.00", "" };
    const BookOffer kRental { "Rental", "RentaLeaf", "$5.00", "" };
    // Signed is none of the conditions New, Used and Rental, so this offer is reported as one
    // without a condition.
    const BookOffer kSigned { "Signed", "Rare", "$50.00", "" };
    // A price of zero is no real price. No preference can make it count, which is why it gets a
    // sentence of its own without the hint to Preferences.
    const BookOffer kFree { "New", "Gift", "$0.00", "" };
    // The default rules count new and used books but not rentals; this set turns all three round.
    PriceRules rentalsOnly;
    rentalsOnly.bNew = false;
    rentalsOnly.bUsed = false;
    rentalsOnly.bRental = true;
    PriceRules leftOut;
    leftOut.leftOutStores = { "North" };
    // The groups are named in a fixed order, whatever the order of the offers: with signed, North
    // and rental offers the line still begins with rentals and ends with the stores. Each group is
    // named once, and the sentence about unreal prices comes last.
    const struct
    {
        const char* szName;
        std::vector<BookOffer> offers;
        PriceRules rules;
        const char* expected;
    } kCases[] = {
        { "every offer counts", { kNew, kUsed }, {}, "" },
        { "no offers", {}, {}, "" },
        { "a rental", { kNew, kRental }, {}, "Rentals are not counted: change it in Preferences" },
        { "two rentals say it once", { kRental, kRental }, {},
            "Rentals are not counted: change it in Preferences" },
        { "rentals only", { kRental, kNew, kUsed }, rentalsOnly,
            "New books and used books are not counted: change it in Preferences" },
        { "no condition and a store", { kSigned, kNew, kRental }, leftOut,
            "Rentals, offers without a condition and offers of stores you left out are not counted: change "
            "it in Preferences" },
        { "a price that never counts", { kFree, kNew }, {}, "Offers without a real price are never counted" },
        { "both", { kRental, kFree }, {},
            "Rentals are not counted: change it in Preferences. Offers without a real price are never "
            "counted" },
    };
    for (const auto& c : kCases)
        EXPECT_EQ(UncountedOffersLine(c.offers, c.rules), c.expected) << c.szName;
}

TEST(TargetPrice, LineSaysWhenTheBookIsAtItsTarget)
{
    // The price in this text is only carried along. Whether the target is met depends on the
    // lowest price passed beside it, so the line can say $38.00 and still not be at its target.
    const std::string strLine = "$38.00 used at Shop B";
    const Price target { "$", 4000 };
    // A price equal to the target meets it: 4000 does, 4001 does not.
    const struct
    {
        std::optional<Price> lowest;
        const char* expected;
    } kCases[] = {
        { Price { "$", 3800 }, "$38.00 used at Shop B, at your target $40.00" },
        { Price { "$", 4000 }, "$38.00 used at Shop B, at your target $40.00" },
        { Price { "$", 4001 }, "$38.00 used at Shop B, target $40.00" },
        // Another currency is no comparison.
        { Price { "€", 100 }, "$38.00 used at Shop B, target $40.00" },
        { std::nullopt, "$38.00 used at Shop B, target $40.00" },
    };
    for (const auto& c : kCases)
        EXPECT_EQ(WithTarget(strLine, target, c.lowest), c.expected);
    // Without a price line the target stands alone with a capital letter, and nothing is said
    // about being at it, although $1.00 is below $40.00.
    EXPECT_EQ(WithTarget("", target, Price { "$", 100 }), "Target $40.00");
    EXPECT_EQ(WithTarget(strLine, std::nullopt, Price { "$", 100 }), strLine);
}

} // namespace
