// SPDX-License-Identifier: GPL-3.0-or-later
// A polygon in pixel coordinates drawn as a mask: a pixel is inside when its centre is (even-odd
// rule), so a rectangle x, y, w, h covers exactly the pixels x .. x+w-1 and y .. y+h-1.
#pragma once

#include <vector>

#include "image/Image.h"

namespace morpho {

struct PolygonPoint {
    double x = 0;
    double y = 0;

    bool operator==(const PolygonPoint&) const = default;
};

// The pixels of row y inside the polygon, as runs [from, to) of columns within 0 .. width, left to
// right; none for a polygon of fewer than three points.
struct ColumnRun {
    long from = 0, to = 0;
};
void polygonRowRuns(const std::vector<PolygonPoint>& polygon, unsigned y, unsigned width, std::vector<ColumnRun>& runs);

// 255 inside, 0 outside; a polygon of fewer than three points covers nothing.
GreyImage polygonMask(const std::vector<PolygonPoint>& polygon, unsigned width, unsigned height);

// Clears every pixel of `mask` that is 0 in `inside` (same size).
void keepInside(GreyImage& mask, const GreyImage& inside);

} // namespace morpho
