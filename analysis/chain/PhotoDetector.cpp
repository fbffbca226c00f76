// SPDX-License-Identifier: GPL-3.0-or-later
// The photo detector: the typical grain width from the picture's granulometry sets every size.
// The picture is reduced so that a typical grain spans about kWorkWidth pixels; there, the dark
// gaps between grains are found by a black top-hat a little wider than a gap and Otsu's
// threshold; grain centres are the maxima of the distance to the gaps that stand out by a
// share of the grain width; a watershed from them over the colour gradient and the inverted
// distance cuts touching grains along their visible edge. The regions are brought back to full
// resolution with a line of 0 between neighbours.
#include "analysis/chain/PhotoDetector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "analysis/chain/PhotoScale.h"
#include "morpho/ColourGradient.h"
#include "morpho/Downsample.h"
#include "morpho/FrameFree.h"
#include "morpho/MaskComponents.h"
#include "morpho/Watershed.h"

namespace analysis::chain {

namespace {

// Pixels across a typical grain where the segmentation runs: enough for smooth outlines and
// for grains a quarter as wide to keep a few pixels.
constexpr double kWorkWidth = 40;
// Sizes relative to the typical grain width at working resolution.
constexpr double kGapElement = 0.3;  // black top-hat: fills gaps up to this share of a grain
constexpr double kBridgeShare = 0.08; // openings cut bridges thinner than this
constexpr double kMarkerDynamic = 0.04; // a centre stands this far above the saddle to the next
constexpr double kMarkerRelative = 0.16;
constexpr double kSmallestArea = 0.08 * 0.08; // regions below (0.08 width)^2 are noise
constexpr double kTextureRadius = 0.03; // smoothing: texture finer than this share goes
constexpr double kHoleArea = 0.12 * 0.12;     // enclosed dark spots below (0.12 width)^2 are texture

void keep(std::vector<StageStep>* steps, const char* name, const GreyImage& picture)
{
    if (steps)
        steps->push_back({name, picture});
}

int oddSide(double size) { return std::max(3, static_cast<int>(std::lround(size)) | 1); }

// Otsu's threshold of the levels above 0 (the pixels with no top-hat at all are grain).
int otsuLevel(const GreyImage& image)
{
    std::array<double, 256> counts{};
    for (std::size_t k = 0; k < image.pixelCount(); ++k)
        counts[image.data[k]] += 1;
    double total = 0, sum = 0;
    for (int v = 0; v < 256; ++v) {
        total += counts[static_cast<std::size_t>(v)];
        sum += v * counts[static_cast<std::size_t>(v)];
    }
    double below = 0, belowSum = 0, best = -1;
    int level = 0;
    for (int v = 0; v < 255; ++v) {
        below += counts[static_cast<std::size_t>(v)];
        belowSum += v * counts[static_cast<std::size_t>(v)];
        const double above = total - below;
        if (below == 0 || above == 0)
            continue;
        const double m0 = belowSum / below, m1 = (sum - belowSum) / above;
        const double between = below * above * (m0 - m1) * (m0 - m1);
        if (between > best) {
            best = between;
            level = v;
        }
    }
    return level;
}

// 255 where the black top-hat of the grey picture passes Otsu's level: the dark gaps.
GreyImage gapsOf(const GreyImage& grey, double width, std::vector<StageStep>* steps)
{
    GreyImage tophat = morpho::blackTopHat(grey, oddSide(kGapElement * width));
    keep(steps, "tophat", tophat);
    const int level = otsuLevel(tophat);
    // Ground wider than the element has no top-hat: what is darker than half the level that
    // parts dark from light is shadow or ground whatever its width.
    const int dark = otsuLevel(grey) / 2;
    for (std::size_t k = 0; k < tophat.pixelCount(); ++k)
        tophat.data[k] = tophat.data[k] > level || grey.data[k] < dark ? 255 : 0;
    return tophat;
}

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

// Not gap, with the bridges thinner than a share of the width opened away.
GreyImage grainsBetween(const GreyImage& gaps, double width)
{
    GreyImage grains(static_cast<unsigned>(gaps.width), static_cast<unsigned>(gaps.height));
    for (std::size_t k = 0; k < gaps.pixelCount(); ++k)
        grains.data[k] = static_cast<unsigned char>(255 - gaps.data[k]);
    GreyImage opened = morpho::opening(grains, oddSide(kBridgeShare * width));
    fillHoles(opened, kHoleArea * width * width);
    return opened;
}

// A copy inside a ring of zeros, as the watershed steps want.
template <typename T, typename S>
std::vector<T> paddedCopy(const Image<S>& image)
{
    const std::size_t w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    std::vector<T> out((w + 2) * (h + 2), T{});
    for (std::size_t y = 0; y < h; ++y)
        std::copy(image.data + y * w, image.data + (y + 1) * w, out.begin() + static_cast<std::ptrdiff_t>((y + 1) * (w + 2) + 1));
    return out;
}

// The level of the gradient that counts as a full edge: a high percentile of the grains'
// gradient, so the cost does not depend on the picture's contrast.
int edgeLevel(const GreyImage& gradient, const GreyImage& grains)
{
    std::array<std::size_t, 256> counts{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < gradient.pixelCount(); ++k)
        if (grains.data[k]) {
            ++counts[gradient.data[k]];
            ++n;
        }
    std::size_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += counts[static_cast<std::size_t>(v)];
        if (seen >= n * 9 / 10)
            return std::max(1, v);
    }
    return 255;
}

// Flooding levels (highest first, 0 off the grains): high inside grains far from the gaps and
// away from edges, low on edges and near gaps.
std::vector<std::uint16_t> floodLevels(const std::vector<std::uint16_t>& distance, const GreyImage& gradient,
                                       const GreyImage& grains, double width, std::vector<StageStep>* steps)
{
    const std::size_t w = static_cast<std::size_t>(gradient.width), h = static_cast<std::size_t>(gradient.height);
    const int edge = edgeLevel(gradient, grains);
    const double fullDepth = width / 2 * morpho::kLevelsPerPixel; // a grain's centre
    std::vector<std::uint16_t> levels(distance.size(), 0);
    GreyImage cost(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t p = (y + 1) * (w + 2) + x + 1;
            if (distance[p] == 0)
                continue;
            const int g = std::min(255, gradient.data[y * w + x] * 255 / edge);
            const int inside = static_cast<int>(std::min(1.0, distance[p] / fullDepth) * 255);
            const int c = (g + (255 - inside)) / 2;
            cost.data[y * w + x] = static_cast<unsigned char>(c);
            levels[p] = static_cast<std::uint16_t>(256 - c);
        }
    keep(steps, "cost", cost);
    return levels;
}

struct Regions {
    int width = 0, height = 0; // without the ring
    std::vector<std::int32_t> labels; // padded; > 0 a grain, else nothing
};

Regions segment(const ImgCouleur& work, const GreyImage& grains, double width, std::vector<StageStep>* steps)
{
    const int w = grains.width, h = grains.height;
    const std::vector<unsigned char> mask = paddedCopy<unsigned char>(grains);
    std::vector<std::uint16_t> distance(mask.size());
    morpho::distanceLevelMap(mask.data(), w + 2, h + 2, distance.data());
    morpho::WatershedScratch scratch;
    const morpho::MarkerRule rule{kMarkerDynamic * width, kMarkerRelative};
    morpho::findMarkers(distance.data(), w + 2, h + 2, rule, 1, scratch);
    const GreyImage gradient = morpho::colourGradient(work);
    keep(steps, "gradient", gradient);
    const std::vector<std::uint16_t> levels = floodLevels(distance, gradient, grains, width, steps);
    Regions r{w, h, std::vector<std::int32_t>(mask.size())};
    morpho::floodFromMarkers(levels.data(), w + 2, h + 2, r.labels.data(), 256, scratch);
    return r;
}

// Labels of regions smaller than the smallest area set to 0.
void dropSmall(Regions& r, double width)
{
    std::vector<std::int64_t> areas;
    for (const std::int32_t l : r.labels)
        if (l > 0) {
            if (areas.size() <= static_cast<std::size_t>(l))
                areas.resize(static_cast<std::size_t>(l) + 1);
            ++areas[static_cast<std::size_t>(l)];
        }
    const double least = kSmallestArea * width * width;
    for (std::int32_t& l : r.labels)
        if (l > 0 && static_cast<double>(areas[static_cast<std::size_t>(l)]) < least)
            l = 0;
}

// The full-resolution mask: each pixel takes its working pixel's label; a pixel whose right or
// lower neighbour has another label is 0, so neighbouring grains stay 4-apart.
GreyImage fullMask(const Regions& r, int factor, int width, int height)
{
    GreyImage mask(static_cast<unsigned>(width), static_cast<unsigned>(height), 0);
    const std::size_t pw = static_cast<std::size_t>(r.width) + 2;
    auto label = [&](int x, int y) {
        const int wx = std::min(x / factor, r.width - 1), wy = std::min(y / factor, r.height - 1);
        return r.labels[static_cast<std::size_t>(wy + 1) * pw + static_cast<std::size_t>(wx) + 1];
    };
    for (int y = 0; y + 1 < height; ++y)
        for (int x = 0; x + 1 < width; ++x) {
            const std::int32_t l = label(x, y);
            if (l <= 0)
                continue;
            const std::int32_t right = label(x + 1, y), down = label(x, y + 1);
            if ((right > 0 && right != l) || (down > 0 && down != l))
                continue;
            mask.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = 255;
        }
    mask.traceBordure(2);
    return mask;
}

} // namespace

GreyImage photoGrainMask(const ImgCouleur& picture, const PhotoHints& hints, std::vector<StageStep>* steps)
{
    if (picture.pixelCount() == 0)
        return GreyImage(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
    const double grainWidth = typicalGrainWidth(picture, hints);
    const int factor = std::max(1, static_cast<int>(grainWidth / kWorkWidth));
    const double width = grainWidth / factor;
    const ImgCouleur work =
        morpho::boxMean(morpho::downsample(picture, factor), static_cast<int>(std::lround(kTextureRadius * width)));
    const GreyImage grey = morpho::greyOf(work);
    keep(steps, "grey", grey);
    const GreyImage gaps = gapsOf(grey, width, steps);
    keep(steps, "gaps", gaps);
    const GreyImage grains = grainsBetween(gaps, width);
    keep(steps, "grains", grains);
    Regions regions = segment(work, grains, width, steps);
    dropSmall(regions, width);
    return fullMask(regions, factor, picture.width, picture.height);
}

namespace {

class PhotoDetector final : public GrainDetector {
public:
    bool usesColour() const override { return true; }
    const GreyImage& grainMask(const DetectorInput& input, Stages* stages, RunBuffers& buffers,
                               int& threshold) const override
    {
        threshold = 0;
        GreyImage& mask = buffers->stretched;
        std::vector<StageStep>* steps = stages ? &stages->steps : nullptr;
        const ImgCouleur empty;
        mask = photoGrainMask(input.colour ? *input.colour : empty,
                              PhotoHints{input.params.grainMinPx, input.params.grainMaxPx}, steps);
        if (stages)
            stages->mask = mask;
        return mask;
    }
};

} // namespace

const GrainDetector& photoDetector()
{
    static const PhotoDetector detector;
    return detector;
}

} // namespace analysis::chain
