// SPDX-License-Identifier: GPL-3.0-or-later
// Region adjacency and merging along weak boundaries. A watershed run from many markers on
// purpose cuts grains along their veins and texture as well as between them; the cuts to undo
// are those where the picture shows no boundary. Each pair of regions that meet along a line
// gets the sum and length of a strength picture over the line pixels between them; the pair
// with the weakest mean merges first, its boundaries with the others adding up, until every
// boundary left is at least as strong as asked.
//
// Rasters are width x height, row by row, with a ring of non-region pixels around (as the
// watershed steps use them); labels > 0 are regions, kWatershedLine the lines between them,
// anything else neither.
#pragma once

#include <cstdint>
#include <vector>

namespace morpho {

struct RegionBoundary {
    std::int32_t a = 0, b = 0; // a < b
    double sum = 0;            // of the strength over the line pixels between a and b
    double length = 0;         // how many line pixels touch both
    double mean() const { return length > 0 ? sum / length : 0; }
};

// Every pair of regions that a line pixel touches (4-neighbours), once.
std::vector<RegionBoundary> regionBoundaries(const std::int32_t* labels, const unsigned char* strength, int width,
                                             int height);

// Merges pairs whose boundary's mean strength is below `weakest`, weakest first, the boundaries
// of a merged pair with its neighbours summed. Each merged region takes the smallest label of
// its parts, and the line pixels that then touch one region only join it. Returns the number
// of merges.
int mergeWeakBoundaries(std::int32_t* labels, const unsigned char* strength, int width, int height, double weakest);

} // namespace morpho
