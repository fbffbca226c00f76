// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoGaps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "morpho/FrameFree.h"
#include "morpho/GreyPercentile.h"
#include "morpho/MaskComponents.h"
#include "morpho/Otsu.h"

namespace analysis::chain {

namespace {

// Sizes relative to the typical grain width at working resolution.
constexpr double kGapElement = 0.3;  // black top-hat: fills gaps up to this share of a grain
constexpr double kBridgeShare = 0.08; // openings cut bridges thinner than this
constexpr double kHoleArea = 0.12 * 0.12;     // enclosed dark spots below (0.12 width)^2 are texture
// Enclosed dark lines thinner than this share, however long, are a grain's veins and cracks: a
// gap enclosed by the grains around it is as wide as a gap.
constexpr double kVeinWidth = 0.15;

int oddSide(double size) { return std::max(3, static_cast<int>(std::lround(size)) | 1); }

// How much darker each pixel is than the light around it, as a share of that light (255: black
// beside the brightest): a camera's rendering of mid-tones then moves a shaded side and a gap
// alike, where a plain difference grows on bright stones and shrinks in the shade. Half the
// picture's median grey is added to the light, so that the texture of a dark stone, deep as a
// share of its own faint light, does not read as gap.
GreyImage relativeDarkness(const GreyImage& tophat, const GreyImage& grey)
{
    const double offset = morpho::percentileLevel(grey, 0.5) / 2.0;
    GreyImage darkness(static_cast<unsigned>(grey.width), static_cast<unsigned>(grey.height));
    for (std::size_t k = 0; k < grey.pixelCount(); ++k) {
        const double light = grey.data[k] + tophat.data[k]; // the closing
        darkness.data[k] = static_cast<unsigned char>(std::lround(255 * tophat.data[k] / (light + offset + 1)));
    }
    return darkness;
}

// Whether a pixel of component `c` of `all` is set in `opened`.
bool survives(const morpho::MaskComponent& c, const morpho::MaskComponents& all, const GreyImage& opened)
{
    const std::size_t w = static_cast<std::size_t>(opened.width);
    for (std::uint32_t k = 0; k < c.runCount; ++k) {
        const morpho::MaskRun& r = all.runs[c.firstRun + k];
        for (std::uint32_t x = r.begin; x < r.end; ++x)
            if (opened.data[r.y * w + x])
                return true;
    }
    return false;
}

// Dark spots enclosed in a grain (its veins and speckles) are grain: the components of 0 that
// do not touch the border and are smaller than `largest` pixels, or that an opening of side
// `thinSide` (0: none) removes whole, become 255.
void fillHoles(GreyImage& mask, double largest, int thinSide = 0)
{
    GreyImage inverse(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        inverse.data[k] = static_cast<unsigned char>(255 - mask.data[k]);
    const morpho::MaskComponents holes = morpho::findMaskComponents(inverse);
    const GreyImage opened = thinSide > 0 ? morpho::opening(inverse, thinSide) : GreyImage();
    const std::size_t w = static_cast<std::size_t>(mask.width);
    for (const morpho::MaskComponent& c : holes.components) {
        const bool onBorder = c.left == 0 || c.top == 0 || c.right == static_cast<std::uint32_t>(mask.width) ||
                              c.bottom == static_cast<std::uint32_t>(mask.height);
        const bool small = static_cast<double>(c.area) < largest;
        if (onBorder || (!small && (thinSide == 0 || survives(c, holes, opened))))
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

// 255 where the black top-hat of the grey picture, relative to the light around, passes Otsu's
// level: the dark gaps.
GreyImage photoGaps(const GreyImage& grey, double width, std::vector<StageStep>* steps)
{
    const GreyImage tophat = morpho::blackTopHat(grey, oddSide(kGapElement * width));
    keepStep(steps, "tophat", tophat);
    GreyImage gaps = relativeDarkness(tophat, grey);
    keepStep(steps, "darkness", gaps);
    const int level = morpho::otsuLevel(gaps);
    // Ground wider than the element has no top-hat: what is darker than half the level that
    // parts dark from light is shadow or ground whatever its width.
    const int dark = morpho::otsuLevel(grey) / 2;
    for (std::size_t k = 0; k < gaps.pixelCount(); ++k)
        gaps.data[k] = gaps.data[k] > level || grey.data[k] < dark ? 255 : 0;
    return gaps;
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
GreyImage photoGrains(const GreyImage& gaps, double width, bool onMatrix)
{
    GreyImage grains(static_cast<unsigned>(gaps.width), static_cast<unsigned>(gaps.height));
    for (std::size_t k = 0; k < gaps.pixelCount(); ++k)
        grains.data[k] = static_cast<unsigned char>(255 - gaps.data[k]);
    GreyImage opened = morpho::opening(grains, oddSide(kBridgeShare * width));
    fillHoles(opened, kHoleArea * width * width, onMatrix ? 0 : oddSide(kVeinWidth * width));
    return opened;
}


} // namespace analysis::chain
