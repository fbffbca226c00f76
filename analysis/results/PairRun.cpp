// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/PairRun.h"

#include <exception>
#include <future>
#include <thread>

#include "morpho/ColourGenerator.h"

namespace analysis::results {

namespace {

chain::ChainResult runPicture(const rundir::ProjectPictures& input, std::size_t k, const chain::ChainParams& params,
                              const chain::ChainOptions& options)
{
    const std::string& path = input.paths[k];
    chain::ChainResult r;
    // An error found when the input was gathered becomes the result at once, without running the
    // chain.
    if (!input.errors[k].empty()) {
        r.path = path;
        r.error = input.errors[k];
        r.params = params;
        return r;
    }
    // An exception leaving the second thread's function would end the program, so it is turned
    // into a result with an error text here.
    try {
        return chain::runFile(path, params, options);
    } catch (const std::exception& e) {
        r = chain::ChainResult();
        r.path = path;
        r.params = params;
        r.error = "the analysis of '" + path + "' failed: " + e.what();
        return r;
    }
}

} // namespace

std::array<chain::ChainResult, 2> runPair(const rundir::ProjectPictures& input, const AnalysisParams& params,
                                          const PairOptions& options)
{
    // Seeded before the second thread starts.
    if (options.seed)
        morpho::seedColourGenerator(*options.seed);
    std::promise<void> firstDone;
    std::shared_future<void> firstDoneFuture = firstDone.get_future().share();

    std::array<chain::ChainResult, 2> results;
    const auto work = [&](std::size_t k) {
        chain::ChainOptions chainOptions;
        chainOptions.keepStages = options.keepStages;
        chainOptions.paintRegions = options.paintRegions;
        chainOptions.keepLabels = options.keepLabels;
        chainOptions.workspace = options.workspaces[k];
        // Only the second picture waits, and only with a seed. Its hook blocks until the first
        // picture's whole run has returned.
        if (options.seed && k == 1)
            chainOptions.beforeLabelling = [&] { firstDoneFuture.wait(); };
        // Each thread writes its own element of `results`, so no lock is needed; the join below
        // comes before they are read.
        results[k] = runPicture(input, k, params.pictures[k], chainOptions);
    };
    std::thread second([&] { work(1); });
    work(0); // runPicture catches what the chain throws, so the promise is always kept
    // Must come before the join: a second run waiting in its hook would otherwise never finish,
    // and the join would wait for it forever.
    firstDone.set_value();
    second.join();
    return results;
}

PairResult pairResultOf(std::array<chain::ChainResult, 2>& runs, const AnalysisParams& params)
{
    return pairResult({pictureResult(std::move(runs[0])), pictureResult(std::move(runs[1]))}, params.scaleMmPerPx);
}

} // namespace analysis::results
