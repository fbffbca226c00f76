// SPDX-License-Identifier: GPL-3.0-or-later
// What values of the chain's parameters are accepted, in one table for every reader: the
// parameter file, the stored settings, the settings dialog and the chain itself. The ranges are
// the dialog's: a value it cannot show is refused everywhere rather than clamped somewhere.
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

// Every threshold and offset that gives a different result; the elements up to the largest that
// makes sense for a photograph of a few megapixels (the top-hat's cost grows with its side, and
// a side in the tens of thousands asks for gigabytes).
inline constexpr IntRange kTopHatThresholdRange = kLevels;
inline constexpr IntRange kElementRange{1, 255};
inline constexpr IntRange kLevelOffsetRange{-kLevels.hi, kLevels.hi};
inline constexpr IntRange kMinGrainPxRange{0, INT_MAX};
// The photo detector's size hints (grain diameters in pixels), 0 for none. Past 4095 pixels
// the distance maps it works on saturate.
inline constexpr IntRange kGrainSizeHintRange{0, 4095};
// A region of interest: a polygon of this many corners at most, none far outside any picture
// this program reads.
inline constexpr std::size_t kRoiMaxPoints = 100000;
inline constexpr double kRoiMaxCoordinate = 1e7;

// One whole-number parameter: its key in the parameter file and the stored settings, and what
// it accepts.
struct IntSetting {
    const char* key;
    IntRange range;
    bool oddOnly = false; // the element is a square with a centre
};

inline constexpr IntSetting kTopHatThreshold{"tophat_threshold", kTopHatThresholdRange};
inline constexpr IntSetting kElement{"element", kElementRange, true};
inline constexpr IntSetting kLevelOffset{"level_offset", kLevelOffsetRange};
inline constexpr IntSetting kMinGrainPx{"min_grain_px", kMinGrainPxRange};
inline constexpr IntSetting kGrainMinPx{"grain_min_px", kGrainSizeHintRange};
inline constexpr IntSetting kGrainMaxPx{"grain_max_px", kGrainSizeHintRange};

// Empty when `value` is accepted, else the key and its range ("element: an odd number from 1
// to 255 is needed").
std::string invalidValue(const IntSetting& setting, long long value);

// Empty when the chain can run with `params`, else the first offending key and its rule.
std::string invalidChainParams(const ChainParams& params);
// Empty for no region of interest or a usable polygon, else why not.
std::string invalidRoi(const std::vector<morpho::PolygonPoint>& roi);

// Millimetres per pixel from a micrometre per thousand pixels (a microscope) to ten metres (an
// aerial photograph): what a picture of grains can have. Beyond it the figures are no longer
// numbers a table can hold (1e100 mm has more digits than any field is written with).
inline constexpr double kScaleMinMmPerPx = 1e-6;
inline constexpr double kScaleMaxMmPerPx = 1e4;
inline constexpr const char* kScaleRangeText = "from 0.000001 to 10000";
// Within that range (so finite and positive).
inline bool usableScale(double mmPerPx) { return mmPerPx >= kScaleMinMmPerPx && mmPerPx <= kScaleMaxMmPerPx; }

} // namespace analysis::chain
