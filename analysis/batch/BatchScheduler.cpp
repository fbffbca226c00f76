// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchScheduler.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace analysis::batch {

namespace {

// Hands out jobs strictly in index order, so one that does not fit holds back smaller ones behind
// it.
class Queue {
public:
    Queue(const std::vector<std::uint64_t>& costs, std::uint64_t budget) : costs_(costs), budget_(budget) {}

    // The next job for a worker, once it fits; false when there is none left.
    bool take(std::size_t& job, unsigned slot, const SchedulerHooks& hooks)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        bool told = false;
        while (next_ < costs_.size() && !fits(costs_[next_])) {
            if (!told && hooks.idle) {
                told = true;
                // The hook runs unlocked so that other workers can finish meanwhile. The loop then
                // tests again before waiting, because a notification sent in that time would have
                // been missed.
                lock.unlock();
                hooks.idle(slot);
                lock.lock();
                continue;
            }
            changed_.wait(lock);
        }
        if (next_ >= costs_.size())
            return false;
        job = next_++;
        inUse_ += costs_[job];
        ++running_;
        stats_.mostAtOnce = std::max(stats_.mostAtOnce, running_);
        stats_.mostEstimated = std::max(stats_.mostEstimated, inUse_);
        return true;
    }

    void finish(std::size_t job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            inUse_ -= costs_[job];
            --running_;
        }
        // Wakes all waiters, since the freed budget may admit several jobs, or none may be left
        // and the workers must end.
        changed_.notify_all();
    }

    // Takes no lock, so it is for use after the workers have been joined.
    SchedulerStats stats() const { return stats_; }

private:
    // A job alone always fits, or one above the budget would wait forever. The second comparison
    // rejects a sum that wraps round. With a budget of 10 and 6 in use, a cost of 4 fits and 5
    // waits.
    bool fits(std::uint64_t cost) const { return running_ == 0 || (inUse_ + cost <= budget_ && inUse_ + cost >= inUse_); }

    // Held by reference, so the costs must outlive the queue.
    const std::vector<std::uint64_t>& costs_;
    const std::uint64_t budget_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    std::uint64_t inUse_ = 0;
    unsigned running_ = 0;
    SchedulerStats stats_;
};

} // namespace

SchedulerStats runScheduled(const std::vector<std::uint64_t>& costs, unsigned slots, std::uint64_t budget,
                            const SchedulerHooks& hooks)
{
    Queue queue(costs, budget);
    const auto worker = [&](unsigned slot) {
        std::size_t job = 0;
        while (queue.take(job, slot, hooks)) {
            hooks.work(job, slot);
            queue.finish(job);
        }
        if (hooks.idle)
            hooks.idle(slot);
    };
    // At least one slot, and no more than there are jobs: 8 slots for 3 jobs become 3.
    slots = std::max(1u, std::min<unsigned>(slots, static_cast<unsigned>(std::max<std::size_t>(costs.size(), 1))));
    std::vector<std::thread> threads;
    for (unsigned s = 1; s < slots; ++s)
        threads.emplace_back(worker, s);
    // The calling thread works as slot 0, so one slot starts no threads.
    worker(0);
    for (std::thread& t : threads)
        t.join();
    return queue.stats();
}

} // namespace analysis::batch
