// SPDX-License-Identifier: GPL-3.0-or-later
// Where the grains of a photograph lie, at working resolution: the dark gaps between them and
// what is left once bridges and specks are cleared. Sizes are shares of the typical grain width.
#pragma once

#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "image/Image.h"

namespace analysis::chain {

// 255 on the gaps: the dark structures narrower than a share of the grain width that stand out
// by Otsu's level of the black top-hat, and what is darker than half the picture's Otsu level.
GreyImage photoGaps(const GreyImage& grey, double width, std::vector<StageStep>* steps);

// 255 off the gaps, the enclosed dark specks (texture) counted as off too.
GreyImage notGaps(const GreyImage& gaps, double width);

// 255 on the grains: not gap, the bridges thinner than a share of the width opened away, the
// dark specks enclosed in a grain filled, and between packed stones (not `onMatrix`) its thin
// enclosed veins too: on a matrix a thin line of it enclosed by stones parts two of them.
GreyImage photoGrains(const GreyImage& gaps, double width, bool onMatrix);

void keepStep(std::vector<StageStep>* steps, const char* name, const GreyImage& picture);

} // namespace analysis::chain
