// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "bookserver/editions/EditionRelation.h"

#include <gtest/gtest.h>

using namespace folioquest;

// Checks how the relation between two editions of a work is derived from their labels and dates,
// or taken from an ONIX code, and how a list of editions is sorted. Edition numbers decide first
// when they differ, then a difference in market. Format and year settle further cases, and a pair
// that nothing tells apart gets the general relation.
TEST(EditionRelation, LabelsAndYearsSayHowAnotherEditionStands)
{
    const struct
    {
        EditionFacts book;
        // The relation describes this edition as seen from book: 3 against 4 gives newer, and
        // swapping the two would give older.
        EditionFacts other;
        std::string_view relation;
    } cases[] = {
        { { "3", "2015" }, { "4", "2019" }, kNewerEdition },
        { { "Fourth Edition", "2019" }, { "3rd", "2015" }, kOlderEdition },
        { { "10", "2014" }, { "9", "2016" }, kOlderEdition }, // the numbers count, not a late reprint's year
        { { "2e", "" }, { "12th edition", "" }, kNewerEdition },
        { { "11", "2016" }, { "11 International", "2016" }, kOtherMarket },
        { { "Global Edition", "2017" }, { "", "2016" }, kOtherMarket },
        { { "International", "2016" }, { "Global", "2016" }, kOtherMarket },
        { { "International", "2016" }, { "International", "2019" }, kNewerEdition },
        { { "11", "2016" }, { "11 eBook", "2016" }, kOtherFormat },
        { { "Hardcover", "2016" }, { "Loose-leaf", "2016" }, kOtherFormat },
        { { "Paperback", "2016" }, { "softcover", "2017" }, kNewerEdition }, // one format in two words
        { { "", "2012" }, { "", "2015-08-01" }, kNewerEdition },
        { { "", "2015" }, { "", "2012" }, kOlderEdition },
        { { "", "2015" }, { "", "2015" }, kSomeEdition },
        { { "Revised", "" }, { "", "" }, kSomeEdition },
        { { "Fagles translation", "1996" }, { "Lattimore translation", "1967" }, kSomeEdition },
        { { "Norton Critical", "2016" }, { "Norton Critical Edition", "2001" }, kOlderEdition },
        { { "Penguin Classics", "2003" }, { "", "1999" }, kOlderEdition },
        { { "3", "2015" }, { "3", "2015" }, kSomeEdition },
    };
    // Dates may be longer than a year: 2012 against 2015-08-01 still gives newer. A label without
    // a number, such as a translator's, does not by its wording make an edition newer or older.
    for (const auto& c : cases)
        EXPECT_EQ(DeriveEditionRelation(c.book, c.other), c.relation)
            << '"' << c.book.label << "\" " << c.book.published << " -> \"" << c.other.label << "\" "
            << c.other.published;
}

TEST(EditionRelation, EditionNumbersFromLabels)
{
    const struct
    {
        const char* label;
        std::optional<int> number;
    } cases[] = {
        { "3", 3 },
        { "3rd", 3 },
        { "3rd Edition", 3 },
        { "Twelfth edition", 12 },
        { "2e", 2 },
        { "11 International", 11 },
        { "International", std::nullopt },
        { "", std::nullopt },
        { "0", std::nullopt },
        { "2016", std::nullopt }, // a year, not an edition
        { "3x", std::nullopt },
        { "20th Anniversary", std::nullopt },
        { "Twentieth Anniversary Edition", std::nullopt },
        { "Norton Critical, 4", 4 },
    };
    // The number may be digits, digits with an ending, or a word, and need not come first, as in
    // "Norton Critical, 4". Zero, a year and an anniversary give no number, so they cannot outrank
    // the dates.
    for (const auto& c : cases)
        EXPECT_EQ(EditionNumber(c.label), c.number) << c.label;
}

TEST(EditionRelation, OnixCodesAndTheirInverses)
{
    const struct
    {
        const char* code;
        // Empty for codes that do not relate two editions, so a caller can tell these from
        // kSomeEdition.
        std::optional<std::string_view> relation;
    } cases[] = {
        { "03", kOlderEdition },
        { "05", kNewerEdition },
        { "06", kOtherFormat },
        { "13", kOtherFormat },
        { "27", kOtherFormat },
        { "32", kOtherMarket },
        { "33", kOtherMarket },
        { "01", std::nullopt }, // includes: a part, not an edition
        { "02", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(OnixProductRelation(c.code), c.relation) << c.code;
    // If one book is newer than another, the other is older, so these two swap. The remaining
    // relations read the same from both sides and map to themselves.
    EXPECT_EQ(InverseEditionRelation(kNewerEdition), kOlderEdition);
    EXPECT_EQ(InverseEditionRelation(kOlderEdition), kNewerEdition);
    EXPECT_EQ(InverseEditionRelation(kOtherFormat), kOtherFormat);
    EXPECT_EQ(InverseEditionRelation(kOtherMarket), kOtherMarket);
    EXPECT_EQ(InverseEditionRelation(kSomeEdition), kSomeEdition);
}

TEST(EditionRelation, NewestFirstThenByIsbn)
{
    // Fills in only the ISBN, the date and the label, with one-digit ISBNs so that the sorted list
    // can be read as a short string.
    const auto edition = [](const char* isbn, const char* published, const char* label) {
        OtherEdition other;
        other.book.isbn = isbn;
        other.book.published = published;
        other.book.edition = label;
        return other;
    };
    std::vector<OtherEdition> editions
        = { edition("3", "2013", "10"), edition("5", "2016", "11"), edition("2", "", ""),
              edition("4", "2016", "11"), edition("1", "2016-05", ""), edition("6", "2020", "") };
    SortNewestFirst(editions);
    std::string order;
    for (const OtherEdition& each : editions)
        order += each.book.isbn;
    // 6 from 2020 leads, the three from 2016 follow as 1, 4, 5, then 3 from 2013, and 2 without a
    // date comes last. 4 and 5 have the same date and label and were given as 5 before 4, so only
    // the ISBN can put them in this order.
    EXPECT_EQ(order, "614532");
}
