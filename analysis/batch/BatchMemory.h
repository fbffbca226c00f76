// SPDX-License-Identifier: GPL-3.0-or-later
// The memory a pair of pictures needs while both are analysed at once, estimated from the
// sizes their headers announce, before anything is decoded.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/results/ParamsFile.h"
#include "analysis/rundir/Project.h"

namespace analysis::batch {

struct PairSize {
    std::array<std::uint64_t, 2> pixels{}; // 0: no picture, or no size in its header
    std::array<double, 2> bytesPerPixel{}; // by the picture's format
    bool operator==(const PairSize&) const = default;
};

PairSize pairSize(const rundir::ProjectPictures& pictures);

// Peak bytes of a pair analysed as batch analyses it (both pictures at once, buffers reused)
// with these parameters, `edited` telling which pictures have an edit file to replay.
std::uint64_t estimatedBytes(const PairSize& size, const results::AnalysisParams& params,
                             const std::array<bool, 2>& edited = {});

// Half the machine's memory (1 GiB when it cannot be told).
std::uint64_t defaultMemoryBudget();

} // namespace analysis::batch
