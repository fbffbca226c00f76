// SPDX-License-Identifier: GPL-3.0-or-later
// What values of the chain's parameters are accepted, in one table for every reader: the
// parameter file, the stored settings, the settings dialog and the chain itself.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>
#include <string>

#include "analysis/chain/ChainParams.h"

namespace analysis::chain {

struct IntRange {
    int lo;
    int hi;
    constexpr bool contains(long long v) const { return lo <= v && v <= hi; }
};

// Grey levels: the level t and the top-hat threshold are used within these bounds.
inline constexpr IntRange kLevels{0, 255};

// Accepted by the chain. A top-hat threshold above the top level keeps no top-hat pixel; an
// offset that takes t out of kLevels is clamped; the element is a square with a centre (odd).
inline constexpr IntRange kTopHatThresholdRange{0, INT_MAX};
inline constexpr IntRange kElementRange{1, INT_MAX};
inline constexpr IntRange kLevelOffsetRange{INT_MIN, INT_MAX};
inline constexpr IntRange kMinGrainPxRange{0, INT_MAX};
// The photo detector's size hints (grain diameters in pixels), 0 for none. Past 4095 pixels
// the distance maps it works on saturate.
inline constexpr IntRange kGrainSizeHintRange{0, 4095};
// A region of interest: a polygon of this many corners at most, none far outside any picture
// this program reads.
inline constexpr std::size_t kRoiMaxPoints = 100000;
inline constexpr double kRoiMaxCoordinate = 1e7;

// Offered by the settings dialog: every threshold and offset that gives a different result,
// and the elements up to the largest that makes sense for a photograph of a few megapixels.
inline constexpr IntRange kTopHatThresholdEditable = kLevels;
inline constexpr IntRange kElementEditable{1, 255};
inline constexpr IntRange kLevelOffsetEditable{-kLevels.hi, kLevels.hi};
inline constexpr IntRange kMinGrainPxEditable = kMinGrainPxRange;

// The messages name the parameter file's key.
inline constexpr const char* kTopHatThresholdNegative = "tophat_threshold: must not be negative";

// Empty when the chain can run with `params`, else the first offending key and its rule
// ("element: an odd positive size is needed").
std::string invalidChainParams(const ChainParams& params);
// Empty for no region of interest or a usable polygon, else why not.
std::string invalidRoi(const std::vector<morpho::PolygonPoint>& roi);

// Strictly positive; the parameter file also refuses an infinite scale.
inline bool positiveScale(double mmPerPx) { return mmPerPx > 0; }
bool finitePositiveScale(double mmPerPx);

} // namespace analysis::chain
