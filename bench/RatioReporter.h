// SPDX-License-Identifier: GPL-3.0-or-later
// Console output as usual, plus the times of each benchmark kept by name so that ratios
// between benchmarks of the same run can be printed at the end. Both wall-clock and CPU
// time ratios are printed: on a shared machine the CPU time of the (single) measuring thread
// is the steadier of the two.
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
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                const double n = static_cast<double>(run.iterations);
                times_[run.run_name.function_name] = {run.real_accumulated_time / n, run.cpu_accumulated_time / n};
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label  real a / b = r   cpu a / b = r  (goal)" when both were run. The goal is
    // judged on wall-clock time: the CPU column counts only the benchmark's own thread, which
    // says nothing of work done in other threads (the chain analyses its two pictures in two).
    void ratio(const std::string& label, const std::string& a, const std::string& b, double goal = 0) const
    {
        const auto ia = times_.find(a), ib = times_.find(b);
        if (ia == times_.end() || ib == times_.end() || ib->second.real <= 0 || ib->second.cpu <= 0)
            return;
        const double real = ia->second.real / ib->second.real;
        const double cpu = ia->second.cpu / ib->second.cpu;
        std::printf("%-46s real %9.3f / %9.3f ms = %8.4f   cpu %9.3f / %9.3f ms = %8.4f", label.c_str(),
                    ia->second.real * 1e3, ib->second.real * 1e3, real, ia->second.cpu * 1e3, ib->second.cpu * 1e3,
                    cpu);
        if (goal > 0)
            std::printf("   (goal <= %g: %s)", goal, real <= goal ? "met" : "NOT met");
        std::printf("\n");
    }

    // Prints how many times faster a is than b ("label  real b / a = r ...") when both were run,
    // judged against `goal` as a lower bound on wall-clock time.
    void speedup(const std::string& label, const std::string& a, const std::string& b, double goal = 0) const
    {
        const auto ia = times_.find(a), ib = times_.find(b);
        if (ia == times_.end() || ib == times_.end() || ia->second.real <= 0 || ia->second.cpu <= 0)
            return;
        const double real = ib->second.real / ia->second.real;
        std::printf("%-46s real %9.1f / %9.1f ms = %6.2fx", label.c_str(), ib->second.real * 1e3,
                    ia->second.real * 1e3, real);
        if (goal > 0)
            std::printf("   (goal >= %.1fx: %s)", goal, real >= goal ? "met" : "NOT met");
        std::printf("\n");
    }

private:
    struct Times {
        double real, cpu;
    };
    std::map<std::string, Times> times_;
};
