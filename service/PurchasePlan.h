// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cheapest way to buy a term's books across stores: one offer per book, so that the prices plus each
// used store's shipping are the least. Exact, found by branch and bound; a term has few books.
#include "PriceText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

// One counted offer for a book. Every offer given to PlanPurchase is in one currency (see InMainCurrency);
// prices are whole cents, zero or more.
struct PlanOffer
{
    std::string store;
    Price price;
    std::string condition; // as the offer names it ("Used - good")
    std::string link;

    bool operator==(const PlanOffer&) const = default;
};

// A book to buy: its ISBN and its counted offers, in the order the service gave them.
struct PlanBook
{
    std::string id;
    std::vector<PlanOffer> offers;

    bool operator==(const PlanBook&) const = default;
};

// What a store charges for an order, in cents: `shipping` for the order, `perBook` for each book after the
// first, nothing at all once the subtotal is at or over `freeOver`.
struct StoreTerms
{
    std::int64_t shipping = 0;
    std::int64_t perBook = 0;
    std::optional<std::int64_t> freeOver;

    bool operator==(const StoreTerms&) const = default;
};

// Terms by store name, as the offers name the stores. A store missing here has unknown terms: the plan
// counts no shipping for it and says so (PlanStore::bTermsKnown), so with no terms at all the plan is each
// book at its cheapest and its total the sum of those prices.
using StoreTermsByName = std::map<std::string, StoreTerms, std::less<>>;

// The shipping of an order of nBooks books whose prices add up to subtotal.
std::int64_t ShippingOf(const StoreTerms& terms, std::size_t nBooks, std::int64_t subtotal);

// One store's order in a plan.
struct PlanStore
{
    std::string store;
    std::vector<std::size_t> books; // indices into the books given, ascending
    std::int64_t subtotal = 0; // the books' prices
    std::int64_t shipping = 0; // zero when free, and when the terms are not known
    bool bTermsKnown = false;
    bool bFreeShipping = false; // the store waives shipping over a subtotal, and this order reached it

    bool operator==(const PlanStore&) const = default;
};

// One offer per book and what the orders cost.
struct BasketPlan
{
    std::vector<std::optional<std::size_t>>
        offerOfBook; // per book given: the offer bought; nothing: left out
    std::vector<PlanStore> stores; // in the order of each store's first book
    std::int64_t total = 0; // prices plus shipping
    bool bShippingIncluded = true; // every store of the plan has known terms

    bool operator==(const BasketPlan&) const = default;
};

struct PurchasePlan
{
    // The least total. Of plans with the same total, the one at fewer stores; then, book by book in the
    // order given, the cheaper offer, and of offers at one price the one given first.
    BasketPlan best;
    // Every book at its own cheapest offer (of equal prices the one given first), with the shipping that
    // costs.
    BasketPlan eachAtCheapest;
    // The cheapest plan at one store that has every book with an offer; of stores with the same total, the
    // first by name. Nothing when no store has them all, or no book has an offer.
    std::optional<BasketPlan> singleStore;
    std::vector<std::size_t> leftOut; // books with no offer, ascending

    bool operator==(const PurchasePlan&) const = default;
};

PurchasePlan PlanPurchase(const std::vector<PlanBook>& books, const StoreTermsByName& terms);

// The books with only the offers in the list's main currency: the currency the most books have an offer
// in (of equal counts, the one given first). Books keep their order and place; a book with offers in other
// currencies only is left with none and named in otherCurrency.
struct MainCurrencyBooks
{
    std::string currency; // empty when no book has an offer
    std::vector<PlanBook> books;
    std::vector<std::size_t> otherCurrency; // ascending

    bool operator==(const MainCurrencyBooks&) const = default;
};

MainCurrencyBooks InMainCurrency(const std::vector<PlanBook>& books);

} // namespace folioquest
