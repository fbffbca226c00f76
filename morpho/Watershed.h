// SPDX-License-Identifier: GPL-3.0-or-later
// Grain markers and the marker-controlled watershed, both on the distance map of a mask.
//
// Distances are handled as whole levels of 1/16 pixel (kLevelsPerPixel, see
// morpho/DistanceTransform.h), in 16 bits: ordering keys for the flooding, with a bucket per
// level. Distinct distances below 8 pixels keep distinct levels, so small grains lose nothing;
// above, neighbouring distances may share a level, which moves a watershed line by at most a
// pixel along a flat ridge.
//
// Markers: a maximum of the distance map is a grain's centre when its dynamic, the depth one
// must descend from it before reaching a higher maximum, is at least the rule's least dynamic
// for its height (MarkerRule); the highest maximum of each region always is one. This is the
// rule of an h-maxima suppression: shallow maxima (pixel steps along a ridge, the bumps of a
// rough outline) merge into their higher neighbour, while two discs joined by a neck keep one
// centre each as long as each radius exceeds the neck's half-width by enough. Of two maxima of
// equal height joined above that depth, the first in scan order is the centre. A marker is the
// plateau of pixels at its maximum's level around it.
//
// Watershed: the negated distance map is flooded from the markers (priority to the highest
// distance, first come first served within a level), within the mask only. A pixel reached from
// two different markers is a line pixel: lines keep 4-connected regions apart, so labelling the
// mask without them gives one region per marker. The rare pixels that a line cuts off from
// every marker (a spur joined to its grain through the line) are line pixels too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "morpho/DistanceTransform.h"

namespace morpho {

using DistanceLevels = Image<std::uint32_t>; // 0 on background
using Labels = Image<std::int32_t>;          // 0 on background and unreached pixels

inline constexpr std::int32_t kWatershedLine = -1;

// The least dynamic, in pixels, that a maximum at distance d from the background needs to be a
// centre: max(minDynamic, relative * d). Deeper maxima need more, since the bumps of an
// outline grow with the grain; the depth below the maximum (d minus the dynamic) never falls
// as d grows, as long as relative < 1.
struct MarkerRule {
    double minDynamic = 1.5;
    double relative = 0.0;
};

// distanceLevel of every pixel.
DistanceLevels distanceLevels(const SquaredDistances& squared);

// Markers numbered 1..n in the order of their maximum (highest first); 0 elsewhere. Levels
// past 65535 count as 65535.
Labels findMarkers(const DistanceLevels& levels, const MarkerRule& rule);

// Every mask pixel connected to a marker gets that marker's number or kWatershedLine.
Labels watershed(const DistanceLevels& levels, const Labels& markers);

// Buffer forms, reused across calls by a caller that treats many small regions. `levels` is a
// width x height raster whose first and last rows and columns are background (level 0), so
// that neighbours are found without bounds checks.
struct WatershedScratch {
    std::vector<unsigned char> flags;
    std::vector<std::uint64_t> candidates;
    std::vector<std::uint32_t> visited;
    std::vector<std::uint32_t> markers;     // the marker pixels of the last findMarkers, ...
    std::vector<std::uint32_t> markerEnds;  // ... marker k's up to markerEnds[k - 1]
    std::vector<std::vector<std::uint32_t>> buckets; // the flood's queue, empty between floods
    std::vector<std::uint64_t> firstQueued;
    std::vector<std::uint32_t> staged;
    std::vector<std::uint32_t> lines;       // the line pixels of the last flood
};

// The least level of a pixel in every region (1 pixel from the background), which lets
// maxima that cannot reach a centre's depth be skipped.
inline constexpr std::uint32_t kLowestLevel = kLevelsPerPixel;

// Finds the markers (listed in scratch.markers / markerEnds); returns how many. Maxima below
// `lowestPeak` are not looked at: a caller that knows each region reaches down to level
// kLowestLevel passes peakFloor(rule) to skip the ones that can never be centres but the
// first, 1 otherwise.
int findMarkers(const std::uint16_t* levels, int width, int height, const MarkerRule& rule, std::uint32_t lowestPeak,
                WatershedScratch& scratch);

// The least peak level whose depth stays above kLowestLevel under the rule.
std::uint32_t peakFloor(const MarkerRule& rule);

// Writes marker k's number into `labels` at its pixels.
void writeMarkers(const WatershedScratch& scratch, std::int32_t* labels);

// Floods from the markers of scratch.markers (numbered as writeMarkers does) and lists the line
// pixels in scratch.lines; `labels` is working space of width x height, its content on entry
// and return of no use to the caller. `step` is the largest difference of level between two
// 4-neighbours of the mask (kDistanceStep on a distance map).
void floodFromMarkers(const std::uint16_t* levels, int width, int height, std::int32_t* labels, std::uint32_t step,
                      WatershedScratch& scratch);

// Distances of 4-neighbours differ by a pixel at most; rounding to levels adds one.
inline constexpr std::uint32_t kDistanceStep = kLevelsPerPixel + 1;

} // namespace morpho
