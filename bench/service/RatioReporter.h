#pragma once
// Console output plus, at the end, each measured benchmark's time as a ratio of its floor
// measured in the same run (machines here are shared and noisy; absolute times mean little).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Goal
    {
        std::string measured;
        std::string floor;
        double limit; // 0: the ratio is shown, with no goal
    };

    explicit RatioReporter(std::vector<Goal> goals)
        : m_goals(std::move(goals))
    {
    }

    // With repetitions the median counts; otherwise the single run.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Named without the repetition count, as the goals name them.
            benchmark::BenchmarkName runName = run.run_name;
            runName.repetitions.clear();
            const std::string name = runName.str();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !m_medians.count(name))) {
                m_times[name] = { run.GetAdjustedRealTime(), run.GetAdjustedCPUTime() };
                if (median)
                    m_medians[name] = true;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const Goal& goal : m_goals) {
            if (!m_times.count(goal.measured) || !m_times.count(goal.floor))
                continue;
            const double ratio = m_times[goal.measured].first / m_times[goal.floor].first;
            const double cpuRatio = m_times[goal.measured].second / m_times[goal.floor].second;
            if (goal.limit <= 0) {
                std::printf("ratio %s / %s = %.3f real time, %.3f CPU time (no goal)\n",
                    goal.measured.c_str(), goal.floor.c_str(), ratio, cpuRatio);
                continue;
            }
            std::printf("ratio %s / %s = %.3f real time, %.3f CPU time (goal <= %.2f: %s)\n",
                goal.measured.c_str(), goal.floor.c_str(), ratio, cpuRatio, goal.limit,
                ratio <= goal.limit ? "met" : "NOT met");
        }
    }

private:
    std::vector<Goal> m_goals;
    std::map<std::string, std::pair<double, double>> m_times; // real, CPU
    std::map<std::string, bool> m_medians;
};
