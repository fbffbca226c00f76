// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoGround.h"

#include <algorithm>

#include "analysis/chain/PhotoGaps.h"
#include "morpho/ColourMode.h"
#include "morpho/MaskComponents.h"
#include "morpho/Otsu.h"

namespace analysis::chain {

namespace {

GreyImage inverse(const GreyImage& mask)
{
    GreyImage out(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        out.data[k] = static_cast<unsigned char>(255 - mask.data[k]);
    return out;
}

bool spans(const morpho::MaskComponent& c, int width, int height)
{
    return (c.left == 0 && c.right == static_cast<std::uint32_t>(width)) ||
           (c.top == 0 && c.bottom == static_cast<std::uint32_t>(height));
}

} // namespace

GroundModel groundModel(const ImgCouleur& work, const GreyImage& gaps, std::vector<StageStep>* steps)
{
    const GreyImage open = inverse(gaps);
    GroundModel model;
    model.colour = morpho::dominantColour(work, open);
    const GreyImage distance = morpho::colourDistance(work, model.colour);
    keepStep(steps, "ground-distance", distance);
    model.level = morpho::otsuLevel(distance);
    GreyImage near = matrixMask(work, model);
    for (std::size_t k = 0; k < near.pixelCount(); ++k)
        if (gaps.data[k])
            near.data[k] = 0;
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
