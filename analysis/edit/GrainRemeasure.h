// SPDX-License-Identifier: GPL-3.0-or-later
// One grain measured again from the label picture after an edit, exactly as the labelling
// measures it, looking only within a box that holds all its pixels: an edit costs what it
// touches, not the whole picture.
#pragma once

#include <cstdint>

#include "analysis/edit/EditOps.h"
#include "analysis/edit/PixelBox.h"
#include "analysis/measure/Grains.h"
#include "image/Image.h"
#include "morpho/EdgeContact.h"

namespace analysis::edit {

// The grain whose pixels hold `id` within `box`, with its edge flag against `area`; an area of
// 0 when it has no pixel there.
measure::Grain measureLabel(const LabelImage& labels, std::uint32_t id, const PixelBox& box,
                            const morpho::AnalysedArea& area);

// The first pixel of the grain in scan order (within its box), where a click or an edit file
// names it; (-1, -1) when the label picture holds none of it.
PixelPoint pixelOfGrain(const LabelImage& labels, const measure::Grain& grain);

} // namespace analysis::edit
