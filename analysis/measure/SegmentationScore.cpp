// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/SegmentationScore.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_map>

#include "analysis/measure/Distribution.h"
#include "morpho/MaskComponents.h"

namespace analysis::measure {

namespace {

// Sums of x, y, x^2, y^2, xy over the pixels of a region, in doubles: exact for the region
// sizes of a photograph (below 2^53).
struct Sums {
    double n = 0, x = 0, y = 0, xx = 0, yy = 0, xy = 0;
    void addRun(double row, double begin, double end)
    {
        const double len = end - begin;
        const double sx = (begin + end - 1) * len / 2;
        const double last = end - 1, before = begin - 1;
        const double sxx = (last * (last + 1) * (2 * last + 1) - before * (before + 1) * (2 * before + 1)) / 6;
        n += len;
        x += sx;
        y += row * len;
        xx += sxx;
        yy += row * row * len;
        xy += row * sx;
    }
    double minorAxis() const
    {
        const double mx = x / n, my = y / n;
        const double cxx = xx / n - mx * mx, cyy = yy / n - my * my, cxy = xy / n - mx * my;
        const double half = (cxx + cyy) / 2;
        const double spread = std::sqrt(std::max(0.0, (cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy));
        return 4 * std::sqrt(std::max(0.0, half - spread));
    }
};

double f1Of(double precision, double recall)
{
    return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
}

} // namespace

Segmentation segmentationOf(const GreyImage& mask, std::int64_t minArea)
{
    Segmentation s;
    s.labels = Image<std::int32_t>(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height), 0);
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    const std::size_t w = static_cast<std::size_t>(mask.width);
    for (const morpho::MaskComponent& c : found.components) {
        if (static_cast<std::int64_t>(c.area) < minArea)
            continue;
        const std::int32_t label = static_cast<std::int32_t>(s.regions.size()) + 1;
        Sums sums;
        for (std::uint32_t k = 0; k < c.runCount; ++k) {
            const morpho::MaskRun& r = found.runs[c.firstRun + k];
            std::fill(s.labels.data + r.y * w + r.begin, s.labels.data + r.y * w + r.end, label);
            sums.addRun(r.y, r.begin, r.end);
        }
        s.regions.push_back({static_cast<std::int64_t>(c.area), sums.minorAxis()});
    }
    return s;
}

MatchScore matchOneToOne(const Segmentation& reference, const Segmentation& detected, double minIoU)
{
    // Overlap of every pair of regions that share a pixel.
    std::unordered_map<std::uint64_t, std::int64_t> overlap;
    const std::size_t n = reference.labels.pixelCount();
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t a = reference.labels.data[k], b = detected.labels.data[k];
        if (a > 0 && b > 0)
            ++overlap[static_cast<std::uint64_t>(a) << 32 | static_cast<std::uint32_t>(b)];
    }
    std::vector<std::tuple<double, std::int32_t, std::int32_t>> pairs;
    for (const auto& [key, shared] : overlap) {
        const std::int32_t a = static_cast<std::int32_t>(key >> 32), b = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
        const double uni = static_cast<double>(reference.regions[static_cast<std::size_t>(a - 1)].area +
                                               detected.regions[static_cast<std::size_t>(b - 1)].area - shared);
        const double iou = static_cast<double>(shared) / uni;
        if (iou >= minIoU)
            pairs.emplace_back(iou, a, b);
    }
    std::sort(pairs.begin(), pairs.end(), [](const auto& l, const auto& r) { return l > r; });
    std::vector<bool> refTaken(reference.regions.size() + 1), detTaken(detected.regions.size() + 1);
    MatchScore score;
    for (const auto& [iou, a, b] : pairs) {
        if (refTaken[static_cast<std::size_t>(a)] || detTaken[static_cast<std::size_t>(b)])
            continue;
        refTaken[static_cast<std::size_t>(a)] = detTaken[static_cast<std::size_t>(b)] = true;
        ++score.matched;
    }
    score.reference = static_cast<int>(reference.regions.size());
    score.detected = static_cast<int>(detected.regions.size());
    score.precision = score.detected ? static_cast<double>(score.matched) / score.detected : 0;
    score.recall = score.reference ? static_cast<double>(score.matched) / score.reference : 0;
    score.f1 = f1Of(score.precision, score.recall);
    return score;
}

SizeFigures sizeFigures(const Segmentation& segmentation, double unitsPerPixel)
{
    std::vector<double> axes;
    for (const ScoredRegion& r : segmentation.regions)
        axes.push_back(r.bAxisPx * unitsPerPixel);
    std::sort(axes.begin(), axes.end());
    SizeFigures f;
    f.count = static_cast<int>(axes.size());
    if (!axes.empty()) {
        f.d16 = percentile(axes, 16);
        f.d50 = percentile(axes, 50);
        f.d84 = percentile(axes, 84);
    }
    return f;
}

} // namespace analysis::measure
