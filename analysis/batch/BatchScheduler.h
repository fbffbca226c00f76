// SPDX-License-Identifier: GPL-3.0-or-later
// Runs jobs in order, at most N at once, with the sum of their memory estimates within a
// budget: a job waits until enough of the running ones have finished. A job larger than the
// whole budget still runs, alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace analysis::batch {

struct SchedulerHooks {
    // Runs job `job` in worker `slot` (0 .. slots - 1); called from the workers' threads.
    std::function<void(std::size_t job, unsigned slot)> work;
    // Worker `slot` is about to wait for memory or for the end: it should free what it keeps.
    std::function<void(unsigned slot)> idle;
};

struct SchedulerStats {
    unsigned mostAtOnce = 0;         // the most jobs that ran at once
    std::uint64_t mostEstimated = 0; // the largest sum of the running jobs' estimates
};

// `costs[k]` is job k's memory estimate in bytes. Returns when every job has run.
SchedulerStats runScheduled(const std::vector<std::uint64_t>& costs, unsigned slots, std::uint64_t budget,
                            const SchedulerHooks& hooks);

} // namespace analysis::batch
