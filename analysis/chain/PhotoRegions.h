// SPDX-License-Identifier: GPL-3.0-or-later
// The photo detector's cut of the grain mask into one region per grain, at working resolution:
// a watershed from the centres of the distance to the gaps over the colour gradient and the
// inverted distance, so touching grains part along their visible edge; each region grown back
// over the dark rim the gaps took from it; and the regions brought back to full resolution.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace analysis::chain {

struct PhotoRegions {
    int width = 0, height = 0;        // without the ring
    std::vector<std::int32_t> labels; // with a ring of 0 around; > 0 a grain, else nothing
};

// `work` the smoothed picture, `grains` its grain mask, `width` the typical grain width, all at
// working resolution; `onMatrix`: the grains lie in a matrix, not between dark gaps, so they
// have no dark rim to grow back over. Regions below a share of the width squared are left out.
PhotoRegions photoRegions(const ImgCouleur& work, const GreyImage& grains, double width, bool onMatrix,
                          std::vector<StageStep>* steps);

// The frame fullResolutionMask leaves empty along each side.
inline constexpr int kPhotoFrame = 1;

// The full-resolution mask of a working picture reduced by `factor` (>= 1): each pixel takes the
// label of the working pixel its centre falls in (a working pixel covers at least one, so a
// region stays connected); a pixel whose right or lower neighbour has another label is 0, so
// neighbouring grains stay 4-apart. Border cleared over kPhotoFrame.
GreyImage fullResolutionMask(const PhotoRegions& regions, double factor, int width, int height);

} // namespace analysis::chain
