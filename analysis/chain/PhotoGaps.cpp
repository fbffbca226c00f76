// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoGaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "morpho/FrameFree.h"
#include "morpho/MaskComponents.h"
#include "morpho/Otsu.h"

namespace analysis::chain {

namespace {

// Sizes relative to the typical grain width at working resolution.
constexpr double kGapElement = 0.3;  // black top-hat: fills gaps up to this share of a grain
constexpr double kBridgeShare = 0.08; // openings cut bridges thinner than this
constexpr double kHoleArea = 0.12 * 0.12;     // enclosed dark spots below (0.12 width)^2 are texture

int oddSide(double size) { return std::max(3, static_cast<int>(std::lround(size)) | 1); }

// Dark spots enclosed in a grain (its veins and speckles) are grain: the components of 0 that
// do not touch the border and are smaller than `largest` pixels become 255.
void fillHoles(GreyImage& mask, double largest)
{
    GreyImage inverse(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        inverse.data[k] = static_cast<unsigned char>(255 - mask.data[k]);
    const morpho::MaskComponents holes = morpho::findMaskComponents(inverse);
    const std::size_t w = static_cast<std::size_t>(mask.width);
    for (const morpho::MaskComponent& c : holes.components) {
        const bool onBorder = c.left == 0 || c.top == 0 || c.right == static_cast<std::uint32_t>(mask.width) ||
                              c.bottom == static_cast<std::uint32_t>(mask.height);
        if (onBorder || static_cast<double>(c.area) >= largest)
            continue;
        for (std::uint32_t k = 0; k < c.runCount; ++k) {
            const morpho::MaskRun& r = holes.runs[c.firstRun + k];
            std::fill(mask.data + r.y * w + r.begin, mask.data + r.y * w + r.end, 255);
        }
    }
}

} // namespace

void keepStep(std::vector<StageStep>* steps, const char* name, const GreyImage& picture)
{
    if (steps)
        steps->push_back({name, picture});
}

// 255 where the black top-hat of the grey picture passes Otsu's level: the dark gaps.
GreyImage photoGaps(const GreyImage& grey, double width, std::vector<StageStep>* steps)
{
    GreyImage tophat = morpho::blackTopHat(grey, oddSide(kGapElement * width));
    keepStep(steps, "tophat", tophat);
    const int level = morpho::otsuLevel(tophat);
    // Ground wider than the element has no top-hat: what is darker than half the level that
    // parts dark from light is shadow or ground whatever its width.
    const int dark = morpho::otsuLevel(grey) / 2;
    for (std::size_t k = 0; k < tophat.pixelCount(); ++k)
        tophat.data[k] = tophat.data[k] > level || grey.data[k] < dark ? 255 : 0;
    return tophat;
}

GreyImage notGaps(const GreyImage& gaps, double width)
{
    GreyImage open(static_cast<unsigned>(gaps.width), static_cast<unsigned>(gaps.height));
    for (std::size_t k = 0; k < gaps.pixelCount(); ++k)
        open.data[k] = static_cast<unsigned char>(255 - gaps.data[k]);
    fillHoles(open, kHoleArea * width * width);
    return open;
}

// Not gap, with the bridges thinner than a share of the width opened away.
GreyImage photoGrains(const GreyImage& gaps, double width)
{
    GreyImage grains(static_cast<unsigned>(gaps.width), static_cast<unsigned>(gaps.height));
    for (std::size_t k = 0; k < gaps.pixelCount(); ++k)
        grains.data[k] = static_cast<unsigned char>(255 - gaps.data[k]);
    GreyImage opened = morpho::opening(grains, oddSide(kBridgeShare * width));
    fillHoles(opened, kHoleArea * width * width);
    return opened;
}


} // namespace analysis::chain
