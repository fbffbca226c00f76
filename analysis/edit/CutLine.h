// SPDX-License-Identifier: GPL-3.0-or-later
// The pixels of a cut drawn from one pixel to another: an 8-connected digital line, which no
// 4-connected path can cross without passing through one of its pixels.
#pragma once

#include <vector>

#include "analysis/edit/EditOps.h"

namespace analysis::edit {

// From `a` to `b`, both ends included, keeping only the pixels of a width x height picture.
std::vector<PixelPoint> cutPixels(PixelPoint a, PixelPoint b, int width, int height);

} // namespace analysis::edit
