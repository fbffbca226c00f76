// SPDX-License-Identifier: GPL-3.0-or-later
// Both pictures of a pair through the chain at once, as graniva-cli analyse and batch run them.
#pragma once

#include <array>
#include <optional>

#include "analysis/chain/DetectionChain.h"
#include "analysis/results/ParamsFile.h"
#include "analysis/rundir/Project.h"
#include "analysis/results/Results.h"

namespace analysis::results {

struct PairOptions {
    bool keepStages = false;
    // Fixes the region colours. The picture before rain then labels before the other, so the
    // colours do not depend on which thread gets there first; everything else stays parallel.
    std::optional<unsigned> seed;
    // false: no region pictures (for callers that write none; the figures are the same).
    bool paintRegions = true;
    // true: each run keeps its label picture (for the exports).
    bool keepLabels = false;
    // Buffers kept between pairs, one per picture (see ChainWorkspace.h); null: fresh ones.
    std::array<chain::Workspace*, 2> workspaces{};
};

// Picture k with params.pictures[k], in two threads. A picture without a path (an error in
// `input`), that cannot be read, or whose analysis fails (out of memory) is a result with
// ok = false and the reason.
std::array<chain::ChainResult, 2> runPair(const rundir::ProjectPictures& input, const AnalysisParams& params,
                                          const PairOptions& options = {});

// The figures of both runs and their evolution (the runs' grains are moved out).
PairResult pairResultOf(std::array<chain::ChainResult, 2>& runs, const AnalysisParams& params);

} // namespace analysis::results
