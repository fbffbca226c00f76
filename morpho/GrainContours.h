// SPDX-License-Identifier: GPL-3.0-or-later
// The outlines of the grains of a label picture along the pixel edges, exactly: pixel (x, y) is
// the square from corner (x, y) to corner (x + 1, y + 1), x right, y down. Only the corners where
// an outline turns are kept (the sides between them are straight), nothing else is left out.
//
// A grain is taken as 4-connected, as the labelling finds it: parts of one grain that touch only
// at a corner are separate polygons, and two holes (or a hole and the outside) that touch at a
// corner are separate rings meeting at that point. So no ring ever passes twice through a point,
// and every polygon is valid as GIS tools check it (rings may touch each other at single points).
#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace morpho {

struct Corner {
    std::int32_t x = 0, y = 0;
    bool operator==(const Corner&) const = default;
};

// The corners of a closed ring in order, the first not repeated at the end.
using Ring = std::vector<Corner>;

// In the picture's coordinates (y down), taken as plain x, y numbers: outer rings have a positive
// signed area (counter-clockwise as GeoJSON wants them), holes a negative one.
struct OutlinePolygon {
    Ring outer;
    std::vector<Ring> holes;
};

struct GrainOutline {
    std::vector<OutlinePolygon> polygons; // one per 4-connected part, in scan order of its first pixel
};

// Element id - 1 is the outline of label id; a label that no pixel holds has no polygon.
std::vector<GrainOutline> grainOutlines(const LabelImage& labels);

// Twice the signed area of a ring (the shoelace sum), exact.
std::int64_t doubleSignedArea(const Ring& ring);

} // namespace morpho
