// SPDX-License-Identifier: GPL-3.0-or-later
// What lies between the grains of a photograph: thin dark gaps (packed gravel, grains touching)
// or a continuous matrix (stones lying in sand or soil). Of the picture's two colour classes,
// dark and light, the ground is the one that encloses the more; it is a matrix unless the gaps'
// detector sees much of it as gaps.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace analysis::chain {

struct GroundModel {
    bool matrix = false;     // false: the gaps are the ground
    std::uint32_t colour = 0; // the matrix's colour
    int level = 0;            // colour distance up to which a pixel is matrix
};

// From the smoothed working picture, its gaps and the typical grain width there. On a matrix,
// its colour is that of the colour class (brightness and hue; the darkest class, shadow, left
// out) most of whose pixels form one connected piece: the commonest colour off the gaps when it
// belongs to that class, else the class's mean. Stones may cover more of the picture than the
// matrix does (a gravel bar seen from above).
GroundModel groundModel(const ImgCouleur& work, const GreyImage& gaps, double width, std::vector<StageStep>* steps);

// 255 where the picture has the matrix's colour.
GreyImage matrixMask(const ImgCouleur& work, const GroundModel& model);

} // namespace analysis::chain
