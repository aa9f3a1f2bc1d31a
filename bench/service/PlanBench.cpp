// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
// The purchase plan against GLPK's MILP solver on the same random instances: 16 terms of 12 books at 25
// stores (same least totals first, then both timed in interleaved repetitions), and 16 terms of 20 books
// at 40 stores, each plan against 20 ms, GLPK's time beside it.
#include "GoalTable.h"
#include "PlanOracle.h"
#include "service/PurchasePlan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace folioquest;

constexpr int kInstances = 16;

std::vector<PlanInstance> MakeInstances(int nBooks, int nStores, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<PlanInstance> instances;
    for (int i = 0; i < kInstances; ++i)
        instances.push_back(RandomPlanInstance(rng, nBooks, nStores));
    return instances;
}

const std::vector<PlanInstance>& Twelve()
{
    static const std::vector<PlanInstance> instances = MakeInstances(12, 25, 12025);
    return instances;
}

const std::vector<PlanInstance>& Twenty()
{
    static const std::vector<PlanInstance> instances = MakeInstances(20, 40, 20040);
    return instances;
}

// False when the plan and GLPK differ on any instance.
bool SameLeast(const std::vector<PlanInstance>& instances)
{
    return std::all_of(instances.begin(), instances.end(), [](const PlanInstance& instance) {
        return GlpkLeastTotal(instance.books, instance.terms)
            == PlanPurchase(instance.books, instance.terms).best.total;
    });
}

void PlanAll(benchmark::State& state, const std::vector<PlanInstance>& instances)
{
    if (!SameLeast(instances)) {
        state.SkipWithError("the plan and GLPK differ");
        return;
    }
    double slowestMs = 0;
    for (auto _ : state) {
        for (const PlanInstance& instance : instances) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(PlanPurchase(instance.books, instance.terms).best.total);
            slowestMs = std::max(slowestMs,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["slowest_ms"] = slowestMs;
}

void GlpkAll(benchmark::State& state, const std::vector<PlanInstance>& instances)
{
    for (auto _ : state) {
        for (const PlanInstance& instance : instances) {
            if (!GlpkLeastTotal(instance.books, instance.terms))
                state.SkipWithError("GLPK found no optimum");
        }
    }
}

void PlanTwelve(benchmark::State& state)
{
    PlanAll(state, Twelve());
}
void GlpkTwelve(benchmark::State& state)
{
    GlpkAll(state, Twelve());
}
void PlanTwenty(benchmark::State& state)
{
    PlanAll(state, Twenty());
}
void GlpkTwenty(benchmark::State& state)
{
    GlpkAll(state, Twenty());
}

constexpr int kRepetitions = 7;
BENCHMARK(PlanTwelve)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(GlpkTwelve)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(PlanTwenty)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);
BENCHMARK(GlpkTwenty)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

} // namespace

int main(int argc, char** argv)
{
    // Repetitions of different benchmarks take turns, so that the plan and GLPK see the same load; a flag
    // given on the command line wins.
    glp_term_out(GLP_OFF);
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    goaltable::CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Per plan: each run plans every instance once.
    const auto perPlan = [&reporter](const char* pszName) {
        return goaltable::Figure { reporter.RealMs(pszName) / kInstances };
    };
    using goaltable::Rule;
    goaltable::PrintRow("Purchase plan: 12 books at 25 stores (floor: GLPK, same optimum)",
        perPlan("PlanTwelve"), perPlan("GlpkTwelve"), Rule::RatioAtMost, 0.1);
    goaltable::PrintRow("Purchase plan: 20 books at 40 stores (beside it: GLPK)", perPlan("PlanTwenty"),
        perPlan("GlpkTwenty"), Rule::ValueBelow, 20);
    goaltable::PrintRow("Purchase plan: 20 books at 40 stores, the slowest of 16",
        { reporter.Counter("PlanTwenty", "slowest_ms") }, perPlan("GlpkTwenty"), Rule::ValueBelow, 20);
    benchmark::Shutdown();
    return 0;
}
