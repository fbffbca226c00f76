// Console output as usual, plus the real time of each benchmark kept by name so that ratios
// between benchmarks of the same run can be printed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                seconds_[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "name: a / b = ratio (goal ...)" when both were run.
    void ratio(const std::string& label, const std::string& a, const std::string& b, double goal = 0) const
    {
        const auto ia = seconds_.find(a), ib = seconds_.find(b);
        if (ia == seconds_.end() || ib == seconds_.end() || ib->second <= 0)
            return;
        const double r = ia->second / ib->second;
        if (goal > 0)
            std::printf("%-44s %10.3f ms / %10.3f ms = %8.4f  (goal <= %.1f: %s)\n", label.c_str(), ia->second * 1e3,
                        ib->second * 1e3, r, goal, r <= goal ? "met" : "NOT met");
        else
            std::printf("%-44s %10.3f ms / %10.3f ms = %8.4f\n", label.c_str(), ia->second * 1e3, ib->second * 1e3, r);
    }

private:
    std::map<std::string, double> seconds_;
};
