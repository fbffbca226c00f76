// SPDX-License-Identifier: GPL-3.0-or-later
// What lies between the grains of a photograph: thin dark gaps (packed gravel, grains touching)
// or a continuous matrix (stones lying in sand or soil). The matrix shows as one colour that,
// forms a single connected area spanning the picture from edge to edge; grains of one colour
// do not, the dark gaps between them are far from their colour.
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

// From the smoothed working picture, its gaps and the typical grain width there: the ground's
// colour is the commonest off the gaps (their specks enclosed in the ground count as ground).
// On a matrix, where stones may cover more of the picture than the matrix (a gravel bar seen
// from above), the colour is that of the colour class (brightness and hue, the darkest class,
// shadow, left out) most of whose pixels form one connected piece, unless the commonest colour
// belongs to that class already.
GroundModel groundModel(const ImgCouleur& work, const GreyImage& gaps, double width, std::vector<StageStep>* steps);

// 255 where the picture has the matrix's colour.
GreyImage matrixMask(const ImgCouleur& work, const GroundModel& model);

} // namespace analysis::chain
