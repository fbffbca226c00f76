// SPDX-License-Identifier: GPL-3.0-or-later
// Percentiles of a grey picture's levels, from its histogram.
#pragma once

#include "image/Image.h"

namespace morpho {

// The least level at or below which `share` (0..1) of the picture's pixels lie; 0 for an
// empty picture.
unsigned percentileLevel(const GreyImage& grey, double share);

} // namespace morpho
