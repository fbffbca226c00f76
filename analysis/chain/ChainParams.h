// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter table of the detection chain: what tells the analysis of the picture before rain
// from the one after rain, and what a user may change.
#pragma once

#include <vector>

#include "analysis/chain/Detector.h"
#include "morpho/PolygonMask.h"

namespace analysis::chain {

struct ChainParams {
    int worker = 1;                // 1 or 2: which picture (result files, line of cur_proj)
    unsigned topHatThreshold = 50; // top-hat values strictly above it are kept
    int levelOffset = 0;           // t = clamp(s + offset, 0, 255), s the most frequent stretched level
    bool dilate = true;            // 3x3 minimum filter on the level mask
    int element = 13;              // side of the top-hat's square element (odd)
    bool split = false;            // separate touching grains
    int minGrainPx = 20;           // smallest grain counted in the size distribution
    Detector detector = Detector::TopHat;
    // The photo detector's size hints, grain diameters in pixels: 0 lets it work them out
    // from the picture. The top-hat chain ignores them.
    int grainMinPx = 0;
    int grainMaxPx = 0;
    // Grains cut by the edge of the picture or of the region of interest are measured and
    // flagged, but enter the size distribution only when asked: their size is not theirs.
    bool includeEdgeGrains = false;
    // The region of interest in pixels (a rectangle is four corners); empty: the whole picture.
    // Nothing outside it is counted.
    std::vector<morpho::PolygonPoint> roi{};

    bool operator==(const ChainParams&) const = default;
};

// Before rain: threshold 50, t = s, 3x3 dilation. After rain: 60, t = s - 5, none. The two
// tables differ on purpose (the ground after rain is smoother).
const ChainParams& firstWorker();
const ChainParams& secondWorker();
const ChainParams& workerParams(int worker); // throws std::invalid_argument unless 1 or 2

} // namespace analysis::chain
