// SPDX-License-Identifier: GPL-3.0-or-later
// The detector of whole grains in real photographs: it works the grain scale out of the picture
// itself and derives every size from it, so nothing needs tuning.
#pragma once

#include <vector>

#include "analysis/chain/GrainDetector.h"

namespace analysis::chain {

// Grain diameters in pixels that override the estimate; 0: worked out from the picture.
struct PhotoHints {
    int grainMinPx = 0;
    int grainMaxPx = 0;
};

// The grain mask of a colour photograph, as GrainDetector::grainMask describes it. With
// `steps`, its intermediate pictures in the order they are made.
GreyImage photoGrainMask(const ImgCouleur& picture, const PhotoHints& hints, std::vector<StageStep>* steps = nullptr);

const GrainDetector& photoDetector();

} // namespace analysis::chain
