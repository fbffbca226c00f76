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

constexpr int kColourClasses = 3; // matrix, stones, shadow

GreyImage classMask(const morpho::ColourClusters& clusters, std::size_t c)
{
    GreyImage mask(static_cast<unsigned>(clusters.classes.width), static_cast<unsigned>(clusters.classes.height), 0);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        mask.data[k] = clusters.classes.data[k] == c ? 255 : 0;
    return mask;
}

// The area a mask encloses: its holes, the parts of the rest that do not reach the border.
std::uint64_t enclosedArea(const GreyImage& mask)
{
    GreyImage rest(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        rest.data[k] = static_cast<unsigned char>(255 - mask.data[k]);
    std::uint64_t enclosed = 0;
    for (const morpho::MaskComponent& c : morpho::findMaskComponents(rest).components)
        if (c.left > 0 && c.top > 0 && c.right < static_cast<std::uint32_t>(mask.width) &&
            c.bottom < static_cast<std::uint32_t>(mask.height))
            enclosed += c.area;
    return enclosed;
}

// The ground is the one of two colour classes, dark and light, that encloses the more: the gaps
// around packed stones, the sand around stones lying in it, whatever the light or its colour.
// A light ground is a matrix; a dark one too unless the gaps' detector takes a third of it or
// more as gaps: then it is as dark and thin as the gaps are, one with them. (A speckled light
// sand may look half gaps to the detector.)
bool groundIsMatrix(const morpho::ColourClusters& darkAndLight, const GreyImage& gaps)
{
    std::size_t ground = 0;
    std::uint64_t most = 0;
    for (std::size_t c = 0; c < darkAndLight.colours.size(); ++c) {
        const std::uint64_t enclosed = enclosedArea(classMask(darkAndLight, c));
        if (enclosed > most) {
            most = enclosed;
            ground = c;
        }
    }
    if (most == 0)
        return false; // nothing encloses anything: no grains lie in a ground
    if (ground + 1 == darkAndLight.colours.size() && ground > 0)
        return true;
    std::uint64_t pixels = 0, inGaps = 0;
    for (std::size_t k = 0; k < gaps.pixelCount(); ++k)
        if (darkAndLight.classes.data[k] == ground) {
            ++pixels;
            inGaps += gaps.data[k] != 0;
        }
    return inGaps * 3 < pixels;
}

// Of the colour classes but the darkest (shadow, gaps), the one that is most of a piece: the
// matrix is continuous, while stones, even packed, part into many. `commonest` when it is of that
// class.
std::uint32_t continuousColour(const morpho::ColourClusters& clusters, std::uint32_t commonest)
{
    if (clusters.colours.empty())
        return commonest;
    std::size_t best = clusters.colours.size() - 1;
    double bestShare = -1;
    for (std::size_t c = 1; c < clusters.colours.size(); ++c) {
        const GreyImage mask = classMask(clusters, c);
        std::uint64_t total = 0, largest = 0;
        for (const morpho::MaskComponent& part : morpho::findMaskComponents(mask).components) {
            total += part.area;
            largest = std::max(largest, part.area);
        }
        const double share = total ? static_cast<double>(largest) / static_cast<double>(total) : 0;
        if (share > bestShare) {
            bestShare = share;
            best = c;
        }
    }
    return clusters.classOf(commonest) == best ? commonest : clusters.colours[best];
}

void keepClasses(std::vector<StageStep>* steps, const char* name, const morpho::ColourClusters& clusters)
{
    if (!steps)
        return;
    GreyImage shown = clusters.classes;
    const std::size_t top = std::max<std::size_t>(1, clusters.colours.size() - 1);
    for (std::size_t k = 0; k < shown.pixelCount(); ++k)
        shown.data[k] = static_cast<unsigned char>(shown.data[k] * 255 / top);
    keepStep(steps, name, shown);
}

} // namespace

GroundModel groundModel(const ImgCouleur& work, const GreyImage& gaps, double width, std::vector<StageStep>* steps)
{
    GroundModel model;
    const morpho::ColourClusters darkAndLight = morpho::clusterColours(work, 2);
    keepClasses(steps, "ground-classes", darkAndLight);
    model.matrix = groundIsMatrix(darkAndLight, gaps);
    if (!model.matrix)
        return model;
    // The commonest colour is the stones' where they cover more than the matrix does.
    const morpho::ColourClusters classes = morpho::clusterColours(work, kColourClasses);
    keepClasses(steps, "colour-classes", classes);
    model.colour = continuousColour(classes, morpho::dominantColour(work, notGaps(gaps, width)));
    const GreyImage distance = morpho::colourDistance(work, model.colour);
    keepStep(steps, "ground-distance", distance);
    model.level = morpho::otsuLevel(distance);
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
