// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/chain/PhotoGaps.h"
#include "morpho/ColourGradient.h"
#include "morpho/Downsample.h"
#include "morpho/FrameFree.h"
#include "morpho/PaddedRaster.h"
#include "morpho/RegionGrowth.h"
#include "morpho/Watershed.h"

namespace analysis::chain {

namespace {

// Sizes relative to the typical grain width at working resolution.
constexpr double kMarkerDynamic = 0.04; // a centre stands this far above the saddle to the next
constexpr double kMarkerRelative = 0.16;
// The dark rim of a grain that the gaps' threshold and the smoothing take: the regions grow back
// over this share of the width into the gaps. A matrix's colour ends at the stone's edge: no rim.
constexpr double kRimShare = 0.05;
constexpr double kSmallestArea = 0.08 * 0.08; // regions below (0.08 width)^2 are noise
// Between packed stones, a region below (0.15 width)^2 whose mean grey is under half the
// regions' median is a patch of shadow in a gap, not a stone: a stone in the shade keeps more
// of its light. On a matrix the ground is no shadow: a small dark region there is a stone.
constexpr double kSpeckArea = 0.15 * 0.15;
constexpr double kSpeckTone = 0.5;
// A basin of the flooding cost this deep (a quarter of its range) and at least (0.3 width)^2
// large that holds no centre is a grain of its own.
constexpr int kBasinDepth = 64;
constexpr double kBasinArea = 0.3 * 0.3;
// The basins are read on the picture smoothed once more over this share of the width (the
// texture's), so that the texture inside a stone rings no basin and an edge between stones does.
constexpr double kBasinSmoothing = 0.03;

// A thin dark line between touching stones is an edge whose middle the colour gradient misses
// (it is high on either side of the line only): the black top-hat at this share of the width
// finds such lines, and the flooding cost takes the larger of the two.
constexpr double kValleyWidth = 0.1;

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

// The gradient, or where larger the thin dark lines' depth, scaled so that a full edge of each
// (edgeLevel) is the same level.
GreyImage withValleys(const GreyImage& gradient, const GreyImage& grey, const GreyImage& grains, double width,
                      std::vector<StageStep>* steps)
{
    const int side = std::max(3, static_cast<int>(std::lround(kValleyWidth * width)) | 1);
    const GreyImage valleys = morpho::blackTopHat(grey, side);
    keepStep(steps, "valleys", valleys);
    const int gradientEdge = edgeLevel(gradient, grains), valleyEdge = edgeLevel(valleys, grains);
    GreyImage edges = gradient;
    for (std::size_t k = 0; k < edges.pixelCount(); ++k) {
        const int v = std::min(255, valleys.data[k] * gradientEdge / valleyEdge);
        edges.data[k] = static_cast<unsigned char>(std::max<int>(gradient.data[k], v));
    }
    return edges;
}

// Flooding levels (highest first, 0 off the grains): high inside grains far from the gaps and
// away from edges, low on edges and near gaps.
std::vector<std::uint16_t> floodLevels(const std::vector<std::uint16_t>& distance, const GreyImage& gradient,
                                       const GreyImage& grains, double width, std::vector<unsigned char>& cost)
{
    const std::size_t w = static_cast<std::size_t>(gradient.width), h = static_cast<std::size_t>(gradient.height);
    const int edge = edgeLevel(gradient, grains);
    const double fullDepth = width / 2 * morpho::kLevelsPerPixel; // a grain's centre
    std::vector<std::uint16_t> levels(distance.size(), 0);
    cost.assign(distance.size(), 0);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::size_t p = (y + 1) * (w + 2) + x + 1;
            if (distance[p] == 0)
                continue;
            const int g = std::min(255, gradient.data[y * w + x] * 255 / edge);
            const int inside = static_cast<int>(std::min(1.0, distance[p] / fullDepth) * 255);
            const int c = (g + (255 - inside)) / 2;
            cost[p] = static_cast<unsigned char>(c);
            levels[p] = static_cast<std::uint16_t>(256 - c);
        }
    return levels;
}

// The basins that a flood from markers gave `labels` (1..count): each one's area and whether it
// holds one of the pixels of `centres`.
struct Basins {
    std::vector<std::int64_t> area;
    std::vector<char> holdsCentre;
};

Basins basinsOf(const std::vector<std::int32_t>& labels, std::size_t count, const std::vector<char>& centres)
{
    Basins b{std::vector<std::int64_t>(count + 1, 0), std::vector<char>(count + 1, 0)};
    for (std::size_t p = 0; p < labels.size(); ++p)
        if (labels[p] > 0) {
            ++b.area[static_cast<std::size_t>(labels[p])];
            b.holdsCentre[static_cast<std::size_t>(labels[p])] |= centres[p];
        }
    return b;
}

// Touching grains with no gap between them leave one centre of the distance for both; the cost
// still shows the smaller as a basin of its own, its inside low and its edge high around it.
// Each deep and large basin of the cost that holds no centre gets its basin's marker, appended
// to the centres of `scratch`; `labels` is working space. Returns how many centres come first.
std::size_t addBasinMarkers(const std::vector<std::uint16_t>& levels, int w, int h, double width,
                            std::vector<std::int32_t>& labels, morpho::WatershedScratch& scratch)
{
    const std::vector<std::uint32_t> centres = scratch.markers, centreEnds = scratch.markerEnds;
    std::fill(labels.begin(), labels.end(), 0);
    morpho::writeMarkers(scratch, labels.data());
    std::vector<char> isCentre(labels.size());
    for (std::size_t p = 0; p < labels.size(); ++p)
        isCentre[p] = labels[p] > 0;
    const morpho::MarkerRule basinRule{static_cast<double>(kBasinDepth) / morpho::kLevelsPerPixel, 0};
    morpho::findMarkers(levels.data(), w + 2, h + 2, basinRule, 1, scratch);
    const std::vector<std::uint32_t> basinPixels = scratch.markers, basinEnds = scratch.markerEnds;
    morpho::floodFromMarkers(levels.data(), w + 2, h + 2, labels.data(), 256, scratch);
    const Basins basins = basinsOf(labels, basinEnds.size(), isCentre);
    scratch.markers = centres;
    scratch.markerEnds = centreEnds;
    const double least = kBasinArea * width * width;
    for (std::size_t b = 0; b < basinEnds.size(); ++b) {
        if (basins.holdsCentre[b + 1] || static_cast<double>(basins.area[b + 1]) < least)
            continue;
        scratch.markers.insert(scratch.markers.end(), basinPixels.begin() + (b ? basinEnds[b - 1] : 0),
                               basinPixels.begin() + basinEnds[b]);
        scratch.markerEnds.push_back(static_cast<std::uint32_t>(scratch.markers.size()));
    }
    return centreEnds.size();
}

// The markers, for inspection: 255 on the distance's centres, 128 on the basins' markers.
GreyImage markerPicture(const morpho::WatershedScratch& scratch, std::size_t centres, int w, int h)
{
    GreyImage picture(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    const std::size_t pw = static_cast<std::size_t>(w) + 2;
    std::size_t k = 0;
    for (std::size_t m = 0; m < scratch.markerEnds.size(); ++m)
        for (; k < scratch.markerEnds[m]; ++k) {
            const std::size_t p = scratch.markers[k], y = p / pw - 1, x = p % pw - 1;
            picture.data[y * static_cast<std::size_t>(w) + x] = m < centres ? 255 : 128;
        }
    return picture;
}

// The watershed's regions of `work` (`grey` its grey), and the cost of each pixel (with the ring)
// in `cost`.
PhotoRegions segment(const ImgCouleur& work, const GreyImage& grey, const GreyImage& grains, double width,
                     std::vector<unsigned char>& cost, std::vector<StageStep>* steps)
{
    const int w = grains.width, h = grains.height;
    const std::vector<unsigned char> mask = morpho::padded(grains);
    std::vector<std::uint16_t> distance(mask.size());
    morpho::distanceLevelMap(mask.data(), w + 2, h + 2, distance.data());
    morpho::WatershedScratch scratch;
    const morpho::MarkerRule rule{kMarkerDynamic * width, kMarkerRelative};
    morpho::findMarkers(distance.data(), w + 2, h + 2, rule, 1, scratch);
    const GreyImage gradient = morpho::colourGradient(work);
    keepStep(steps, "gradient", gradient);
    const std::vector<std::uint16_t> levels =
        floodLevels(distance, withValleys(gradient, grey, grains, width, steps), grains, width, cost);
    keepStep(steps, "cost", morpho::unpadded(cost, w, h));
    PhotoRegions r{w, h, std::vector<std::int32_t>(mask.size())};
    std::vector<unsigned char> basinCost;
    const int smoothing = static_cast<int>(std::lround(kBasinSmoothing * width));
    const std::vector<std::uint16_t> basinLevels =
        floodLevels(distance, morpho::colourGradient(morpho::boxMean(work, smoothing)), grains, width, basinCost);
    const std::size_t centres = addBasinMarkers(basinLevels, w, h, width, r.labels, scratch);
    if (steps)
        keepStep(steps, "markers", markerPicture(scratch, centres, w, h));
    morpho::floodFromMarkers(levels.data(), w + 2, h + 2, r.labels.data(), 256, scratch);
    return r;
}

// Labels of regions smaller than the smallest area set to 0.
void dropSmall(PhotoRegions& r, double width)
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

// Each region's area and sum of grey, and the median grey over all regions.
struct RegionTones {
    std::vector<std::int64_t> area, sum;
    int median = 0;
};

RegionTones regionTones(const PhotoRegions& r, const GreyImage& grey)
{
    RegionTones t;
    std::array<std::size_t, 256> counts{};
    std::size_t n = 0;
    const std::size_t w = static_cast<std::size_t>(r.width), pw = w + 2;
    for (std::size_t y = 0; y < static_cast<std::size_t>(r.height); ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::int32_t l = r.labels[(y + 1) * pw + x + 1];
            if (l <= 0)
                continue;
            const std::size_t k = static_cast<std::size_t>(l);
            if (t.area.size() <= k) {
                t.area.resize(k + 1);
                t.sum.resize(k + 1);
            }
            const unsigned char v = grey.data[y * w + x];
            ++t.area[k];
            t.sum[k] += v;
            ++counts[v];
            ++n;
        }
    for (std::size_t seen = 0; t.median < 255; ++t.median) {
        seen += counts[static_cast<std::size_t>(t.median)];
        if (2 * seen >= n)
            break;
    }
    return t;
}

// Labels of small regions darker than a share of the regions' median grey set to 0.
void dropShadowSpecks(PhotoRegions& r, const GreyImage& grey, double width)
{
    const RegionTones t = regionTones(r, grey);
    const double least = kSpeckArea * width * width, darkest = kSpeckTone * t.median;
    for (std::int32_t& l : r.labels) {
        if (l <= 0)
            continue;
        const std::size_t k = static_cast<std::size_t>(l);
        const double area = static_cast<double>(t.area[k]);
        if (area < least && static_cast<double>(t.sum[k]) < darkest * area)
            l = 0;
    }
}

// 255 on the regions, for inspection.
GreyImage regionMask(const PhotoRegions& r)
{
    GreyImage mask(static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), 0);
    const std::size_t pw = static_cast<std::size_t>(r.width) + 2;
    for (std::size_t y = 0; y < static_cast<std::size_t>(r.height); ++y)
        for (std::size_t x = 0; x < static_cast<std::size_t>(r.width); ++x)
            if (r.labels[(y + 1) * pw + x + 1] > 0)
                mask.data[y * static_cast<std::size_t>(r.width) + x] = 255;
    return mask;
}

} // namespace

PhotoRegions photoRegions(const ImgCouleur& work, const GreyImage& grains, double width, bool onMatrix,
                          std::vector<StageStep>* steps)
{
    std::vector<unsigned char> cost;
    const GreyImage grey = morpho::greyOf(work);
    PhotoRegions r = segment(work, grey, grains, width, cost, steps);
    if (!onMatrix) {
        dropShadowSpecks(r, grey, width);
        morpho::growRegions(r.labels, r.width + 2, r.height + 2, static_cast<int>(std::lround(kRimShare * width)));
    }
    keepStep(steps, "grown", regionMask(r));
    dropSmall(r, width);
    return r;
}

namespace {

// The working pixel of each full-resolution pixel along one axis: the one its centre falls in.
std::vector<int> workingIndex(int size, int workSize, double factor)
{
    std::vector<int> index(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        index[static_cast<std::size_t>(i)] = std::min(static_cast<int>((i + 0.5) / factor), workSize - 1);
    return index;
}

} // namespace

GreyImage fullResolutionMask(const PhotoRegions& r, double factor, int width, int height)
{
    GreyImage mask(static_cast<unsigned>(width), static_cast<unsigned>(height), 0);
    const std::size_t pw = static_cast<std::size_t>(r.width) + 2;
    const std::vector<int> xs = workingIndex(width, r.width, factor), ys = workingIndex(height, r.height, factor);
    auto label = [&](int x, int y) {
        return r.labels[static_cast<std::size_t>(ys[static_cast<std::size_t>(y)] + 1) * pw +
                        static_cast<std::size_t>(xs[static_cast<std::size_t>(x)]) + 1];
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
    mask.traceBordure(2 * kPhotoFrame);
    return mask;
}

} // namespace analysis::chain
