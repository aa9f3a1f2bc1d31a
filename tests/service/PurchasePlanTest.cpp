// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The purchase plan: hand-made cases where the cheapest way differs from each book at its cheapest store,
// the tie rules against every plan of small instances, and the least total against GLPK on random ones.
#include "service/PurchasePlan.h"
#include "PlanOracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

using namespace folioquest;

namespace {

// Feeds small baskets to PlanPurchase and checks three plans it returns: the best one, each book
// at its cheapest offer and, where one store has every offered book, the best single store. Books
// and store terms go in; an offer index per book and one order per store come out.
// ExpectConsistent recounts such a plan from the offers and terms, so a total that is right but
// disagrees with its own orders still fails. Expected totals come from hand-worked numbers, from
// trying all plans of a small basket, or from GLPK. InMainCurrency, which keeps the offers of a
// single currency, and ShippingOf are tested by themselves.
struct At
{
    const char* pszStore;
    std::int64_t cents;
    // Given only where a case needs another condition, such as Campus with a used copy at 2000 and
    // a new one at 3000 for the same book.
    const char* pszCondition = "New";
};

// All prices are in dollars, so a plan can add them up. Offers keep the order given, which the
// expected indexes and the tie rules depend on.
PlanBook Book(std::string id, std::vector<At> offers)
{
    // The id is moved into the book here, so the link below has to be built from book.id.
    PlanBook book { std::move(id), {} };
    for (const At& at : offers)
        book.offers.push_back(
            { at.pszStore, { "$", at.cents }, at.pszCondition, "https://store.example/" + book.id });
    return book;
}

// Shipping covers the first book and perBook each further one: Terms(399, 150) charges 399 + 2 *
// 150 = 699 for three books. Without freeOver no subtotal makes the order ship free.
StoreTerms Terms(std::int64_t shipping, std::int64_t perBook = 0, std::optional<std::int64_t> freeOver = {})
{
    return StoreTerms { shipping, perBook, freeOver };
}

// Counts a plan again from its offers alone, and checks its orders say the same.
void ExpectConsistent(
    const std::vector<PlanBook>& books, const StoreTermsByName& terms, const BasketPlan& plan)
{
    // The sizes must agree before the loop indexes offerOfBook by book. A failed ASSERT leaves
    // only this function, so the calling test goes on to its next check.
    ASSERT_EQ(plan.offerOfBook.size(), books.size());
    std::map<std::string, std::vector<std::size_t>> byStore;
    std::map<std::string, std::int64_t> subtotal;
    for (std::size_t b = 0; b < books.size(); ++b) {
        // A book has a chosen offer exactly when it has offers at all: a plan may neither drop a
        // book that can be bought nor invent a choice for one that cannot.
        ASSERT_EQ(plan.offerOfBook[b].has_value(), !books[b].offers.empty()) << "book " << b;
        if (!plan.offerOfBook[b])
            continue;
        // at() throws on an index past the book's offers, which fails the test instead of reading
        // beyond the list.
        const PlanOffer& offer = books[b].offers.at(*plan.offerOfBook[b]);
        // Books are visited by rising index, so each store's list is ascending, and the plan's own
        // lists must have that order to compare equal.
        byStore[offer.store].push_back(b);
        subtotal[offer.store] += offer.price.cents;
    }
    ASSERT_EQ(plan.stores.size(), byStore.size());
    std::int64_t total = 0;
    bool bAllKnown = true;
    std::size_t nLastFirstBook = 0;
    for (const PlanStore& order : plan.stores) {
        EXPECT_EQ(order.books, byStore[order.store]) << order.store;
        EXPECT_EQ(order.subtotal, subtotal[order.store]) << order.store;
        const auto found = terms.find(order.store);
        EXPECT_EQ(order.bTermsKnown, found != terms.end());
        // A store without terms adds nothing to the total; it is reported through bTermsKnown and,
        // for the whole plan, bShippingIncluded.
        const std::int64_t shipping
            = found == terms.end() ? 0 : ShippingOf(found->second, order.books.size(), order.subtotal);
        EXPECT_EQ(order.shipping, shipping) << order.store;
        // Free shipping means that a threshold exists and was reached. A store that charges 0 to
        // begin with, like Terms(0), must not set the flag.
        EXPECT_EQ(order.bFreeShipping,
            found != terms.end() && found->second.freeOver && order.subtotal >= *found->second.freeOver);
        total += order.subtotal + shipping;
        bAllKnown = bAllKnown && order.bTermsKnown;
        // The comparison starts from 0, so the first order may begin with book 0. The books no
        // store was chosen for are simply skipped in this order.
        EXPECT_GE(order.books.front(), nLastFirstBook) << "stores in the order of their first books";
        nLastFirstBook = order.books.front();
    }
    EXPECT_EQ(plan.total, total);
    // A plan without orders has no store with unknown terms, so it counts as including shipping.
    EXPECT_EQ(plan.bShippingIncluded, bAllKnown);
}

} // namespace

TEST(PurchasePlan, ShippingOfAnOrder)
{
    const StoreTerms terms = Terms(399, 150, 3500);
    // An order of no books costs nothing, although the flat charge alone would be 399.
    EXPECT_EQ(ShippingOf(terms, 0, 0), 0);
    EXPECT_EQ(ShippingOf(terms, 1, 1000), 399);
    // One cent below the threshold of 3500 the full charge applies: 399 for the first book and 150
    // for each of the other two, 699 in all.
    EXPECT_EQ(ShippingOf(terms, 3, 3499), 399 + 2 * 150);
    EXPECT_EQ(ShippingOf(terms, 3, 3500), 0) << "at the threshold it is free";
    EXPECT_EQ(ShippingOf(Terms(399, 150), 3, 100000), 399 + 2 * 150) << "no threshold";
    EXPECT_EQ(ShippingOf(Terms(0), 5, 100), 0);
}

TEST(PurchasePlan, HandMadeCases)
{
    struct Case
    {
        const char* pszWhat;
        std::vector<PlanBook> books;
        StoreTermsByName terms;
        // Indexes count the offers as the case lists them, not by price; nullopt stands for a book
        // without offers.
        std::vector<std::optional<std::size_t>> best; // offer per book
        std::int64_t bestTotal;
        // The total with each book at its lowest price, including the shipping this leads to. It
        // may be well above bestTotal, because the choice ignores shipping.
        std::int64_t cheapestTotal;
        // The store and total when everything is ordered in one place, or nullopt if no store has
        // all the books that have offers.
        std::optional<std::pair<const char*, std::int64_t>> single;
    };
    // In the first case book A costs 100 more at Alpha, but 2000 + 1600 = 3600 meets the threshold
    // there and ships free, against 1900 + 399 + 1600 + 399 = 4298. In the one with Rentals, B
    // moves to Campus for 100 more, since 3600 + 900 = 4500 is just enough to save 399 there. A
    // stays at Rentals: moving it too would cost 6900 instead of 6800.
    const Case kCases[] = {
        { "moving one book to the store of the other reaches its threshold exactly",
            { Book("A", { { "Alpha", 2000 }, { "Beta", 1900 } }),
                Book("B", { { "Alpha", 1600 }, { "Beta", 2500 } }) },
            { { "Alpha", Terms(399, 0, 3600) }, { "Beta", Terms(399) } }, { 0u, 0u }, 3600,
            1900 + 399 + 1600 + 399, std::pair { "Alpha", 3600 } },
        { "a per-book charge makes the store with dearer books the cheaper order",
            { Book("A", { { "Used Shelf", 1000 }, { "Newstand", 1100 } }),
                Book("B", { { "Used Shelf", 1000 }, { "Newstand", 1100 } }),
                Book("C", { { "Used Shelf", 1000 }, { "Newstand", 1100 } }) },
            { { "Used Shelf", Terms(399, 300) }, { "Newstand", Terms(599) } }, { 1u, 1u, 1u }, 3300 + 599,
            3000 + 399 + 600, std::pair { "Newstand", 3899 } },
        { "a book only one store has pulls the other book to that store",
            { Book("A", { { "Only", 3000 } }), Book("B", { { "Only", 2100 }, { "Cheap", 2000 } }) },
            { { "Only", Terms(500) }, { "Cheap", Terms(500) } }, { 0u, 0u }, 5600, 6000,
            std::pair { "Only", 5600 } },
        { "the dearer condition at one store reaches its threshold",
            { Book("A", { { "Campus", 2000, "Used" }, { "Campus", 3000, "New" } }) },
            { { "Campus", Terms(1200, 0, 3000) } }, { 1u }, 3000, 3200, std::pair { "Campus", 3000 } },
        { "a free-shipping store beside a threshold store reached by the books that cost least more there",
            { Book("A", { { "Rentals", 2300, "Rental" }, { "Campus", 2400 } }),
                Book("B", { { "Rentals", 3500, "Rental" }, { "Campus", 3600 } }),
                Book("C", { { "Campus", 900 } }) },
            { { "Rentals", Terms(0) }, { "Campus", Terms(399, 0, 4500) } }, { 0u, 1u, 0u }, 2300 + 3600 + 900,
            2300 + 3500 + 900 + 399, std::pair { "Campus", 6900 } },
        { "equal totals: the plan at fewer stores",
            { Book("A", { { "Alpha", 1000 } }), Book("B", { { "Beta", 1000 }, { "Alpha", 1000 } }) },
            { { "Alpha", Terms(0) }, { "Beta", Terms(0) } }, { 0u, 1u }, 2000, 2000,
            std::pair { "Alpha", 2000 } },
        { "equal plans: book by book the offer given first; the single store first by name",
            { Book("A", { { "Second", 1000 }, { "First", 1000 } }),
                Book("B", { { "First", 1000 }, { "Second", 1000 } }) },
            { { "First", Terms(300) }, { "Second", Terms(300) } }, { 0u, 1u }, 2300, 2600,
            std::pair { "First", 2300 } },
        { "no store terms: each at its cheapest, no shipping counted",
            { Book("A", { { "Alpha", 1000 }, { "Beta", 900 } }),
                Book("B", { { "Alpha", 800 }, { "Beta", 850 } }) },
            {}, { 1u, 0u }, 1700, 1700, std::pair { "Beta", 1750 } },
        { "a book without offers is left out; no store has every other book",
            { Book("A", { { "Alpha", 1000 } }), Book("B", {}), Book("C", { { "Beta", 500 } }) },
            { { "Alpha", Terms(100) }, { "Beta", Terms(100) } }, { 0u, std::nullopt, 0u }, 1700, 1700,
            std::nullopt },
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.pszWhat);
        const PurchasePlan plan = PlanPurchase(c.books, c.terms);
        EXPECT_EQ(plan.best.offerOfBook, c.best);
        EXPECT_EQ(plan.best.total, c.bestTotal);
        EXPECT_EQ(plan.eachAtCheapest.total, c.cheapestTotal);
        // GLPK is held to the hand-worked total as well, so these cases also check the oracle that
        // the random tests rely on.
        EXPECT_EQ(GlpkLeastTotal(c.books, c.terms), c.bestTotal);
        ExpectConsistent(c.books, c.terms, plan.best);
        ExpectConsistent(c.books, c.terms, plan.eachAtCheapest);
        // Both sides must agree on whether there is a single store before either optional is
        // dereferenced.
        ASSERT_EQ(plan.singleStore.has_value(), c.single.has_value());
        if (plan.singleStore) {
            ExpectConsistent(c.books, c.terms, *plan.singleStore);
            ASSERT_EQ(plan.singleStore->stores.size(), 1u);
            // Where First and Second both sell the two books for 2300, the name decides here and
            // First wins. The best plan goes by offer order instead and takes Second, the first
            // offer of book A.
            EXPECT_EQ(plan.singleStore->stores[0].store, c.single->first);
            EXPECT_EQ(plan.singleStore->total, c.single->second);
        }
        std::vector<std::size_t> leftOut;
        for (std::size_t b = 0; b < c.books.size(); ++b) {
            if (c.books[b].offers.empty())
                leftOut.push_back(b);
        }
        EXPECT_EQ(plan.leftOut, leftOut);
    }
}

TEST(PurchasePlan, WhatEachStoreOfThePlanSays)
{
    // A is 200 cheaper at Quad, yet belongs at Campus. There it lifts the order to 3600, past
    // 3500, for a plan total of 5250. At Quad the plan would cost 1800 + 700 + 550 for Quad, 1600
    // + 399 for Campus and 500 for Corner, 5549 in all.
    const std::vector<PlanBook> books = { Book("A", { { "Campus", 2000 }, { "Quad", 1800 } }),
        Book("B", { { "Campus", 1600 } }), Book("C", { { "Quad", 700 } }), Book("D", { { "Corner", 500 } }) };
    const StoreTermsByName terms = { { "Campus", Terms(399, 0, 3500) }, { "Quad", Terms(450, 100) } };
    const PurchasePlan plan = PlanPurchase(books, terms);
    ASSERT_EQ(plan.best.stores.size(), 3u);
    // The values are the store, its books, the subtotal, the shipping, whether the terms are known
    // and whether shipping is free through the threshold.
    EXPECT_EQ(plan.best.stores[0], (PlanStore { "Campus", { 0, 1 }, 3600, 0, true, true }));
    EXPECT_EQ(plan.best.stores[1], (PlanStore { "Quad", { 2 }, 700, 450, true, false }));
    EXPECT_EQ(plan.best.stores[2], (PlanStore { "Corner", { 3 }, 500, 0, false, false }))
        << "terms not known: no shipping counted";
    EXPECT_EQ(plan.best.total, 3600 + 700 + 450 + 500);
    // One store with unknown terms is enough to clear the flag for the plan, although Quad's 450
    // is counted in the total.
    EXPECT_FALSE(plan.best.bShippingIncluded);
    // B is sold only at Campus and D only at Corner, so no store can supply the whole basket.
    EXPECT_FALSE(plan.singleStore);
}

TEST(PurchasePlan, NothingToBuy)
{
    const PurchasePlan none = PlanPurchase({}, {});
    EXPECT_EQ(none.best.total, 0);
    EXPECT_TRUE(none.best.stores.empty());
    EXPECT_TRUE(none.best.bShippingIncluded);
    EXPECT_FALSE(none.singleStore);

    const PurchasePlan noOffers = PlanPurchase({ Book("A", {}), Book("B", {}) }, {});
    EXPECT_EQ(noOffers.leftOut, (std::vector<std::size_t> { 0, 1 }));
    // The list still has one entry per book, so callers can index it by book even when nothing can
    // be bought.
    EXPECT_EQ(
        noOffers.best.offerOfBook, (std::vector<std::optional<std::size_t>> { std::nullopt, std::nullopt }));
    EXPECT_FALSE(noOffers.singleStore);
}

TEST(PurchasePlan, TheMainCurrency)
{
    const auto offer = [](const char* pszCurrency, std::int64_t cents) {
        return PlanOffer { "Store", { pszCurrency, cents }, "New", "" };
    };
    const std::vector<PlanBook> books = { { "A", { offer("£", 900), offer("$", 1000) } },
        { "B", { offer("£", 800) } }, { "C", { offer("$", 700), offer("$", 750) } }, { "D", {} },
        { "E", { offer("€", 100) } }, { "F", { offer("$", 300) } } };
    const MainCurrencyBooks kept = InMainCurrency(books);
    EXPECT_EQ(kept.currency, "$") << "three books have a dollar price, two a pound price";
    ASSERT_EQ(kept.books.size(), books.size());
    // Amounts of different currencies are not compared: A loses its pound offer although 900 is
    // the smaller number.
    EXPECT_EQ(kept.books[0], (PlanBook { "A", { offer("$", 1000) } }));
    EXPECT_EQ(kept.books[2], books[2]);
    // B keeps its place with an empty offer list, so indexes into kept.books still match those of
    // the input.
    EXPECT_TRUE(kept.books[1].offers.empty());
    EXPECT_EQ(kept.otherCurrency, (std::vector<std::size_t> { 1, 4 })) << "a book without offers is not one";

    EXPECT_EQ(InMainCurrency({ { "A", { offer("£", 1) } }, { "B", { offer("$", 1) } } }).currency, "£")
        << "equal counts: the currency given first";
    EXPECT_EQ(InMainCurrency({ { "A", {} } }).currency, "");
}

// Every plan of small instances with coarse prices (many plans cost the same), against the plan's rule
// for equal totals: fewer stores, then book by book the cheaper offer and of equal prices the one given
// first.
TEST(PurchasePlan, TiesAgainstEveryPlan)
{
    // With a fixed seed the engine gives the same numbers on each run, so the instance number in a
    // failure message can be found again.
    std::mt19937 rng(20270103);
    int nChecked = 0;
    while (nChecked < 1500) {
        const PlanInstance instance
            = RandomPlanInstance(rng, 1 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % 5), true);
        const std::vector<PlanBook>& books = instance.books;
        // Each book's offers ranked: cheaper first, of equal prices the one given first.
        std::vector<std::vector<std::size_t>> ranked;
        // The number of plans is the product of the books' offer counts. A book without offers
        // counts as 1, since there is one way to leave it out; a 0 would wipe out the product.
        double nPlans = 1;
        for (const PlanBook& book : books) {
            std::vector<std::size_t> order(book.offers.size());
            std::iota(order.begin(), order.end(), std::size_t { 0 });
            // The sort has to be stable: offers of equal price then keep their given order, which
            // makes a lower rank mean the preferred offer.
            std::stable_sort(order.begin(), order.end(), [&book](std::size_t a, std::size_t b) {
                return book.offers[a].price.cents < book.offers[b].price.cents;
            });
            ranked.push_back(order);
            nPlans *= std::max<std::size_t>(1, order.size());
        }
        // Too many plans to try: the instance is dropped without being counted, so 1500 are still
        // checked. Six books with five offers each make 15625 plans and stay; with six each it
        // would be 46656.
        if (nPlans > 20000)
            continue;
        ++nChecked;
        // (total, stores, ranks) of the best plan, enumerated like an odometer.
        std::vector<std::size_t> digit(books.size(), 0);
        // Tuples compare from left to right, which is the tie rule itself: (2000, 1 store, ranks 0
        // 1) comes before (2000, 2 stores, ranks 0 0). The last part holds ranks rather than offer
        // indexes, so that a smaller digit is a better choice.
        std::optional<std::tuple<std::int64_t, std::size_t, std::vector<std::size_t>>> least;
        for (bool bMore = true; bMore;) {
            // Shipping depends on the number of books and the subtotal of a store's whole order,
            // so it can be added only after every book has been placed.
            std::map<std::string, std::pair<std::size_t, std::int64_t>> orders;
            std::int64_t total = 0;
            for (std::size_t b = 0; b < books.size(); ++b) {
                if (ranked[b].empty())
                    continue;
                const PlanOffer& offer = books[b].offers[ranked[b][digit[b]]];
                orders[offer.store].first += 1;
                orders[offer.store].second += offer.price.cents;
                total += offer.price.cents;
            }
            for (const auto& [store, order] : orders) {
                const auto found = instance.terms.find(store);
                if (found != instance.terms.end())
                    total += ShippingOf(found->second, order.first, order.second);
            }
            // The key takes a copy of digit, which the step below goes on to change.
            auto key = std::make_tuple(total, orders.size(), digit);
            if (!least || key < *least)
                least = std::move(key);
            bMore = false;
            // Book 0 turns fastest: with two and three offers the ranks run 00, 10, 01, 11, 02,
            // 12. After the last plan all digits fall back to 0, nothing sets bMore and the loop
            // ends. Books without offers have no digit to turn.
            for (std::size_t b = 0; b < books.size() && !bMore; ++b) {
                if (ranked[b].empty())
                    continue;
                if (++digit[b] < ranked[b].size())
                    bMore = true;
                else
                    digit[b] = 0;
            }
        }
        // Turns the winning ranks back into offer indexes, the form PlanPurchase answers in. The
        // loop above tries at least one plan, so least holds a value here.
        std::vector<std::optional<std::size_t>> expected;
        for (std::size_t b = 0; b < books.size(); ++b)
            expected.push_back(
                ranked[b].empty() ? std::nullopt : std::optional { ranked[b][std::get<2>(*least)[b]] });
        const PurchasePlan plan = PlanPurchase(books, instance.terms);
        ASSERT_EQ(plan.best.total, std::get<0>(*least)) << "instance " << nChecked;
        ASSERT_EQ(plan.best.offerOfBook, expected) << "instance " << nChecked;
        ExpectConsistent(books, instance.terms, plan.best);
    }
}

// The least total against GLPK's on random instances of 1–15 books at 1–30 stores, in blocks of a thousand
// (each block a test of its own, so they run side by side).
class PurchasePlanOracle : public testing::TestWithParam<int>
{
};

TEST_P(PurchasePlanOracle, SameLeastTotalAsGlpk)
{
    // Each block has its own seed, 1000 to 1009, so blocks draw different instances and a failing
    // one can be run again alone.
    std::mt19937 rng(static_cast<std::uint32_t>(1000 + GetParam()));
    for (int i = 0; i < 1000; ++i) {
        const int nBooks = std::uniform_int_distribution<int>(1, 15)(rng);
        const int nStores = std::uniform_int_distribution<int>(1, 30)(rng);
        // Every fourth instance, 250 of a block, is drawn with the same flag as in the tie test.
        const PlanInstance instance = RandomPlanInstance(rng, nBooks, nStores, i % 4 == 3);
        const PurchasePlan plan = PlanPurchase(instance.books, instance.terms);
        const std::optional<std::int64_t> least = GlpkLeastTotal(instance.books, instance.terms);
        ASSERT_TRUE(least) << "GLPK found no optimum; block " << GetParam() << ", instance " << i;
        // Only totals are compared, because several plans can share the least total and GLPK knows
        // nothing of the tie rules.
        ASSERT_EQ(plan.best.total, *least) << "block " << GetParam() << ", instance " << i << ": " << nBooks
                                           << " books, " << nStores << " stores";
        ExpectConsistent(instance.books, instance.terms, plan.best);
        ExpectConsistent(instance.books, instance.terms, plan.eachAtCheapest);
        // Taking each book at its cheapest offer is itself one of the possible plans, so it can
        // equal the best total but not beat it. The same holds for the single store below.
        EXPECT_LE(plan.best.total, plan.eachAtCheapest.total);
        if (plan.singleStore) {
            ExpectConsistent(instance.books, instance.terms, *plan.singleStore);
            EXPECT_LE(plan.best.total, plan.singleStore->total);
        }
    }
}

// The end of the range is left out: blocks 0 to 9, or 10000 instances in all.
INSTANTIATE_TEST_SUITE_P(Blocks, PurchasePlanOracle, testing::Range(0, 10));
