// SPDX-License-Identifier: GPL-3.0-or-later
// Filters without the frame. The plain filters keep a frame of 255 as wide as half their
// element: a closing there reads as a gap along the whole frame, an opening of a mask as a
// strip of grain. These look at the picture's own pixels only (what lies outside counts for
// neither the minimum nor the maximum), so a structure cut by the edge is judged by its visible
// part; or, for the granulometry, they see the edge repeated outwards.
#pragma once

#include "image/Image.h"

namespace morpho {

// The picture inside a border of `margin` pixels, each a copy of the nearest edge pixel.
GreyImage withRepeatedEdge(const GreyImage& grey, int margin);

// Closing minus picture with a square of odd `side`: the dark structures narrower than it.
GreyImage blackTopHat(const GreyImage& grey, int side);

// The maximum over a square of odd `side` around each pixel.
GreyImage maximumFilter(const GreyImage& grey, int side);

// Opening with a square of odd `side`: the bright structures narrower than it go.
GreyImage opening(const GreyImage& grey, int side);

} // namespace morpho
