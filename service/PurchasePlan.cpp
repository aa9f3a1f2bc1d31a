// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#include "PurchasePlan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <string_view>

namespace folioquest {

namespace {

constexpr std::int64_t kNoThreshold = -1;
constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

struct StoreRule
{
    std::int64_t shipping = 0;
    std::int64_t perBook = 0;
    std::int64_t freeOver = kNoThreshold;
    bool bKnown = false;
};

std::int64_t Ship(const StoreRule& rule, std::size_t nBooks, std::int64_t subtotal)
{
    if (nBooks == 0 || (rule.freeOver != kNoThreshold && subtotal >= rule.freeOver))
        return 0;
    return rule.shipping + rule.perBook * static_cast<std::int64_t>(nBooks - 1);
}

// One way to buy a book: an offer at a store.
struct Option
{
    std::size_t nStore = 0;
    std::int64_t cents = 0;
    std::size_t nOffer = 0;
};

using Options = std::vector<Option>;

// Plans are compared by one integer: the total times a weight larger than any number of stores, plus the
// number of stores, so that of equal totals the plan at fewer stores costs less. Every total is a multiple
// of the grain (the greatest common divisor of the prices and charges), so a bound rounds up to one.
class CCostScale
{
public:
    CCostScale(std::size_t nBooks, std::int64_t grain)
        : m_nWeight(static_cast<std::int64_t>(nBooks) + 1)
        , m_grain(std::max<std::int64_t>(1, grain))
    {
    }
    std::int64_t Cost(std::int64_t total, std::size_t nStores) const
    {
        if (total > 0)
            total = (total + m_grain - 1) / m_grain * m_grain;
        return total * m_nWeight + static_cast<std::int64_t>(nStores);
    }

private:
    std::int64_t m_nWeight;
    std::int64_t m_grain;
};

// The orders' state while offers are chosen one book at a time.
class CBasket
{
public:
    explicit CBasket(const std::vector<StoreRule>& stores)
        : m_stores(stores)
        , m_count(stores.size(), 0)
        , m_subtotal(stores.size(), 0)
    {
    }

    void Add(const Option& option)
    {
        m_nOpen += m_count[option.nStore]++ == 0 ? 1 : 0;
        m_subtotal[option.nStore] += option.cents;
        m_prices += option.cents;
    }
    void Remove(const Option& option)
    {
        m_nOpen -= --m_count[option.nStore] == 0 ? 1 : 0;
        m_subtotal[option.nStore] -= option.cents;
        m_prices -= option.cents;
    }
    std::int64_t ShipAt(std::size_t nStore) const
    {
        return Ship(m_stores[nStore], m_count[nStore], m_subtotal[nStore]);
    }
    // What adding the option would add to the total.
    std::int64_t Marginal(const Option& option) const
    {
        const std::size_t s = option.nStore;
        return option.cents + Ship(m_stores[s], m_count[s] + 1, m_subtotal[s] + option.cents) - ShipAt(s);
    }
    std::int64_t Total() const
    {
        std::int64_t total = m_prices;
        for (std::size_t s = 0; s < m_stores.size(); ++s)
            total += ShipAt(s);
        return total;
    }

    const std::vector<StoreRule>& m_stores;
    std::vector<std::size_t> m_count;
    std::vector<std::int64_t> m_subtotal;
    std::size_t m_nOpen = 0;
    std::int64_t m_prices = 0;
};

// A lower bound by Lagrangian relaxation of "each book once": with any value λ for each remaining book, a
// plan costs at least what is bought so far, plus the sum of λ, plus for each store on its own the least
// its order can cost less the λ of the books in it (any books, a book even twice, and the store's
// threshold reached by fractions of books). Good values of λ come from subgradient steps at the root.
class CDualBound
{
public:
    CDualBound(const std::vector<StoreRule>& stores, const std::vector<Options>& options)
        : m_stores(stores)
        , m_options(options)
        , m_byStore(stores.size())
    {
        std::vector<double> lambda;
        for (const Options& bookOptions : options)
            lambda.push_back(static_cast<double>(bookOptions.front().cents));
        SetLambda(std::move(lambda));
    }

    void SetLambda(std::vector<double> lambda)
    {
        m_lambda = std::move(lambda);
        m_lambdaFrom.assign(m_lambda.size() + 1, 0.0);
        for (std::size_t d = m_lambda.size(); d-- > 0;)
            m_lambdaFrom[d] = m_lambdaFrom[d + 1] + m_lambda[d];
        for (std::vector<Entry>& entries : m_byStore)
            entries.clear();
        for (std::size_t d = 0; d < m_options.size(); ++d) {
            for (const Option& option : m_options[d])
                m_byStore[option.nStore].push_back(
                    { d, option.cents, static_cast<double>(option.cents) - m_lambda[d] });
        }
        // The books that help most towards a threshold for what they cost over their λ first.
        const auto ratio = [](const Entry& entry) {
            if (entry.reduced < 0)
                return -std::numeric_limits<double>::infinity();
            return entry.cents > 0 ? entry.reduced / static_cast<double>(entry.cents)
                                   : std::numeric_limits<double>::infinity();
        };
        for (std::vector<Entry>& entries : m_byStore)
            std::stable_sort(entries.begin(), entries.end(),
                [&ratio](const Entry& a, const Entry& b) { return ratio(a) < ratio(b); });
    }
    const std::vector<double>& Lambda() const { return m_lambda; }

    // The books of depths before d are bought as the basket says. pUse, when given, receives per depth how
    // much of each book the stores' least orders take (for the subgradient).
    double Bound(std::size_t d, const CBasket& basket, std::vector<double>* pUse) const
    {
        double bound = static_cast<double>(basket.m_prices) + m_lambdaFrom[d];
        for (std::size_t s = 0; s < m_stores.size(); ++s) {
            const StoreRule& rule = m_stores[s];
            const std::vector<Entry>& entries = m_byStore[s];
            const std::size_t nCount = basket.m_count[s];
            const auto perBook = static_cast<double>(rule.perBook);
            double negative = 0;
            double least = std::numeric_limits<double>::infinity();
            const Entry* pLeast = nullptr;
            for (const Entry& entry : entries) {
                if (entry.nDepth < d)
                    continue;
                const double value = entry.reduced + perBook;
                if (value < 0)
                    negative += value;
                if (value < least) {
                    least = value;
                    pLeast = &entry;
                }
            }
            // Paying shipping (whatever the subtotal: one that reaches the threshold costs less below).
            double paid = 0;
            bool bPaidTakesLeast = false;
            if (nCount > 0) {
                paid = static_cast<double>(
                           rule.shipping + rule.perBook * static_cast<std::int64_t>(nCount - 1))
                    + negative;
            } else if (pLeast) {
                const double opened
                    = static_cast<double>(rule.shipping) - perBook + (negative < 0 ? negative : least);
                if (opened < 0) {
                    paid = opened;
                    bPaidTakesLeast = negative >= 0;
                }
            }
            // At or over the threshold, with fractions of books.
            double free = std::numeric_limits<double>::infinity();
            double fLast = 0;
            const Entry* pLast = nullptr;
            if (rule.freeOver != kNoThreshold) {
                double deficit = static_cast<double>(rule.freeOver - basket.m_subtotal[s]);
                double cost = 0;
                for (const Entry& entry : entries) {
                    if (entry.nDepth < d)
                        continue;
                    if (entry.reduced < 0) {
                        cost += entry.reduced;
                        deficit -= static_cast<double>(entry.cents);
                    } else if (deficit > 0 && entry.cents > 0) {
                        const double fTaken = std::min(1.0, deficit / static_cast<double>(entry.cents));
                        cost += fTaken * entry.reduced;
                        deficit -= fTaken * static_cast<double>(entry.cents);
                        fLast = fTaken;
                        pLast = &entry;
                    }
                }
                if (deficit <= 1e-9)
                    free = cost;
            }
            if (free < paid) {
                bound += free;
                if (pUse) {
                    for (const Entry& entry : entries) {
                        if (entry.nDepth >= d && entry.reduced < 0)
                            (*pUse)[entry.nDepth] += 1;
                    }
                    // Entries with a reduced cost of zero or more before the last one were taken whole.
                    for (const Entry& entry : entries) {
                        if (&entry == pLast) {
                            (*pUse)[entry.nDepth] += fLast;
                            break;
                        }
                        if (entry.nDepth >= d && entry.reduced >= 0 && entry.cents > 0)
                            (*pUse)[entry.nDepth] += 1;
                    }
                }
            } else {
                bound += paid;
                if (pUse && (nCount > 0 || paid < 0)) {
                    if (bPaidTakesLeast) {
                        (*pUse)[pLeast->nDepth] += 1;
                    } else {
                        for (const Entry& entry : entries) {
                            if (entry.nDepth >= d && entry.reduced + perBook < 0)
                                (*pUse)[entry.nDepth] += 1;
                        }
                    }
                }
            }
        }
        return bound;
    }

private:
    struct Entry
    {
        std::size_t nDepth;
        std::int64_t cents;
        double reduced; // price less the book's λ
    };

    const std::vector<StoreRule>& m_stores;
    const std::vector<Options>& m_options;
    std::vector<std::vector<Entry>> m_byStore;
    std::vector<double> m_lambda;
    std::vector<double> m_lambdaFrom; // per depth: the sum of λ from there on
};

// The dual bound as whole cents, rounded up with room for the sums' rounding.
std::int64_t WholeBound(double bound)
{
    return static_cast<std::int64_t>(std::ceil(bound - 1e-6));
}

// Subgradient steps towards the λ that bound the whole plan best; upper is the total of a known plan.
std::vector<double> BestLambda(
    const std::vector<StoreRule>& stores, const std::vector<Options>& options, std::int64_t upper)
{
    CDualBound dual(stores, options);
    const CBasket empty(stores);
    std::vector<double> lambda = dual.Lambda();
    std::vector<double> best = lambda;
    double bestBound = -std::numeric_limits<double>::infinity();
    double fStep = 1.0;
    int nStalled = 0;
    std::vector<double> use(options.size());
    for (int nRound = 0; nRound < 100; ++nRound) {
        std::fill(use.begin(), use.end(), 0.0);
        const double bound = dual.Bound(0, empty, &use);
        if (bound > bestBound + 1e-9) {
            bestBound = bound;
            best = lambda;
            nStalled = 0;
        } else if (++nStalled >= 5) {
            fStep /= 2;
            nStalled = 0;
        }
        if (WholeBound(bestBound) >= upper || fStep < 1e-3)
            break;
        double norm = 0;
        for (const double fUse : use)
            norm += (1 - fUse) * (1 - fUse);
        if (norm < 1e-12)
            break;
        const double fMove = fStep * (static_cast<double>(upper) - bound) / norm;
        for (std::size_t i = 0; i < lambda.size(); ++i)
            lambda[i] += fMove * (1 - use[i]);
        dual.SetLambda(lambda);
    }
    return best;
}

// Branch and bound over the books in a fixed order, one offer per book. The bound of a partial plan is
// what its orders cost so far, with a store's shipping counted only once no remaining book can lift it
// over its threshold, plus, for each remaining book, its cheapest offer with the least share of shipping
// that offer can bring (a store's per-book charge once it is sure to be paid; the least per-book share of
// a store not used yet that no remaining books can lift over its threshold).
class CPlanSearch
{
public:
    // lambda: per book of the order, the values of the dual bound; empty: its cheapest price.
    CPlanSearch(const std::vector<StoreRule>& stores, std::vector<Options> options, CCostScale scale,
        std::vector<double> lambda = {})
        : m_stores(stores)
        , m_options(std::move(options))
        , m_scale(scale)
        , m_basket(stores)
        , m_dual(stores, m_options)
        , m_nDepth(m_options.size())
        , m_nStores(stores.size())
        , m_suffixMax((m_nDepth + 1) * m_nStores, 0)
        , m_suffixCount((m_nDepth + 1) * m_nStores, 0)
        , m_extra(m_nStores, 0)
        , m_choice(m_nDepth, 0)
        , m_tried(m_nDepth)
    {
        if (!lambda.empty())
            m_dual.SetLambda(std::move(lambda));
        for (std::size_t d = m_nDepth; d-- > 0;) {
            std::vector<std::int64_t> highest(m_nStores, -1);
            for (const Option& option : m_options[d])
                highest[option.nStore] = std::max(highest[option.nStore], option.cents);
            for (std::size_t s = 0; s < m_nStores; ++s) {
                const bool bOffered = highest[s] >= 0;
                m_suffixMax[d * m_nStores + s]
                    = m_suffixMax[(d + 1) * m_nStores + s] + (bOffered ? highest[s] : 0);
                m_suffixCount[d * m_nStores + s]
                    = m_suffixCount[(d + 1) * m_nStores + s] + (bOffered ? 1 : 0);
            }
        }
    }

    // The least plan that costs less than ceiling, stopping early at one that costs floor (a cost no plan
    // can beat). With bDynamicOrder false, the offers of each book are tried in the order given, and of
    // the least plans the first in that order is found. False when no plan costs less than ceiling.
    bool Search(std::int64_t ceiling, std::int64_t floor, bool bDynamicOrder)
    {
        m_bestCost = ceiling;
        m_floor = floor;
        m_bDynamicOrder = bDynamicOrder;
        m_bFound = false;
        m_bDone = false;
        Dive(0);
        return m_bFound;
    }

    // Per book of the order: the index into its options of the plan found.
    const std::vector<std::size_t>& Best() const { return m_best; }
    std::int64_t BestCost() const { return m_bestCost; }
    std::int64_t RootBound() { return Bound(0); }

private:
    std::int64_t Bound(std::size_t d)
    {
        std::int64_t bound = m_basket.m_prices;
        const std::int64_t* pSuffixMax = m_suffixMax.data() + d * m_nStores;
        const std::size_t* pSuffixCount = m_suffixCount.data() + d * m_nStores;
        for (std::size_t s = 0; s < m_nStores; ++s) {
            const StoreRule& rule = m_stores[s];
            const std::size_t nCount = m_basket.m_count[s];
            const std::int64_t subtotal = m_basket.m_subtotal[s];
            const bool bReachable
                = rule.freeOver != kNoThreshold && subtotal + pSuffixMax[s] >= rule.freeOver;
            if (nCount > 0) {
                if (bReachable) {
                    m_extra[s] = 0;
                } else {
                    bound += Ship(rule, nCount, subtotal);
                    m_extra[s] = rule.perBook;
                }
            } else if (bReachable || pSuffixCount[s] == 0) {
                m_extra[s] = 0;
            } else {
                // k books sharing one order pay shipping + perBook × (k − 1): the least share per book
                // over 1 … k of them.
                const auto k = static_cast<std::int64_t>(pSuffixCount[s]);
                m_extra[s] = std::min(rule.shipping, (rule.shipping + rule.perBook * (k - 1)) / k);
            }
        }
        for (std::size_t i = d; i < m_nDepth; ++i) {
            std::int64_t least = kUnbounded;
            for (const Option& option : m_options[i])
                least = std::min(least, option.cents + m_extra[option.nStore]);
            bound += least;
        }
        // The dual bound only where the plain one does not already settle it.
        if (m_scale.Cost(bound, m_basket.m_nOpen) < m_bestCost)
            bound = std::max(bound, WholeBound(m_dual.Bound(d, m_basket, nullptr)));
        return m_scale.Cost(bound, m_basket.m_nOpen);
    }

    void Dive(std::size_t d)
    {
        if (m_bDone)
            return;
        if (d == m_nDepth) {
            const std::int64_t cost = m_scale.Cost(m_basket.Total(), m_basket.m_nOpen);
            if (cost < m_bestCost) {
                m_bestCost = cost;
                m_best = m_choice;
                m_bFound = true;
                m_bDone = cost <= m_floor;
            }
            return;
        }
        if (Bound(d) >= m_bestCost)
            return;
        const Options& options = m_options[d];
        std::vector<std::size_t>& tried = m_tried[d];
        tried.resize(options.size());
        std::iota(tried.begin(), tried.end(), std::size_t { 0 });
        if (m_bDynamicOrder) {
            // The offers that add the least first, so that good plans come early and bound the rest.
            std::vector<std::int64_t> marginal(options.size());
            for (std::size_t i = 0; i < options.size(); ++i)
                marginal[i] = m_basket.Marginal(options[i]);
            std::stable_sort(tried.begin(), tried.end(),
                [&marginal](std::size_t a, std::size_t b) { return marginal[a] < marginal[b]; });
        }
        for (const std::size_t i : tried) {
            m_choice[d] = i;
            m_basket.Add(options[i]);
            Dive(d + 1);
            m_basket.Remove(options[i]);
            if (m_bDone)
                return;
        }
    }

    const std::vector<StoreRule>& m_stores;
    std::vector<Options> m_options;
    CCostScale m_scale;
    CBasket m_basket;
    CDualBound m_dual;
    std::size_t m_nDepth;
    std::size_t m_nStores;
    // Per depth and store: the sum of the highest prices, and the number of books, with an offer at the
    // store among the books from that depth on.
    std::vector<std::int64_t> m_suffixMax;
    std::vector<std::size_t> m_suffixCount;
    std::vector<std::int64_t> m_extra;
    std::vector<std::size_t> m_choice;
    std::vector<std::vector<std::size_t>> m_tried;
    std::vector<std::size_t> m_best;
    std::int64_t m_bestCost = kUnbounded;
    std::int64_t m_floor = -1;
    bool m_bDynamicOrder = false;
    bool m_bFound = false;
    bool m_bDone = false;
};

// Moves single books to other offers while that lowers the cost: a good first plan for the search.
std::vector<std::size_t> Improved(const std::vector<StoreRule>& stores, const std::vector<Options>& options,
    std::vector<std::size_t> choice, CCostScale scale)
{
    CBasket basket(stores);
    for (std::size_t b = 0; b < options.size(); ++b)
        basket.Add(options[b][choice[b]]);
    std::int64_t cost = scale.Cost(basket.Total(), basket.m_nOpen);
    for (bool bMoved = true; bMoved;) {
        bMoved = false;
        for (std::size_t b = 0; b < options.size(); ++b) {
            basket.Remove(options[b][choice[b]]);
            std::size_t nBest = choice[b];
            std::int64_t bestCost = cost;
            for (std::size_t i = 0; i < options[b].size(); ++i) {
                basket.Add(options[b][i]);
                const std::int64_t tried = scale.Cost(basket.Total(), basket.m_nOpen);
                basket.Remove(options[b][i]);
                if (tried < bestCost) {
                    bestCost = tried;
                    nBest = i;
                }
            }
            basket.Add(options[b][nBest]);
            if (nBest != choice[b]) {
                choice[b] = nBest;
                cost = bestCost;
                bMoved = true;
            }
        }
    }
    return choice;
}

// The options that can be in a least plan: an offer goes when another offer of the same book is cheaper
// by more than moving the book there could ever add in shipping (at the other store, and at this one,
// which may fall below its threshold without it), so every plan with it costs more than one without.
std::vector<Options> WithoutDominated(
    const std::vector<StoreRule>& stores, const std::vector<Options>& options)
{
    std::vector<std::int64_t> nBooksAt(stores.size(), 0);
    for (const Options& bookOptions : options) {
        std::set<std::size_t> at;
        for (const Option& option : bookOptions)
            at.insert(option.nStore);
        for (const std::size_t s : at)
            ++nBooksAt[s];
    }
    const auto added = [&stores](const Option& option) {
        const StoreRule& rule = stores[option.nStore];
        if (rule.freeOver != kNoThreshold && option.cents >= rule.freeOver)
            return std::int64_t { 0 };
        return std::max(rule.shipping, rule.perBook);
    };
    const auto lost = [&stores](const Option& option, std::int64_t nKept) {
        const StoreRule& rule = stores[option.nStore];
        if (rule.freeOver == kNoThreshold || nKept < 1)
            return std::int64_t { 0 };
        return rule.shipping + rule.perBook * (nKept - 1);
    };
    std::vector<Options> kept;
    for (const Options& bookOptions : options) {
        Options left;
        for (const Option& option : bookOptions) {
            bool bDominated = false;
            for (const Option& other : bookOptions) {
                if (other.cents >= option.cents)
                    break;
                const std::int64_t most = other.nStore == option.nStore
                    ? lost(option, nBooksAt[option.nStore])
                    : added(other) + lost(option, nBooksAt[option.nStore] - 1);
                if (other.cents + most < option.cents) {
                    bDominated = true;
                    break;
                }
            }
            if (!bDominated)
                left.push_back(option);
        }
        kept.push_back(std::move(left));
    }
    return kept;
}

// The first of the least plans in the order of the books and of their options, given a plan that costs
// at most as much as the least (first) or none. Each book has at least one option.
std::vector<std::size_t> LeastPlan(const std::vector<StoreRule>& stores, const std::vector<Options>& options,
    CCostScale scale, const std::vector<std::size_t>& first)
{
    CBasket basket(stores);
    for (std::size_t b = 0; b < options.size(); ++b)
        basket.Add(options[b][first[b]]);
    const std::int64_t firstCost = scale.Cost(basket.Total(), basket.m_nOpen);
    const std::vector<double> lambda = BestLambda(stores, options, basket.Total());

    // Books left with one offer first (they fix what the others share), the rest in their own order:
    // ordering by how much more a book's second offer costs measured slower.
    std::vector<std::size_t> order(options.size());
    std::iota(order.begin(), order.end(), std::size_t { 0 });
    std::stable_partition(
        order.begin(), order.end(), [&options](std::size_t b) { return options[b].size() < 2; });
    std::vector<Options> ordered;
    std::vector<double> orderedLambda;
    ordered.reserve(options.size());
    for (const std::size_t b : order) {
        ordered.push_back(options[b]);
        orderedLambda.push_back(lambda[b]);
    }

    CPlanSearch quick(stores, std::move(ordered), scale, std::move(orderedLambda));
    // Ceilings from the root's bound up to the known plan: a search under a ceiling close to the least
    // cost looks at few plans, where one under a poor known plan can look at millions.
    std::int64_t floor = quick.RootBound();
    std::int64_t step = std::max<std::int64_t>(1, (firstCost - floor) / 16);
    std::int64_t least = firstCost;
    while (floor < firstCost) {
        const std::int64_t ceiling = std::min(firstCost, floor + step);
        if (quick.Search(ceiling, floor, true)) {
            least = quick.BestCost();
            break;
        }
        floor = ceiling;
        step *= 2;
    }

    // The same least cost again, in the books' own order and each book's options in order: the first plan
    // found there is the first of the least plans.
    CPlanSearch canonical(stores, options, scale, lambda);
    canonical.Search(least + 1, least, false);
    return canonical.Best();
}

BasketPlan MakePlan(const std::vector<PlanBook>& books, const std::vector<std::string>& storeNames,
    const std::vector<StoreRule>& stores, const std::vector<std::size_t>& bookOf,
    const std::vector<Options>& options, const std::vector<std::size_t>& choice)
{
    BasketPlan plan;
    plan.offerOfBook.resize(books.size());
    std::vector<std::size_t> placeOfStore(stores.size(), std::numeric_limits<std::size_t>::max());
    for (std::size_t i = 0; i < bookOf.size(); ++i) {
        const Option& option = options[i][choice[i]];
        plan.offerOfBook[bookOf[i]] = option.nOffer;
        std::size_t& place = placeOfStore[option.nStore];
        if (place == std::numeric_limits<std::size_t>::max()) {
            place = plan.stores.size();
            PlanStore order;
            order.store = storeNames[option.nStore];
            order.bTermsKnown = stores[option.nStore].bKnown;
            plan.stores.push_back(std::move(order));
        }
        plan.stores[place].books.push_back(bookOf[i]);
        plan.stores[place].subtotal += option.cents;
    }
    for (PlanStore& order : plan.stores) {
        const auto nStore = static_cast<std::size_t>(
            std::lower_bound(storeNames.begin(), storeNames.end(), order.store) - storeNames.begin());
        const StoreRule& rule = stores[nStore];
        order.shipping = Ship(rule, order.books.size(), order.subtotal);
        order.bFreeShipping = rule.bKnown && rule.freeOver != kNoThreshold && order.subtotal >= rule.freeOver;
        plan.total += order.subtotal + order.shipping;
        plan.bShippingIncluded = plan.bShippingIncluded && order.bTermsKnown;
    }
    return plan;
}

} // namespace

std::int64_t ShippingOf(const StoreTerms& terms, std::size_t nBooks, std::int64_t subtotal)
{
    return Ship(
        { terms.shipping, terms.perBook, terms.freeOver.value_or(kNoThreshold), true }, nBooks, subtotal);
}

PurchasePlan PlanPurchase(const std::vector<PlanBook>& books, const StoreTermsByName& terms)
{
    PurchasePlan result;

    std::set<std::string_view> names;
    for (const PlanBook& book : books) {
        for (const PlanOffer& offer : book.offers)
            names.insert(offer.store);
    }
    const std::vector<std::string> storeNames(names.begin(), names.end());
    std::vector<StoreRule> stores(storeNames.size());
    for (std::size_t s = 0; s < storeNames.size(); ++s) {
        const auto found = terms.find(storeNames[s]);
        if (found != terms.end())
            stores[s] = { found->second.shipping, found->second.perBook,
                found->second.freeOver.value_or(kNoThreshold), true };
    }
    const auto storeIndex = [&storeNames](std::string_view name) {
        return static_cast<std::size_t>(
            std::lower_bound(storeNames.begin(), storeNames.end(), name) - storeNames.begin());
    };

    // Each book's options, cheapest first (of equal prices, the offer given first).
    std::vector<std::size_t> bookOf;
    std::vector<Options> options;
    for (std::size_t b = 0; b < books.size(); ++b) {
        if (books[b].offers.empty()) {
            result.leftOut.push_back(b);
            continue;
        }
        Options made;
        for (std::size_t o = 0; o < books[b].offers.size(); ++o)
            made.push_back({ storeIndex(books[b].offers[o].store), books[b].offers[o].price.cents, o });
        std::stable_sort(
            made.begin(), made.end(), [](const Option& a, const Option& c) { return a.cents < c.cents; });
        bookOf.push_back(b);
        options.push_back(std::move(made));
    }
    std::int64_t grain = 0;
    for (const Options& bookOptions : options) {
        for (const Option& option : bookOptions)
            grain = std::gcd(grain, option.cents);
    }
    for (const StoreRule& rule : stores)
        grain = std::gcd(std::gcd(grain, rule.shipping), rule.perBook);
    const CCostScale scale(bookOf.size(), grain);

    const std::vector<std::size_t> cheapest(bookOf.size(), 0);
    result.eachAtCheapest = MakePlan(books, storeNames, stores, bookOf, options, cheapest);
    const std::vector<Options> candidates = WithoutDominated(stores, options);
    result.best = MakePlan(books, storeNames, stores, bookOf, candidates,
        LeastPlan(stores, candidates, scale, Improved(stores, candidates, cheapest, scale)));

    if (bookOf.empty())
        return result;
    for (std::size_t s = 0; s < stores.size(); ++s) {
        std::vector<Options> atStore;
        for (const Options& bookOptions : options) {
            Options here;
            std::copy_if(bookOptions.begin(), bookOptions.end(), std::back_inserter(here),
                [s](const Option& option) { return option.nStore == s; });
            if (here.empty())
                break;
            atStore.push_back(std::move(here));
        }
        if (atStore.size() != options.size())
            continue;
        BasketPlan plan = MakePlan(books, storeNames, stores, bookOf, atStore,
            LeastPlan(stores, atStore, scale, std::vector<std::size_t>(atStore.size(), 0)));
        // The offer indices are the books' own, so the plan reads the same as with every option.
        if (!result.singleStore || plan.total < result.singleStore->total)
            result.singleStore = std::move(plan);
    }
    return result;
}

MainCurrencyBooks InMainCurrency(const std::vector<PlanBook>& books)
{
    MainCurrencyBooks result;
    std::vector<std::pair<std::string, std::size_t>> counts; // in the order each currency first comes
    for (const PlanBook& book : books) {
        std::set<std::string> seen;
        for (const PlanOffer& offer : book.offers) {
            if (!seen.insert(offer.price.currency).second)
                continue;
            auto found = std::find_if(counts.begin(), counts.end(),
                [&offer](const auto& count) { return count.first == offer.price.currency; });
            if (found == counts.end())
                counts.emplace_back(offer.price.currency, 1);
            else
                ++found->second;
        }
    }
    std::size_t nMost = 0;
    for (const auto& [currency, nBooks] : counts) {
        if (nBooks > nMost) {
            nMost = nBooks;
            result.currency = currency;
        }
    }
    result.books.reserve(books.size());
    for (std::size_t b = 0; b < books.size(); ++b) {
        PlanBook kept { books[b].id, {} };
        std::copy_if(books[b].offers.begin(), books[b].offers.end(), std::back_inserter(kept.offers),
            [&result](const PlanOffer& offer) { return offer.price.currency == result.currency; });
        if (kept.offers.empty() && !books[b].offers.empty())
            result.otherCurrency.push_back(b);
        result.books.push_back(std::move(kept));
    }
    return result;
}

} // namespace folioquest
