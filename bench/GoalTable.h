// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every benchmark program of ours prints last: one Markdown table row per goal (benchmark, measured,
// floor, ratio, goal, met), which scripts/bench.sh gathers into one table. Also the console reporter that
// remembers each run's counters and times (with repetitions, the median) for those rows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace goaltable {

// How a goal holds the figure against its limit.
enum class Rule {
    RatioAtMost, // measured / floor <= limit
    RatioAtLeast, // measured / floor >= limit
    ValueBelow, // measured < limit, in the measured figure's unit
    Reported, // no goal: the figures are shown
};

struct Figure
{
    double value = NAN; // NAN: none
    const char* unit = "ms";
};

inline std::string Text(const Figure& figure)
{
    if (std::isnan(figure.value))
        return "—";
    char sz[64];
    const double v = figure.value;
    std::snprintf(sz, sizeof sz,
        v >= 100      ? "%.0f %s"
            : v >= 10 ? "%.1f %s"
            : v >= 1  ? "%.2f %s"
                      : "%.3f %s",
        v, figure.unit);
    return sz;
}

// Prints one row. A figure that is missing (its benchmark failed or was filtered out) prints nothing.
inline void PrintRow(const std::string& what, Figure measured, Figure floor, Rule rule, double limit)
{
    if (std::isnan(measured.value) || (rule != Rule::ValueBelow && std::isnan(floor.value)))
        return;
    const double ratio = std::isnan(floor.value) || floor.value == 0 ? NAN : measured.value / floor.value;
    bool bMet = false;
    char szGoal[64];
    switch (rule) {
    case Rule::RatioAtMost:
        bMet = ratio <= limit;
        std::snprintf(szGoal, sizeof szGoal, "ratio ≤ %.2f", limit);
        break;
    case Rule::RatioAtLeast:
        bMet = ratio >= limit;
        std::snprintf(szGoal, sizeof szGoal, "ratio ≥ %.2f", limit);
        break;
    case Rule::ValueBelow:
        bMet = measured.value < limit;
        std::snprintf(szGoal, sizeof szGoal, "< %g %s", limit, measured.unit);
        break;
    case Rule::Reported:
        std::snprintf(szGoal, sizeof szGoal, "none (reported)");
        break;
    }
    char szRatio[32] = "—";
    if (!std::isnan(ratio))
        std::snprintf(szRatio, sizeof szRatio, "%.2f", ratio);
    std::printf("| %s | %s | %s | %s | %s | %s |\n", what.c_str(), Text(measured).c_str(),
        Text(floor).c_str(), szRatio, szGoal,
        rule == Rule::Reported ? "—"
            : bMet             ? "yes"
                               : "no");
    std::fflush(stdout);
}

// Console output, and each run's counters and adjusted real time kept by the run's name without its
// repetitions; with repetitions the median counts.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    using benchmark::ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            benchmark::BenchmarkName runName = run.run_name;
            runName.repetitions.clear();
            // The name without what the run settings add ("/iterations:20/manual_time").
            std::string name = runName.function_name;
            if (!runName.args.empty())
                name += "/" + runName.args;
            const bool bMedian = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!bMedian && (run.run_type != Run::RT_Iteration || m_medians.count(name)))
                continue;
            Kept& kept = m_runs[name];
            kept.fRealMs = run.GetAdjustedRealTime() * ToMilliseconds(run.time_unit);
            for (const auto& [counter, value] : run.counters)
                kept.counters[counter] = value.value;
            if (bMedian)
                m_medians.insert(name);
        }
    }

    // A counter of a run, NAN when there is none.
    double Counter(const std::string& name, const std::string& counter) const
    {
        const auto run = m_runs.find(name);
        if (run == m_runs.end())
            return NAN;
        const auto value = run->second.counters.find(counter);
        return value == run->second.counters.end() ? NAN : value->second;
    }
    // The run's real time per iteration in milliseconds, NAN when it did not run.
    double RealMs(const std::string& name) const
    {
        const auto run = m_runs.find(name);
        return run == m_runs.end() ? NAN : run->second.fRealMs;
    }

private:
    struct Kept
    {
        double fRealMs = NAN;
        std::map<std::string, double> counters;
    };

    static double ToMilliseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-6;
        case benchmark::kMicrosecond:
            return 1e-3;
        case benchmark::kMillisecond:
            return 1;
        case benchmark::kSecond:
            return 1e3;
        }
        return 1;
    }

    std::map<std::string, Kept> m_runs;
    std::set<std::string> m_medians;
};

} // namespace goaltable
