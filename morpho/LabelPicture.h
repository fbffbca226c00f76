// SPDX-License-Identifier: GPL-3.0-or-later
// The label picture of a labelling: each pixel of a kept region (more than one pixel) holds its
// index among the kept regions plus one, which is the grain's id in the grain table; the ground
// and the lone pixels hold 0.
#pragma once

#include "image/Image.h"
#include "morpho/Labelling.h"

namespace morpho {

// After labelRegions with `scratch` on a picture of width x height.
LabelImage keptRegionLabels(const LabelScratch& scratch, unsigned width, unsigned height);

} // namespace morpho
