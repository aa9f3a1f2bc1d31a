// SPDX-FileCopyrightText: 2026 The Folioquest team
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Console output plus, at the end, each goal's row of the benchmark table: counters of one benchmark (a
// measurement and its floor measured in the same run, or a pause in milliseconds) held against the goal's
// limit. With repetitions the median counts. Goals are reported, never enforced: machines here are shared
// and noisy.
#include "GoalTable.h"
#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class GoalReporter : public goaltable::CollectingReporter
{
public:
    struct Goal
    {
        std::string what;
        std::string benchmark; // the function's name with its arguments ("DownloadPause/SearchDocumentPaced")
        std::string measured; // counters of that benchmark; floor may be empty (a pause has a limit alone)
        std::string floor;
        const char* unit;
        goaltable::Rule rule;
        double limit;
    };

    explicit GoalReporter(std::vector<Goal> goals)
        : goaltable::CollectingReporter(OO_Tabular)
        , m_goals(std::move(goals))
    {
    }

    void Finalize() override
    {
        CollectingReporter::Finalize();
        for (const Goal& goal : m_goals)
            goaltable::PrintRow(goal.what, { Counter(goal.benchmark, goal.measured), goal.unit },
                { goal.floor.empty() ? NAN : Counter(goal.benchmark, goal.floor), goal.unit }, goal.rule,
                goal.limit);
    }

private:
    std::vector<Goal> m_goals;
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
