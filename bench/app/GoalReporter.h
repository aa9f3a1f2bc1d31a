#pragma once
// Console output plus, at the end, each goal's figure: a counter of one benchmark (a ratio against a
// floor measured in the same run, or a pause in milliseconds) held against its limit. With
// repetitions the median counts. Goals are reported, never enforced: machines here are shared and noisy.
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class GoalReporter : public benchmark::ConsoleReporter
{
public:
    struct Goal
    {
        std::string benchmark; // the function's name with its arguments ("DownloadPause/SearchDocumentPaced")
        std::string counter;
        double limit;
        bool strict; // below the limit (a pause); otherwise at most the limit (a ratio)
        std::string what;
    };

    explicit GoalReporter(std::vector<Goal> goals)
        : benchmark::ConsoleReporter(OO_Tabular)
        , m_goals(std::move(goals))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // The name without what the run settings add ("/iterations:20/manual_time").
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty())
                name += "/" + run.run_name.args;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && (run.run_type != Run::RT_Iteration || m_medians.count(name)))
                continue;
            for (const auto& [counter, value] : run.counters)
                m_values[name][counter] = value.value;
            if (median)
                m_medians.insert(name);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Goal& goal : m_goals) {
            const auto bench = m_values.find(goal.benchmark);
            if (bench == m_values.end() || !bench->second.count(goal.counter))
                continue;
            const double value = bench->second.at(goal.counter);
            const bool met = goal.strict ? value < goal.limit : value <= goal.limit;
            std::printf("goal %s: %s %s = %.3f (%s %.2f: %s)\n", goal.what.c_str(), goal.benchmark.c_str(),
                goal.counter.c_str(), value, goal.strict ? "<" : "<=", goal.limit, met ? "met" : "NOT met");
        }
    }

private:
    std::vector<Goal> m_goals;
    std::map<std::string, std::map<std::string, double>> m_values;
    std::set<std::string> m_medians;
};

// Runs the benchmarks named on the command line in a fresh working folder (the window keeps its files
// in its working directory) and reports each goal; `goals` name their layout when nDpi is above 96.
inline void RunBenchmarksWithGoals(int& argc, char** argv, int nDpi, std::vector<GoalReporter::Goal> goals)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    TempDir folder;
    std::filesystem::current_path(folder.path());
    benchmark::Initialize(&argc, argv);
    if (nDpi > 96)
        for (GoalReporter::Goal& goal : goals)
            goal.what += " (large layout)";
    GoalReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::filesystem::current_path(previous);
}
