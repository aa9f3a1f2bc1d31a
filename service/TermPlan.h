// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cheapest way to buy the saved list with shipping, from what the price memory holds: each saved book
// once, from its latest look, counting only the offers the price rules count, at the stores' terms as the
// service last gave them. What the total line, the plan's view and the command line say of it.
#include "FileDownload.h"
#include "PriceMemory.h"
#include "PriceRules.h"
#include "PurchasePlan.h"
#include "ServiceSettings.h"
#include "StoresDocumentReader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace folioquest {

// One saved book as the plan knows it.
struct TermPlanBook
{
    std::string isbn;
    std::string title;
    bool bLookedAt = false; // a look at its offers is remembered
    std::optional<Price> target; // the price the student waits for, if any
};

// Why a saved book is not in the plan's orders.
enum class LeftOutReason { ByStudent, NeverOpened, NoCountedOffer, OtherCurrency };

struct TermPlanLeftOut
{
    std::size_t book = 0; // index into TermPlan::books
    LeftOutReason reason = LeftOutReason::ByStudent;
};

struct TermPlan
{
    std::vector<TermPlanBook> books; // the saved books, each ISBN once, in list order
    std::vector<PlanBook> planBooks; // the books given to the solver, in the main currency; [i] ↔ toBuy[i]
    std::vector<std::size_t> toBuy; // indices into books
    std::string currency; // of every price and charge of the plan; empty when no book has a price
    PurchasePlan purchase; // over planBooks
    std::vector<TermPlanLeftOut> leftOut; // in list order
    StoreTermsByName terms; // the terms that count (in the main currency)
    bool bTermsKnown = false; // the service gave the terms of some store

    // The plan's books of an order of the best plan.
    const TermPlanBook& BookOf(std::size_t nPlanBook) const { return books[toBuy[nPlanBook]]; }
    const PlanOffer& OfferOf(const BasketPlan& plan, std::size_t nPlanBook) const
    {
        return planBooks[nPlanBook].offers[*plan.offerOfBook[nPlanBook]];
    }
};

// The store terms that are in currency, in cents; stores whose terms are in another currency are left
// out (their shipping is not known in it).
StoreTermsByName TermsInCurrency(const std::vector<StoreShipping>& stores, const std::string& currency);

// rows: the saved list; looks[i]: every look kept of the ISBN of rows[i] (oldest first); leftOut[i]: the
// student left rows[i] out of the plan. A row that names no book is no book; of rows naming one ISBN the
// first counts. targets[i], where given: the target price of rows[i].
TermPlan MakeTermPlan(const std::vector<std::string>& rows,
    const std::vector<std::vector<RecordedLook>>& looks, const std::vector<bool>& leftOut,
    const std::vector<StoreShipping>& stores, const PriceRules& rules,
    const std::vector<std::optional<Price>>& targets = {});

// ", at your target $40.00" when the plan buys book at or below its target (in the target's currency);
// else empty.
std::string AtTargetText(const TermPlanBook& book, const Price& price);

// Asks the service what its stores charge to send an order and keeps the answer in memory: a stores
// document replaces the terms kept; an answer that is no stores document (a service without the request)
// forgets them, so shipping is not known. A request that fails (no service, 404) or is cancelled changes
// nothing. True when the terms kept changed or were confirmed.
bool RefreshStoreTerms(
    CDocumentSession& session, const ServiceSettings& settings, CPriceMemory& memory, DownloadCancel& cancel);

// The same, read from the memory.
TermPlan TermPlanFromMemory(
    const std::vector<std::string>& rows, CPriceMemory& memory, const PriceRules& rules);

// The total line under My List with the plan: "5 books; best plan: $182.40 at 2 stores, shipping
// included; each at its cheapest: $197.35", or without store terms the sum of the lowest prices, "shipping
// not included"; then the books not in the plan.
std::string PlanTotalLine(const TermPlan& plan, const PriceRules& rules);

// Whether the plan's line says more than the term's total: the plan has books, and either every store
// of it has known terms, or no store's terms are known at all. A plan with some stores' shipping unknown
// is not the cheapest way for sure: the total stays the sum of the lowest prices.
bool PlanLineTells(const TermPlan& plan);

// "free over $35.00: reached", "$3.99 + $0.50 a book after the first", "not known".
std::string ShippingText(const TermPlan& plan, const PlanStore& store);

// What the plan saves against buying each book at its own cheapest store; nothing when shipping is not
// included.
std::optional<std::int64_t> PlanSaving(const TermPlan& plan);

// "Left out by you", "never opened", "no counted new or used offer", "priced only in another currency".
std::string LeftOutText(LeftOutReason reason, const PriceRules& rules);

// The plan as the command line prints it: each store with its books, subtotal and shipping, the books
// left out, then "Total: $182.40 at 2 stores" as the last line.
std::string PlanReport(const TermPlan& plan, const PriceRules& rules);

// The plan as CSV (header row, CR LF): store,ISBN,title,condition,price,shipping,link, one row per book
// bought; a store's shipping on its first row only, so the price and shipping cells add up to the total.
std::string PlanCsv(const TermPlan& plan);

// The store of each saved row in the best plan ("" for a row not in it).
std::vector<std::string> PlanStoresOfRows(const TermPlan& plan, const std::vector<std::string>& rows);

} // namespace folioquest
