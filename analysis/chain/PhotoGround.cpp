// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoGround.h"

#include <algorithm>

#include "analysis/chain/PhotoGaps.h"
#include "morpho/ColourMode.h"
#include "morpho/MaskComponents.h"
#include "morpho/Otsu.h"

namespace analysis::chain {

namespace {

bool spans(const morpho::MaskComponent& c, int width, int height)
{
    return (c.left == 0 && c.right == static_cast<std::uint32_t>(width)) ||
           (c.top == 0 && c.bottom == static_cast<std::uint32_t>(height));
}

} // namespace

GroundModel groundModel(const ImgCouleur& work, const GreyImage& gaps, double width, std::vector<StageStep>* steps)
{
    const GreyImage open = notGaps(gaps, width);
    GroundModel model;
    model.colour = morpho::dominantColour(work, open);
    const GreyImage distance = morpho::colourDistance(work, model.colour);
    keepStep(steps, "ground-distance", distance);
    model.level = morpho::otsuLevel(distance);
    // Not cut by the gaps: on coarse sand the top-hat's specks join into a net that would
    // break the matrix up, while the gaps of packed gravel are far from the grains' colour anyway.
    const GreyImage near = matrixMask(work, model);
    keepStep(steps, "ground-near", near);
    const morpho::MaskComponents parts = morpho::findMaskComponents(near);
    std::uint64_t largest = 0; // the matrix is the largest area of its colour
    bool spanning = false;
    for (const morpho::MaskComponent& c : parts.components)
        if (c.area > largest) {
            largest = c.area;
            spanning = spans(c, work.width, work.height);
        }
    model.matrix = spanning;
    return model;
}

GreyImage matrixMask(const ImgCouleur& work, const GroundModel& model)
{
    GreyImage mask = morpho::colourDistance(work, model.colour);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        mask.data[k] = mask.data[k] <= model.level ? 255 : 0;
    return mask;
}

} // namespace analysis::chain
