// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "TermPlan.h"

#include "BookRow.h"
#include "ListExport.h"
#include "RequestAddress.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace folioquest {

namespace {

std::string PlanMoneyText(std::int64_t cents, const std::string& currency)
{
    return FormatPrice(Price { currency, cents });
}

std::string PlanCountText(std::size_t n, const char* pszOne, const char* pszMany)
{
    return std::to_string(n) + " " + (n == 1 ? pszOne : pszMany);
}

std::string PlanRowTitle(std::string_view row)
{
    // Without a line break find gives npos, and substr then takes the whole row.
    return std::string(row.substr(0, row.find('\n')));
}

// The counted offers of the latest look that have an offer's price.
PlanBook PlanCountedOffers(
    const std::string& isbn, const std::vector<RecordedLook>& looks, const PriceRules& rules)
{
    // The book comes back with its ISBN even when no offer passes; MakeTermPlan tells that case by
    // the empty offers. Looks are oldest first, so back() is the latest, and an offer seen only in
    // an earlier look is not considered.
    PlanBook book { isbn, {} };
    if (looks.empty())
        return book;
    for (const SeenOffer& offer : looks.back().offers)
        if (offer.price && IsOfferPrice(*offer.price) && rules.Counts(offer.store, offer.note))
            book.offers.push_back({ offer.store, *offer.price, offer.note, offer.link });
    return book;
}

std::int64_t PlanSumOfPrices(const TermPlan& plan, const BasketPlan& basket)
{
    std::int64_t sum = 0;
    // A book may have no offer in the basket. It has to be skipped, because OfferOf dereferences
    // that optional unchecked.
    for (std::size_t i = 0; i < basket.offerOfBook.size(); ++i)
        if (basket.offerOfBook[i])
            sum += plan.OfferOf(basket, i).price.cents;
    return sum;
}

// left.book is an index into plan.books, the whole list, and not into planBooks; BookOf would give
// the wrong book here.
std::string PlanLeftOutLines(const TermPlan& plan, const PriceRules& rules)
{
    std::string lines;
    for (const TermPlanLeftOut& left : plan.leftOut)
        lines += "Not in the plan: " + plan.books[left.book].isbn + " " + plan.books[left.book].title + ": "
            + LeftOutText(left.reason, rules) + "\n";
    return lines;
}

} // namespace

StoreTermsByName TermsInCurrency(const std::vector<StoreShipping>& stores, const std::string& currency)
{
    StoreTermsByName terms;
    for (const StoreShipping& store : stores) {
        const std::optional<Price> shipping = ParsePrice(store.shipping);
        const std::optional<Price> perBook = ParsePrice(store.perBook);
        const std::optional<Price> freeOver = store.freeOver ? ParsePrice(*store.freeOver) : std::nullopt;
        // A store counts with all its terms or not at all: if only freeOver is unreadable or in
        // another currency, the store is dropped and its shipping is unknown, rather than charged
        // without the free limit. "$3.99" and "$0.50" without a limit become { 399, 50, nullopt }.
        if (!shipping || !perBook || shipping->currency != currency || perBook->currency != currency
            || (store.freeOver && (!freeOver || freeOver->currency != currency)))
            continue;
        StoreTerms rule { shipping->cents, perBook->cents, std::nullopt };
        if (freeOver)
            rule.freeOver = freeOver->cents;
        terms.emplace(store.name, rule);
    }
    return terms;
}

// Sorts every distinct book into toBuy or leftOut, narrows toBuy to one currency, then hands the
// rest to the solver. Three index spaces meet here: row (the caller's lists), book (plan.books)
// and i (toBuy, candidates and planBooks).
TermPlan MakeTermPlan(const std::vector<std::string>& rows,
    const std::vector<std::vector<RecordedLook>>& looks, const std::vector<bool>& leftOut,
    const std::vector<StoreShipping>& stores, const PriceRules& rules,
    const std::vector<std::optional<Price>>& targets)
{
    TermPlan plan;
    // Taken from the stores as given, before the currency filter. It can be true while plan.terms
    // is empty, and the plan's stores then count as having unknown shipping.
    plan.bTermsKnown = !stores.empty();
    std::vector<PlanBook> candidates;
    std::map<std::string, bool, std::less<>> seen;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::optional<std::string> isbn = ExtractIsbn(rows[row]);
        // emplace reports false for an ISBN already seen, so a later row of the same book is
        // dropped together with its looks, its left-out mark and its target.
        if (!isbn || isbn->empty() || !seen.emplace(*isbn, true).second)
            continue;
        // Read before the push_back, so it is the index the new book is about to get.
        const std::size_t book = plan.books.size();
        const bool bLooked = row < looks.size() && !looks[row].empty();
        plan.books.push_back(
            { *isbn, PlanRowTitle(rows[row]), bLooked, row < targets.size() ? targets[row] : std::nullopt });
        // The order of the tests decides the reason shown: a book the student left out is reported
        // as that even if it was never opened. The bounds check lets leftOut be shorter than rows.
        if (row < leftOut.size() && leftOut[row])
            plan.leftOut.push_back({ book, LeftOutReason::ByStudent });
        else if (!bLooked)
            plan.leftOut.push_back({ book, LeftOutReason::NeverOpened });
        else if (PlanBook counted = PlanCountedOffers(*isbn, looks[row], rules); counted.offers.empty())
            plan.leftOut.push_back({ book, LeftOutReason::NoCountedOffer });
        else {
            // toBuy and candidates grow together, so candidates[i] is the book toBuy[i]; the
            // currency step below relies on it.
            plan.toBuy.push_back(book);
            candidates.push_back(std::move(counted));
        }
    }
    // main.books has to keep the order and number of candidates, since its index is used on
    // plan.toBuy. A book without an offer in the main currency shows up with empty offers.
    MainCurrencyBooks main = InMainCurrency(candidates);
    plan.currency = main.currency;
    // Books priced only in another currency are no part of the plan's orders.
    std::vector<std::size_t> toBuy;
    for (std::size_t i = 0; i < main.books.size(); ++i) {
        if (main.books[i].offers.empty()) {
            plan.leftOut.push_back({ plan.toBuy[i], LeftOutReason::OtherCurrency });
            continue;
        }
        toBuy.push_back(plan.toBuy[i]);
        // Pushed in step with the local toBuy, which replaces plan.toBuy after the loop. Changing
        // one list without the other would make BookOf name the wrong book.
        plan.planBooks.push_back(std::move(main.books[i]));
    }
    plan.toBuy = std::move(toBuy);
    // The other-currency books were appended after the rest. With book 1 in another currency and
    // book 3 never opened, leftOut is 3, 1 before the sort and 1, 3 after it. No book is in it
    // twice, so ties do not arise.
    std::sort(plan.leftOut.begin(), plan.leftOut.end(),
        [](const TermPlanLeftOut& a, const TermPlanLeftOut& b) { return a.book < b.book; });
    // Order matters: the terms need the main currency, and the solver needs both the terms and the
    // final planBooks.
    plan.terms = TermsInCurrency(stores, plan.currency);
    plan.purchase = PlanPurchase(plan.planBooks, plan.terms);
    return plan;
}

bool RefreshStoreTerms(
    CDocumentSession& session, const ServiceSettings& settings, CPriceMemory& memory, DownloadCancel& cancel)
{
    std::string body;
    // Anything but success returns before the memory is touched, so the terms kept from an earlier
    // answer stay in use.
    if (session.Fetch(StoresAddress(settings), body, cancel) != DownloadStatus::Succeeded)
        return false;
    const StoresDocumentContents stores = ReadStoresDocument(body);
    // A <stores> document whose entries were all refused also gives an empty list here. The
    // problems the reader names are not passed on.
    return memory.SetStoreTerms(stores.readable ? stores.stores : std::vector<StoreShipping>());
}

TermPlan TermPlanFromMemory(
    const std::vector<std::string>& rows, CPriceMemory& memory, const PriceRules& rules)
{
    // MakeTermPlan looks everything up by row number, so isbns has to have one entry per row, and
    // the three lists from the memory have to follow its order.
    const std::vector<std::string> isbns = ExtractIsbns(rows);
    return MakeTermPlan(rows, memory.LooksOf(isbns), memory.LeftOutOfPlan(isbns), memory.StoreTerms(), rules,
        memory.Targets(isbns));
}

std::string AtTargetText(const TermPlanBook& book, const Price& price)
{
    if (!book.target || book.target->currency != price.currency || price.cents > book.target->cents)
        return {};
    return ", at your target " + FormatPrice(*book.target);
}

// Both totals are in cents of the plan's currency: 19735 for each at its cheapest less 18240 for
// the best plan gives 1495, shown as $14.95. A plan without books gives nothing, not a saving of
// zero.
std::optional<std::int64_t> PlanSaving(const TermPlan& plan)
{
    if (!plan.bTermsKnown || !plan.purchase.best.bShippingIncluded || plan.planBooks.empty())
        return std::nullopt;
    return plan.purchase.eachAtCheapest.total - plan.purchase.best.total;
}

std::string PlanTotalLine(const TermPlan& plan, const PriceRules& rules)
{
    if (plan.books.empty())
        return "My List is empty.";
    std::string line = PlanCountText(plan.books.size(), "book", "books");
    const BasketPlan& best = plan.purchase.best;
    if (!plan.planBooks.empty()) {
        // Without any terms the line adds up the chosen offers' prices itself and names no stores.
        if (!plan.bTermsKnown) {
            line += "; lowest " + CountedConditionsText(rules) + " prices total "
                + PlanMoneyText(PlanSumOfPrices(plan, best), plan.currency) + ", shipping not included";
        } else {
            line += "; best plan: " + PlanMoneyText(best.total, plan.currency) + " at "
                + PlanCountText(best.stores.size(), "store", "stores");
            // One store without terms is enough to drop "shipping included": with three stores and
            // one unknown the line says ", shipping of 1 store not known".
            std::size_t nUnknown = 0;
            for (const PlanStore& store : best.stores)
                nUnknown += store.bTermsKnown ? 0 : 1;
            line += nUnknown == 0
                ? ", shipping included"
                : ", shipping of " + PlanCountText(nUnknown, "store", "stores") + " not known";
            line += "; each at its cheapest: "
                + PlanMoneyText(plan.purchase.eachAtCheapest.total, plan.currency);
        }
    }
    // One slot per LeftOutReason, indexed by the enumerator's value, 0 to 3. A new reason needs a
    // larger array and its own phrase below. Reasons with a count of zero add nothing to the line.
    std::size_t counts[4] = {};
    for (const TermPlanLeftOut& left : plan.leftOut)
        ++counts[std::size_t(left.reason)];
    if (counts[std::size_t(LeftOutReason::ByStudent)] > 0)
        line
            += "; " + std::to_string(counts[std::size_t(LeftOutReason::ByStudent)]) + " left out of the plan";
    if (const std::size_t n = counts[std::size_t(LeftOutReason::NoCountedOffer)]; n > 0)
        line += "; " + std::to_string(n) + " without a " + CountedConditionsText(rules) + " price";
    if (const std::size_t n = counts[std::size_t(LeftOutReason::OtherCurrency)]; n > 0)
        line += "; " + std::to_string(n) + " priced only in another currency";
    if (const std::size_t n = counts[std::size_t(LeftOutReason::NeverOpened)]; n > 0)
        line += "; " + std::to_string(n) + " never opened, so "
            + (n == 1 ? "its price is" : "their prices are") + " not known";
    return line;
}

bool PlanLineTells(const TermPlan& plan)
{
    return !plan.planBooks.empty() && (!plan.bTermsKnown || plan.purchase.best.bShippingIncluded);
}

std::string ShippingText(const TermPlan& plan, const PlanStore& store)
{
    // Has to come first: the find below is dereferenced unchecked and relies on bTermsKnown
    // meaning that the store is in plan.terms.
    if (!store.bTermsKnown)
        return "shipping not known";
    const StoreTerms& terms = plan.terms.find(store.store)->second;
    // bFreeShipping has to imply a freeOver limit, which is dereferenced here.
    if (store.bFreeShipping)
        return "free over " + PlanMoneyText(*terms.freeOver, plan.currency) + ": reached";
    // A charge of 0 without bFreeShipping reads "free shipping". A charge of 449 with a limit of
    // 3500 reads "shipping $4.49 (free over $35.00)".
    std::string text
        = store.shipping == 0 ? "free shipping" : "shipping " + PlanMoneyText(store.shipping, plan.currency);
    if (terms.freeOver)
        text += " (free over " + PlanMoneyText(*terms.freeOver, plan.currency) + ")";
    return text;
}

std::string LeftOutText(LeftOutReason reason, const PriceRules& rules)
{
    switch (reason) {
    case LeftOutReason::ByStudent:
        return "left out by you";
    case LeftOutReason::NeverOpened:
        return "never opened, so its price is not known";
    case LeftOutReason::NoCountedOffer:
        return "no " + CountedConditionsText(rules) + " offer";
    case LeftOutReason::OtherCurrency:
        return "priced only in another currency";
    }
    // Reached only by a value outside the enumeration; the switch has no default and handles each
    // of the four reasons.
    return {};
}

std::string PlanReport(const TermPlan& plan, const PriceRules& rules)
{
    std::string out;
    const BasketPlan& best = plan.purchase.best;
    for (const PlanStore& store : best.stores) {
        out += store.store + ": " + PlanCountText(store.books.size(), "book", "books") + ", subtotal "
            + PlanMoneyText(store.subtotal, plan.currency) + ", " + ShippingText(plan, store) + "\n";
        // These are indices into planBooks: BookOf maps them through toBuy to the saved book,
        // OfferOf through the basket to the chosen offer.
        for (const std::size_t book : store.books) {
            const PlanOffer& offer = plan.OfferOf(best, book);
            out += "  " + plan.BookOf(book).isbn + " " + plan.BookOf(book).title + ": "
                + FormatPrice(offer.price)
                + (offer.condition.empty() ? std::string() : " (" + offer.condition + ")")
                + AtTargetText(plan.BookOf(book), offer.price) + "\n";
        }
    }
    out += PlanLeftOutLines(plan, rules);
    // PlanSaving gives a value only when shipping is fully included, so the other branches explain
    // why it is not: no terms at all, or none for some stores. With nothing to buy, none of the
    // three lines is printed.
    if (const std::optional<std::int64_t> saving = PlanSaving(plan))
        out += "Each at its cheapest: " + PlanMoneyText(plan.purchase.eachAtCheapest.total, plan.currency)
            + " with shipping; the plan saves " + PlanMoneyText(*saving, plan.currency) + "\n";
    else if (!plan.planBooks.empty() && !plan.bTermsKnown)
        out += "Shipping is not included: the service did not say what the stores charge.\n";
    else if (!plan.planBooks.empty())
        out += "Shipping is not included for the stores whose terms the service did not give.\n";
    // The solver may have no single-store basket; the test for stores also keeps front() off an
    // empty list.
    if (const std::optional<BasketPlan>& single = plan.purchase.singleStore;
        single && !single->stores.empty())
        out += "At one store: " + single->stores.front().store + ", "
            + PlanMoneyText(single->total, plan.currency) + "\n";
    out += "Total: "
        + (plan.planBooks.empty() ? std::string("nothing to buy")
                                  : PlanMoneyText(best.total, plan.currency) + " at "
                    + PlanCountText(best.stores.size(), "store", "stores"))
        + "\n";
    return out;
}

std::string PlanCsv(const TermPlan& plan)
{
    std::string out = "store,ISBN,title,condition,price,shipping,link\r\n";
    const BasketPlan& best = plan.purchase.best;
    for (const PlanStore& store : best.stores) {
        for (std::size_t i = 0; i < store.books.size(); ++i) {
            const PlanOffer& offer = plan.OfferOf(best, store.books[i]);
            // The cells follow the order of the header row above, so a column has to be added in
            // both places.
            const std::string cells[] = { store.store, plan.BookOf(store.books[i]).isbn,
                plan.BookOf(store.books[i]).title, offer.condition, FormatPrice(offer.price),
                i == 0 ? PlanMoneyText(store.shipping, plan.currency) : std::string(), offer.link };
            for (std::size_t c = 0; c < std::size(cells); ++c) {
                if (c > 0)
                    out += ',';
                // Every cell goes through SpreadsheetCell, as titles, store names and conditions
                // are free text; only the separating commas are written directly.
                out += SpreadsheetCell(cells[c]);
            }
            out += "\r\n";
        }
    }
    return out;
}

std::vector<std::string> PlanStoresOfRows(const TermPlan& plan, const std::vector<std::string>& rows)
{
    // Keyed by ISBN and not by row number, so rows that repeat a book all get its store, although
    // the plan holds the book once.
    std::map<std::string, std::string, std::less<>> storeOf;
    const BasketPlan& best = plan.purchase.best;
    for (const PlanStore& store : best.stores)
        for (const std::size_t book : store.books)
            storeOf.emplace(plan.BookOf(book).isbn, store.store);
    std::vector<std::string> stores;
    for (const std::string& row : rows) {
        const std::optional<std::string> isbn = ExtractIsbn(row);
        // A row without an ISBN gets end() too, so the one test below covers it and a book outside
        // the plan. Each row adds exactly one entry, which keeps the result aligned with rows.
        const auto found = isbn ? storeOf.find(*isbn) : storeOf.end();
        stores.push_back(found != storeOf.end() ? found->second : std::string());
    }
    return stores;
}

} // namespace folioquest
