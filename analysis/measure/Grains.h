// SPDX-License-Identifier: GPL-3.0-or-later
// Per-grain measurements: each kept region of a picture is a grain, measured exactly from its
// pixels (no sub-pixel fitting). x runs right, y down, the top-left pixel's centre is (0, 0).
#pragma once

#include <cstdint>
#include <vector>

#include "morpho/RegionMoments.h"

namespace analysis::measure {

struct Grain {
    int id = 0;                  // 1, 2, ... in the order of the region's first pixel
    std::int64_t area = 0;       // pixels
    double centroidX = 0, centroidY = 0;
    std::uint32_t bboxX = 0, bboxY = 0, bboxW = 0, bboxH = 0;
    std::int64_t perimeter = 0;  // pixel sides between the grain and anything else
    double equivDiameter = 0;    // of the disc with the same area
    double majorAxis = 0;        // axes of the ellipse with the same second moments, each pixel
    double minorAxis = 0;        // a unit square; the minor axis stands for the b-axis
    double orientationDeg = 0;   // of the major axis, from +x towards +y, in (-90, 90]
    bool touchesEdge = false;    // cut by the edge of the picture or of the region of interest
};

Grain measureGrain(const RegionMoments& moments, int id);
std::vector<Grain> measureGrains(const std::vector<RegionMoments>& moments);

} // namespace analysis::measure
