// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The purchase plan as a mixed integer program solved by GLPK, to check the plan's branch and bound
// against; and random plan instances for that check and the benchmark.
#include "service/PurchasePlan.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

// The least total (prices plus shipping) of buying one offer for each book that has one.
//
// x[o] ∈ {0, 1}: offer o is bought; y[s] ∈ {0, 1}: store s gets an order; z[s] ∈ {0, 1}: the order at s
// is at or over the store's threshold (only for a store with one); c[s] ≥ 0: the shipping paid at s.
//   every book with offers:   Σ x[o] over its offers = 1
//   every offer o at s:       x[o] ≤ y[s];   z[s] ≤ y[s]
//   threshold F[s]:           Σ price[o]·x[o] over s's offers ≥ F[s]·z[s]
//   shipping:                 c[s] ≥ shipping·(y − z) + perBook·(N − y − M·z), N = Σ x[o] over s's
//                             offers, M = the number of s's offers: an order that pays (y = 1, z = 0) pays
//                             shipping + perBook·(N − 1); a free one (z = 1) or none (y = 0) at least 0.
// minimise Σ price[o]·x[o] + Σ c[s]. A store without terms has c[s] ≥ 0 only.
inline std::optional<std::int64_t> GlpkLeastTotal(
    const std::vector<folioquest::PlanBook>& books, const folioquest::StoreTermsByName& terms)
{
    struct Store
    {
        int nY = 0, nZ = 0, nC = 0;
        std::vector<std::pair<int, std::int64_t>> offers; // column, price
    };
    std::map<std::string, Store> stores;
    glp_prob* problem = glp_create_prob();
    glp_set_obj_dir(problem, GLP_MIN);
    const auto addColumn = [problem](int kind, double cost) {
        const int column = glp_add_cols(problem, 1);
        glp_set_col_kind(problem, column, kind);
        if (kind == GLP_BV)
            glp_set_col_bnds(problem, column, GLP_DB, 0, 1);
        else
            glp_set_col_bnds(problem, column, GLP_LO, 0, 0);
        glp_set_obj_coef(problem, column, cost);
        return column;
    };
    std::vector<int> ia { 0 }, ja { 0 };
    std::vector<double> ar { 0 };
    const auto addRow = [&](const std::vector<std::pair<int, double>>& entries, int type, double bound) {
        const int row = glp_add_rows(problem, 1);
        glp_set_row_bnds(problem, row, type, bound, bound);
        for (const auto& [column, value] : entries) {
            ia.push_back(row);
            ja.push_back(column);
            ar.push_back(value);
        }
    };
    for (const folioquest::PlanBook& book : books) {
        if (book.offers.empty())
            continue;
        std::vector<std::pair<int, double>> once;
        for (const folioquest::PlanOffer& offer : book.offers) {
            const int column = addColumn(GLP_BV, static_cast<double>(offer.price.cents));
            stores[offer.store].offers.emplace_back(column, offer.price.cents);
            once.emplace_back(column, 1.0);
        }
        addRow(once, GLP_FX, 1);
    }
    for (auto& [name, store] : stores) {
        const auto found = terms.find(name);
        store.nY = addColumn(GLP_BV, 0);
        store.nC = addColumn(GLP_CV, 1);
        for (const auto& [column, price] : store.offers)
            addRow({ { column, 1 }, { store.nY, -1 } }, GLP_UP, 0);
        if (found == terms.end())
            continue;
        const folioquest::StoreTerms& rule = found->second;
        const auto shipping = static_cast<double>(rule.shipping);
        const auto perBook = static_cast<double>(rule.perBook);
        const auto nOffers = static_cast<double>(store.offers.size());
        std::vector<std::pair<int, double>> charge { { store.nC, 1 }, { store.nY, -(shipping - perBook) } };
        if (rule.freeOver) {
            store.nZ = addColumn(GLP_BV, 0);
            addRow({ { store.nZ, 1 }, { store.nY, -1 } }, GLP_UP, 0);
            std::vector<std::pair<int, double>> reached { { store.nZ,
                -static_cast<double>(*rule.freeOver) } };
            for (const auto& [column, price] : store.offers)
                reached.emplace_back(column, static_cast<double>(price));
            addRow(reached, GLP_LO, 0);
            charge.emplace_back(store.nZ, shipping + perBook * nOffers);
        }
        for (const auto& [column, price] : store.offers)
            charge.emplace_back(column, -perBook);
        addRow(charge, GLP_LO, 0);
    }
    std::optional<std::int64_t> least;
    if (glp_get_num_cols(problem) == 0) {
        least = 0;
    } else {
        glp_load_matrix(problem, static_cast<int>(ia.size()) - 1, ia.data(), ja.data(), ar.data());
        glp_iocp parameters;
        glp_init_iocp(&parameters);
        parameters.presolve = GLP_ON;
        parameters.msg_lev = GLP_MSG_OFF;
        if (glp_intopt(problem, &parameters) == 0 && glp_mip_status(problem) == GLP_OPT)
            least = std::llround(glp_mip_obj_val(problem));
    }
    glp_delete_prob(problem);
    return least;
}

struct PlanInstance
{
    std::vector<folioquest::PlanBook> books;
    folioquest::StoreTermsByName terms;
};

// Stores with a charge per order (some free, some unknown), some with a per-book charge, about half with a
// threshold; books of different list prices, each at about two stores in three, and sometimes in two
// conditions at one store. Coarse prices (whole dollars, few values) make many plans cost the same.
inline PlanInstance RandomPlanInstance(std::mt19937& rng, int nBooks, int nStores, bool bCoarse = false)
{
    const auto uniform
        = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    const auto chance = [&rng](double p) { return std::bernoulli_distribution(p)(rng); };
    PlanInstance instance;
    std::vector<std::string> names;
    for (int s = 0; s < nStores; ++s) {
        names.push_back("Store " + std::to_string(s));
        if (chance(0.1))
            continue; // terms not known
        folioquest::StoreTerms terms;
        terms.shipping = chance(0.15) ? 0 : (bCoarse ? 100 * uniform(1, 4) : uniform(199, 899));
        terms.perBook = chance(0.6) ? 0 : (bCoarse ? 100 * uniform(1, 2) : uniform(25, 350));
        if (chance(0.5))
            terms.freeOver = bCoarse ? 1000 * uniform(1, 6) : uniform(1500, 12000);
        instance.terms.emplace(names.back(), terms);
    }
    for (int b = 0; b < nBooks; ++b) {
        folioquest::PlanBook book;
        book.id = "97800000" + std::to_string(10000 + b);
        const int base = bCoarse ? uniform(5, 40) : uniform(800, 16000);
        const double spread = chance(0.3) ? 0.1 : 0.45;
        for (int s = 0; s < nStores; ++s) {
            if (!chance(0.65))
                continue;
            const int nOffers = chance(0.2) ? 2 : 1;
            for (int o = 0; o < nOffers; ++o) {
                const double factor = 1.0 + std::uniform_real_distribution<double>(-spread, spread)(rng);
                const std::int64_t cents = bCoarse ? 100 * std::max(1L, std::lround(base * factor))
                                                   : std::max(1L, std::lround(base * factor));
                book.offers.push_back({ names[static_cast<std::size_t>(s)], { "$", cents },
                    o == 0 ? "New" : "Used", "https://store.example/" + std::to_string(s) });
            }
        }
        std::shuffle(book.offers.begin(), book.offers.end(), rng);
        instance.books.push_back(std::move(book));
    }
    return instance;
}
