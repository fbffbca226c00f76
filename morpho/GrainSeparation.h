// SPDX-License-Identifier: GPL-3.0-or-later
// Separation of touching grains in a detection mask: each 4-connected region of 255 pixels is
// cut along its necks by a watershed of its distance map from the grain centres (see
// morpho/Watershed.h); the cuts are 0 pixels, so the labelling that follows finds one region
// per grain. A region with a single centre is left exactly as it is, and nothing is ever added
// to the mask.
#pragma once

#include "image/Image.h"
#include "morpho/Watershed.h"

namespace morpho {

struct SplitOptions {
    // A distance maximum starts a grain of its own when its dynamic (the h of the h-maxima
    // suppression) reaches minDynamic pixels, or relativeDynamic times its distance when that
    // is more: two overlapping discs of radius r with a neck of half-width n are cut when r - n
    // reaches it. 0.75 pixel cuts grains from 3 pixels' radius leaning on another; 0.16 of the
    // peak keeps the ripple of a digital outline (about 1 pixel on the ridge of elongated grains
    // and rings) from cutting single grains. Chosen with tools/accuracy.sh: where a third of the
    // grains touch, the chain's count and D50 of the b-axis stay within 10% of the truth.
    double minDynamic = 0.75;
    double relativeDynamic = 0.16;
};

MarkerRule markerRule(const SplitOptions& options);

// In place on a 0/255 mask (other levels count as background and are left as they are).
void separateTouchingGrains(GreyImage& mask, const SplitOptions& options = {});

} // namespace morpho
