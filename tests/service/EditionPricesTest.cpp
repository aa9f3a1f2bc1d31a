// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers listed without their details, counted by the student's rules: a result row's price line, a
// book's other editions as shown and said, and a saved book's line that knows of a cheaper edition.
#include "service/EditionPrices.h"
#include "service/PriceLine.h"
#include "service/PriceMemory.h"

#include <gtest/gtest.h>

using namespace folioquest;

namespace {

// Builds the rules a case needs: which conditions count, and the stores whose offers are ignored.
// Cases that pass {} instead get the defaults, which count new and used offers but no rentals.
PriceRules Rules(bool bNew, bool bUsed, bool bRental, std::vector<std::string> leftOut = {})
{
    return PriceRules { bNew, bUsed, bRental, std::move(leftOut) };
}

// Priced so that each rule change picks another winner: with rentals it is $12.99, without them
// $24.00, and with new only $86.50. The $0.00 entry would undercut them all if a zero price were
// taken as an offer.
const std::vector<ListedOffer> kOffers = {
    { "New", "Campus Corner Books", "$86.50" },
    { "Used", "Second Chapter Used Books", "$24.00" },
    { "Rental", "Rentaleaf", "$12.99" },
    { "Used", "Broken Till", "$0.00" },
};

// Makes a listing with a fixed title. Leaving out the last argument gives an edition for which the
// server reported no lowest price.
EditionListing Edition(std::string isbn, std::string published, std::string relation,
    std::optional<std::string> lowest = std::nullopt)
{
    return { std::move(isbn), "Campus Biology", std::move(published), std::move(relation),
        std::move(lowest) };
}

} // namespace

TEST(ResultPriceLine, CountsOnlyWhatTheRulesCount)
{
    struct Case
    {
        const char* pszName;
        std::vector<ListedOffer> offers;
        // An empty initializer here means the default rules, not rules that count nothing.
        PriceRules rules;
        std::string line;
    };
    // An empty line and a "No ..." sentence are different results. The sentence needs at least one
    // priced offer that the rules reject, and its wording mentions the stores counted once a store
    // is left out. A note that is neither new, used nor rental, such as "Signed", moves to
    // brackets behind the store.
    const Case kCases[] = {
        { "new and used", kOffers, {}, "from $24.00 used at Second Chapter Used Books" },
        { "rentals count", kOffers, Rules(true, true, true), "from $12.99 rental at Rentaleaf" },
        { "new only", kOffers, Rules(true, false, false), "from $86.50 new at Campus Corner Books" },
        { "a store left out", kOffers, Rules(true, true, false, { "Second Chapter Used Books" }),
            "from $86.50 new at Campus Corner Books" },
        { "only uncounted offers", { { "Rental", "Rentaleaf", "$12.99" } }, {}, "No new or used offer now" },
        { "uncounted at the stores counted", { { "Used", "Shop A", "$5.00" } },
            Rules(true, true, false, { "Shop A" }), "No new or used offer at the stores counted now" },
        // A price of zero is no offer, and a book without a priced offer gets no line at all.
        { "no priced offer", { { "Used", "Broken Till", "$0.00" }, { "New", "Shop", "call us" } }, {}, "" },
        { "none", {}, {}, "" },
        { "a note naming no condition", { { "Signed", "Shop B", "$7.50" } }, Rules(true, true, true),
            "from $7.50 at Shop B (Signed)" },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(ResultPriceLine(c.offers, c.rules), c.line) << c.pszName;
}

TEST(ResultPriceLine, EachRowGetsTheLineOfItsOwnBook)
{
    const std::vector<BookOffersListing> books = {
        { "9780000000002", { { "New", "Shop A", "$10.00" } } },
        { "9780000000019", {} },
    };
    // Lines follow the order of the rows, not of the listings. A listed book without offers, a row
    // with an empty ISBN and a book absent from the listings each keep their place with an empty
    // line, so line and row indexes stay aligned.
    EXPECT_EQ(ResultPriceLines({ "9780000000019", "", "9780000000002", "9780000000026" }, books, {}),
        (std::vector<std::string> { "", "", "from $10.00 new at Shop A", "" }));
}

TEST(BatchIsbns, AsksEachBookOnceAndAtMostFifty)
{
    // Empty ISBNs are skipped and a repeat is dropped, with the order of first appearance kept.
    EXPECT_EQ(BatchIsbns({ "a", "", "b", "a" }), (std::vector<std::string> { "a", "b" }));
    std::vector<std::string> many;
    // Sixty distinct ids, "0" to "59", exceed the limit. The batch keeps the first fifty, so its
    // last entry is "49"; that literal must change together with kMaxLowestBatch.
    for (int i = 0; i < 60; ++i)
        many.push_back(std::to_string(i));
    const std::vector<std::string> batch = BatchIsbns(many);
    ASSERT_EQ(batch.size(), kMaxLowestBatch);
    EXPECT_EQ(batch.back(), "49");
}

TEST(PriceEditions, TheEditionsOwnOffersAreCountedByTheRules)
{
    const std::vector<EditionListing> editions
        = { Edition("9780134093413", "2016", "newer edition", "$90.00"),
              Edition("9780321775658", "2013", "older edition", "$24.00") };
    // Once a book's own offers are passed in, they replace the server's lowest. The first edition
    // therefore ends without a price under the default rules, although its listing says $90.00.
    const std::vector<BookOffersListing> books
        = { { "9780134093413", { { "Rental", "Rentaleaf", "$9.99" } } }, { "9780321775658", kOffers } };

    const std::vector<PricedEdition> byDefault = PriceEditions(editions, books, {});
    // The rental the server's lowest never counts is left out by the student's rules too.
    EXPECT_FALSE(byDefault[0].cheapest);
    // Stops the test here if there is no offer, since the next line dereferences it.
    ASSERT_TRUE(byDefault[1].cheapest);
    EXPECT_EQ(OfferPriceText(*byDefault[1].cheapest), "$24.00 used");
    EXPECT_EQ(EditionsSpoken(byDefault), "2 other editions, the cheapest $24.00 used, older edition 2013");
    EXPECT_EQ(EditionLine(byDefault[0]), "2016 \u00B7 newer edition \u00B7 no price");

    // Counting rentals gives the editions $9.99 and $12.99, so the spoken summary moves from the
    // older edition to the newer one.
    const std::vector<PricedEdition> withRentals = PriceEditions(editions, books, Rules(true, true, true));
    EXPECT_EQ(EditionsSpoken(withRentals), "2 other editions, the cheapest $9.99 rental, newer edition 2016");
}

TEST(PriceEditions, TheServersLowestStandsOnlyWhereItFitsTheRules)
{
    const std::vector<EditionListing> editions
        = { Edition("9780134093413", "2016", "other format", "$31.00"), Edition("9780321775658", "", "") };
    // With no offer lists at all, the server's lowest is the only price to go by.
    const std::vector<PricedEdition> byDefault = PriceEditions(editions, std::nullopt, {});
    ASSERT_TRUE(byDefault[0].cheapest);
    // The server's figure comes without a condition, so the bare amount is shown, with no "new" or
    // "used" behind it.
    EXPECT_EQ(EditionLine(byDefault[0]), "2016 \u00B7 other format \u00B7 $31.00");
    // Without a year and a relation, the plain word "edition" stands in for them.
    EXPECT_EQ(EditionLine(byDefault[1]), "edition \u00B7 no price");
    EXPECT_EQ(EditionsSpoken(byDefault), "2 other editions, the cheapest $31.00, other format 2016");

    // Each set departs from the defaults in one way: rentals counted, new left out, a store left
    // out. The server's lowest names neither condition nor store, so it can't be checked against
    // such rules and is dropped.
    for (const PriceRules& rules :
        { Rules(true, true, true), Rules(false, true, false), Rules(true, true, false, { "Rentaleaf" }) }) {
        const std::vector<PricedEdition> priced = PriceEditions(editions, std::nullopt, rules);
        EXPECT_FALSE(priced[0].cheapest);
        EXPECT_EQ(EditionsSpoken(priced), "2 other editions, no price known");
    }
    // A lone edition is still described by relation and year when it has no price, while several
    // unpriced ones are only counted.
    EXPECT_EQ(EditionsSpoken(
                  PriceEditions({ Edition("9780134093413", "2020", "newer edition") }, std::nullopt, {})),
        "1 other edition, newer edition 2020, no price known");
    EXPECT_EQ(EditionsSpoken({}), "");
}

TEST(CheapestEdition, ComparesWithinTheFirstCurrency)
{
    // The price text must parse, because the result is dereferenced unchecked.
    const auto priced = [](std::string price) {
        return PricedEdition { Edition("9780134093413", "2016", "older edition"),
            CountedOffer { *ParsePrice(price), "used", "Shop", "Used" } };
    };
    // The first price sets the currency to dollars, so the 5.00 in euros is passed over although
    // its number is smallest. Of the two at $20.00 the earlier wins, which gives index 2.
    EXPECT_EQ(CheapestEdition({ priced("$30.00"), priced("\u20AC5.00"), priced("$20.00"), priced("$20.00") }),
        std::optional<std::size_t>(2));
    EXPECT_EQ(CheapestEdition({ PricedEdition { Edition("1", "", ""), std::nullopt } }), std::nullopt);
}

TEST(EditionRow, OpensAsABookRowByTheAuthorOfTheBookItIsAnEditionOf)
{
    // Title, date and ISBN come from the edition; only the author is taken from the row of the
    // original book, whose own title ends in ", 11th".
    EXPECT_EQ(EditionRow(Edition("9780321775658", "2013", "older edition"),
                  "Campus Biology, 11th\nBy: Lisa Urry\nPublish Date: 2016\nISBN: 9780134093413\n"),
        "Campus Biology\nBy: Lisa Urry\nPublish Date: 2013\nISBN: 9780321775658\n");
    // A row without an author line still yields all four lines, with the author left empty.
    EXPECT_EQ(EditionRow(Edition("9780321775658", "2013", ""), "odd row"),
        "Campus Biology\nBy: \nPublish Date: 2013\nISBN: 9780321775658\n");
}

TEST(WithCheaperEdition, ASavedBookSaysWhenAnotherEditionCostsLess)
{
    // The comparison rests on the price remembered in the history, not on the amount written in
    // the line: the last check passes the same line with an empty history and nothing is added.
    PriceHistory history;
    history.latest.lowest = SeenOffer { "Campus Corner Books", "New", "$86.50", ParsePrice("$86.50"), "" };
    const std::string line = "$86.50 new at Campus Corner Books";
    const auto edition = [](std::string price) {
        return PricedEdition { Edition("9780321775658", "2013", "older edition"),
            CountedOffer { *ParsePrice(price), "used", "Second Chapter Used Books", "Used" } };
    };
    EXPECT_EQ(
        WithCheaperEdition(line, history, edition("$24.00")), line + " \u00B7 cheaper edition $24.00 used");
    // Not cheaper, in another currency, or nothing known: the line stays.
    EXPECT_EQ(WithCheaperEdition(line, history, edition("$86.50")), line);
    EXPECT_EQ(WithCheaperEdition(line, history, edition("\u20AC20.00")), line);
    EXPECT_EQ(WithCheaperEdition(line, history, PricedEdition { Edition("1", "", ""), std::nullopt }), line);
    EXPECT_EQ(WithCheaperEdition(line, PriceHistory {}, edition("$24.00")), line);
}
