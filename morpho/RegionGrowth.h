// SPDX-License-Identifier: GPL-3.0-or-later
// Growing labelled regions over the pixels around them. A grain mask found from dark gaps is
// narrower than the grains: the threshold and the smoothing give the gap the grains' dark rims.
// Each growth step gives a free pixel the label of its 4-neighbour region, unless two different
// regions reach it: such a pixel stays free, so regions stay 4-apart.
//
// The raster is width x height, row by row, with a ring of pixels that are never grown into
// (as the watershed steps use it); labels > 0 are regions, kWatershedLine pixels are lines that
// stay lines, anything else is free.
#pragma once

#include <cstdint>
#include <vector>

namespace morpho {

// `times` steps, each taking the state of the one before as a whole (no bias to the scan order).
void growRegions(std::vector<std::int32_t>& labels, int width, int height, int times);

} // namespace morpho
