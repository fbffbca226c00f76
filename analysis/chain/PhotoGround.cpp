// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoGround.h"

#include <algorithm>

#include "analysis/chain/PhotoGaps.h"
#include "morpho/ColourClusters.h"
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

constexpr int kColourClasses = 3; // matrix, stones, shadow

// Of the colour classes but the darkest (shadow, gaps), the one that is most of a piece: the
// matrix is continuous, while stones, even packed, part into many. `commonest` when it is of that
// class.
std::uint32_t continuousColour(const ImgCouleur& work, std::uint32_t commonest, std::vector<StageStep>* steps)
{
    const morpho::ColourClusters clusters = morpho::clusterColours(work, kColourClasses);
    if (steps) {
        GreyImage shown = clusters.classes;
        for (std::size_t k = 0; k < shown.pixelCount(); ++k)
            shown.data[k] = static_cast<unsigned char>(shown.data[k] * 255 / std::max<std::size_t>(1, clusters.colours.size() - 1));
        keepStep(steps, "colour-classes", shown);
    }
    if (clusters.colours.empty())
        return commonest;
    std::size_t best = clusters.colours.size() - 1;
    double bestShare = -1;
    for (std::size_t c = 1; c < clusters.colours.size(); ++c) {
        GreyImage mask(static_cast<unsigned>(work.width), static_cast<unsigned>(work.height), 0);
        std::uint64_t total = 0;
        for (std::size_t k = 0; k < mask.pixelCount(); ++k)
            if (clusters.classes.data[k] == c) {
                mask.data[k] = 255;
                ++total;
            }
        std::uint64_t largest = 0;
        for (const morpho::MaskComponent& part : morpho::findMaskComponents(mask).components)
            largest = std::max(largest, part.area);
        const double share = total ? static_cast<double>(largest) / static_cast<double>(total) : 0;
        if (share > bestShare) {
            bestShare = share;
            best = c;
        }
    }
    return clusters.classOf(commonest) == best ? commonest : clusters.colours[best];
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
    if (!model.matrix)
        return model;
    // The commonest colour is the stones' where they cover more than the matrix does.
    const std::uint32_t continuous = continuousColour(work, model.colour, steps);
    if (continuous != model.colour) {
        model.colour = continuous;
        const GreyImage again = morpho::colourDistance(work, model.colour);
        keepStep(steps, "matrix-distance", again);
        model.level = morpho::otsuLevel(again);
    }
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
