// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Batch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "analysis/batch/BatchManifest.h"
#include "analysis/batch/BatchRun.h"
#include "analysis/io/TextOut.h"
#include "cli/Arguments.h"
#include "analysis/batch/BatchMemory.h"
#include "cli/BatchProgress.h"
#include "analysis/batch/BatchScheduler.h"
#include "analysis/batch/MemorySize.h"
#include "cli/ParamsOptions.h"

namespace cli {

namespace {

struct BatchOptions {
    std::string outDir = "batch-out";
    bool outGiven = false;
    unsigned jobs = 0; // 0: the number of cores
    analysis::batch::Shard shard;
    bool resume = false;
    bool merge = false;
    std::optional<std::uint64_t> memory;
    bool grains = false;
    ParamsOptions params;
    bool analysisOptionGiven = false; // anything --merge does not take
    std::vector<std::string> positional;
};

unsigned parseJobs(const std::string& text)
{
    unsigned n = 0;
    if (!parseUnsigned(text, n) || n == 0 || n > 1024)
        throw UsageError{"-j needs a number of pairs at once from 1 to 1024"};
    return n;
}

BatchOptions parseOptions(const std::vector<std::string>& args)
{
    BatchOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (o.params.take(args, i)) {
            o.analysisOptionGiven = true;
            continue;
        }
        if (a == "--out") {
            o.outDir = valueOf(args, i);
            o.outGiven = true;
            if (o.outDir.empty())
                throw UsageError{"--out needs a folder name"};
        } else if (a == "-j") {
            o.jobs = parseJobs(valueOf(args, i));
            o.analysisOptionGiven = true;
        } else if (a.size() > 2 && a.compare(0, 2, "-j") == 0) {
            o.jobs = parseJobs(a.substr(2));
            o.analysisOptionGiven = true;
        } else if (a == "--shard") {
            if (!analysis::batch::parseShard(valueOf(args, i), o.shard))
                throw UsageError{"--shard needs I/N with 1 <= I <= N, for example 2/8"};
            o.analysisOptionGiven = true;
        } else if (a == "--resume") {
            o.resume = o.analysisOptionGiven = true;
        } else if (a == "--memory") {
            std::uint64_t bytes = 0;
            if (!analysis::batch::parseMemorySize(valueOf(args, i), bytes))
                throw UsageError{"--memory needs a size such as 2G, 500M or 800K"};
            o.memory = bytes;
            o.analysisOptionGiven = true;
        } else if (a == "--grains") {
            o.grains = o.analysisOptionGiven = true;
        } else if (a == "--merge") {
            o.merge = true;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.merge) {
        if (o.analysisOptionGiven)
            throw UsageError{"batch --merge takes only --out DIR and the shard folders"};
        if (!o.outGiven)
            throw UsageError{"batch --merge needs --out DIR"};
        if (o.positional.empty())
            throw UsageError{"batch --merge needs the shard folders"};
    } else if (o.positional.size() != 1) {
        throw UsageError{"batch takes one manifest (a CSV file or a folder of .prj files)"};
    }
    return o;
}

int mergeCommand(const BatchOptions& o)
{
    bool anyFailed = false;
    std::string error;
    if (!analysis::batch::mergeShards(o.positional, o.outDir, anyFailed, error)) {
        printError(error);
        return kFailed;
    }
    std::fprintf(stderr, "merged %zu folders into %s/%s\n", o.positional.size(),
                 analysis::io::escapeInvalidUtf8(o.outDir).c_str(), analysis::batch::kSummaryName);
    return anyFailed ? kFailed : kOk;
}

// The pairs still to do: those of the shard, less those a resumed run finds complete.
std::vector<std::size_t> pairsToDo(const BatchOptions& o, const std::vector<analysis::batch::PairEntry>& pairs,
                                   const std::vector<std::size_t>& selected, const analysis::batch::Settings& settings)
{
    if (!o.resume)
        return selected;
    std::vector<std::size_t> todo;
    for (const std::size_t i : selected)
        if (!analysis::batch::resultComplete(o.outDir, pairs[i], settings))
            todo.push_back(i);
    return todo;
}

// Each worker's buffers: one workspace per picture, kept from pair to pair while the pictures
// keep their sizes.
struct Slot {
    std::array<analysis::chain::Workspace, 2> workspaces;
    analysis::batch::PairSize size;
};

// Big buffers straight from the system and back to it when freed. The reused ones are kept
// by the workspaces anyway; without this, glibc raises its threshold after the first free and
// keeps freed pictures in its arenas, each worker thread's apart, and the resident memory grows
// past what the budget counts.
void returnFreedPicturesToTheSystem()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

// The pairs of this run and what each still to do needs.
struct Plan {
    std::vector<std::size_t> selected; // the shard's pairs, by manifest index
    std::vector<std::size_t> todo;     // those not already done
    std::vector<analysis::batch::PairSize> sizes;       // of each pair to do
    std::vector<std::uint64_t> costs;  // its memory estimate
};

Plan planRun(const BatchOptions& o, const std::vector<analysis::batch::PairEntry>& pairs,
             const analysis::batch::Settings& settings)
{
    Plan plan;
    plan.selected = analysis::batch::shardPairs(pairs.size(), o.shard);
    plan.todo = pairsToDo(o, pairs, plan.selected, settings);
    for (const std::size_t i : plan.todo) {
        plan.sizes.push_back(analysis::batch::pairSize(pairs[i].pictures));
        const std::array<bool, 2> edited{!pairs[i].edits[0].empty(), !pairs[i].edits[1].empty()};
        plan.costs.push_back(analysis::batch::estimatedBytes(plan.sizes.back(), settings.params, edited));
    }
    return plan;
}

// Runs the pairs to do, -j at once within the memory budget, with the progress on standard
// error. Returns why each pair that failed did.
std::map<std::size_t, std::string> runPairs(const BatchOptions& o, const std::vector<analysis::batch::PairEntry>& pairs,
                                            const analysis::batch::Settings& settings, const Plan& plan)
{
    const unsigned jobs = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    const std::uint64_t budget = o.memory ? *o.memory : analysis::batch::defaultMemoryBudget();
    BatchProgress progress(plan.selected.size(), plan.selected.size() - plan.todo.size(),
                           BatchProgress::stderrIsTerminal());
    std::vector<Slot> slots(jobs);
    std::mutex failuresLock;
    std::map<std::size_t, std::string> failures;
    analysis::batch::SchedulerHooks hooks;
    hooks.work = [&](std::size_t job, unsigned s) {
        const std::size_t i = plan.todo[job];
        Slot& slot = slots[s];
        if (!(slot.size == plan.sizes[job])) { // other sizes: buffers of the old ones would only add up
            for (analysis::chain::Workspace& w : slot.workspaces)
                w.release();
            slot.size = plan.sizes[job];
        }
        analysis::batch::PairOutcome outcome;
        try {
            outcome = analysis::batch::runPair(pairs[i], settings, o.outDir, &slot.workspaces);
        } catch (const std::exception& e) {
            outcome.error = std::string("the pair could not be analysed: ") + e.what();
        }
        if (!outcome.ok) {
            std::lock_guard<std::mutex> lock(failuresLock);
            failures[i] = outcome.error;
        }
        progress.finished(pairs[i].name, outcome.error);
    };
    hooks.idle = [&](unsigned s) {
        for (analysis::chain::Workspace& w : slots[s].workspaces)
            w.release();
        slots[s].size = analysis::batch::PairSize();
    };
    analysis::batch::runScheduled(plan.costs, jobs, budget, hooks);
    progress.end();
    return failures;
}

int runCommand(const BatchOptions& o)
{
    returnFreedPicturesToTheSystem();
    const analysis::batch::Settings settings{o.params.resolve(), o.grains};
    std::vector<analysis::batch::PairEntry> pairs;
    std::string error;
    if (!analysis::batch::readManifest(o.positional[0], pairs, error) || !makeDirectory(o.outDir, error)) {
        printError(error);
        return kFailed;
    }
    analysis::batch::clearRunFiles(o.outDir);

    const Plan plan = planRun(o, pairs, settings);
    const std::map<std::size_t, std::string> failures = runPairs(o, pairs, settings, plan);
    bool anyFailed = false;
    if (!analysis::batch::finishRun(o.outDir, pairs, plan.selected, o.shard, settings, failures, anyFailed, error)) {
        printError(error);
        return kFailed;
    }
    std::fprintf(stderr, "%zu pairs, summary in %s/%s\n", plan.selected.size(),
                 analysis::io::escapeInvalidUtf8(o.outDir).c_str(), analysis::batch::kSummaryName);
    return anyFailed ? kFailed : kOk;
}

} // namespace

int batchCommand(const std::vector<std::string>& args)
{
    const BatchOptions o = parseOptions(args);
    return o.merge ? mergeCommand(o) : runCommand(o);
}

} // namespace cli
