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
    // Adds the pixels begin to end - 1 of one row by closed formulas, so the cost does not grow
    // with the run's length. For begin 2 and end 5 the pixels are 2, 3 and 4: len is 3, sx is (2 +
    // 5 - 1) * 3 / 2 = 9 and sxx is (4 * 5 * 9 - 1 * 2 * 3) / 6 = 29, which is 4 + 9 + 16.
    void addRun(double row, double begin, double end)
    {
        const double len = end - begin;
        const double sx = (begin + end - 1) * len / 2;
        // The sum of squares is the one up to `last` less the one up to `before`. A run from
        // column 0 makes `before` -1, whose product has a zero factor, so nothing is subtracted.
        const double last = end - 1, before = begin - 1;
        const double sxx = (last * (last + 1) * (2 * last + 1) - before * (before + 1) * (2 * before + 1)) / 6;
        n += len;
        x += sx;
        y += row * len;
        xx += sxx;
        yy += row * row * len;
        xy += row * sx;
    }
    // Needs at least one pixel, since it divides by n. The smaller eigenvalue of the 2 x 2
    // covariance is half its trace less `spread`. A 2 x 2 square has variances of 0.25 and no
    // covariance, so its axis is 4 * sqrt(0.25) = 2; a region one pixel high has the axis 0.
    double minorAxis() const
    {
        const double mx = x / n, my = y / n;
        const double cxx = xx / n - mx * mx, cyy = yy / n - my * my, cxy = xy / n - mx * my;
        const double half = (cxx + cyy) / 2;
        const double spread = std::sqrt(std::max(0.0, (cxx - cyy) * (cxx - cyy) / 4 + cxy * cxy));
        // Rounding can bring the difference just below zero for a thin region; the clamp keeps
        // sqrt from giving a NaN that would then upset the sort in sizeFigures.
        return 4 * std::sqrt(std::max(0.0, half - spread));
    }
};

// Zero when both are zero, where the formula would divide by zero.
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
        // The label is taken before the push_back below, so label k stays regions[k - 1].
        // Components skipped for their area use up no number, and their pixels keep the 0 the
        // picture was filled with.
        const std::int32_t label = static_cast<std::int32_t>(s.regions.size()) + 1;
        Sums sums;
        for (std::uint32_t k = 0; k < c.runCount; ++k) {
            const morpho::MaskRun& r = found.runs[c.firstRun + k];
            // Runs are half open: the pixel at r.end is not painted, which agrees with addRun.
            std::fill(s.labels.data + r.y * w + r.begin, s.labels.data + r.y * w + r.end, label);
            sums.addRun(r.y, r.begin, r.end);
        }
        s.regions.push_back({static_cast<std::int64_t>(c.area), sums.minorAxis()});
    }
    return s;
}

namespace {

struct Overlap {
    std::int32_t reference, detected;
    std::int64_t shared;
    double iou;
};

// Every pair of a reference and a detected region that share a pixel.
std::vector<Overlap> overlaps(const Segmentation& reference, const Segmentation& detected)
{
    // Counts shared pixels per pair under one 64-bit key, the reference label in the high half and
    // the detected one in the low half: labels 3 and 7 give 3 * 2^32 + 7. The map's order is
    // unspecified, so callers must not rely on the order of the result.
    std::unordered_map<std::uint64_t, std::int64_t> shared;
    const std::size_t n = reference.labels.pixelCount();
    for (std::size_t k = 0; k < n; ++k) {
        const std::int32_t a = reference.labels.data[k], b = detected.labels.data[k];
        if (a > 0 && b > 0)
            ++shared[static_cast<std::uint64_t>(a) << 32 | static_cast<std::uint32_t>(b)];
    }
    std::vector<Overlap> out;
    out.reserve(shared.size());
    for (const auto& [key, common] : shared) {
        const std::int32_t a = static_cast<std::int32_t>(key >> 32), b = static_cast<std::int32_t>(key & 0xFFFFFFFFu);
        // Areas of 100 and 80 with 60 pixels in common make a union of 120 and an IoU of 0.5.
        const double uni = static_cast<double>(reference.regions[static_cast<std::size_t>(a - 1)].area +
                                               detected.regions[static_cast<std::size_t>(b - 1)].area - common);
        out.push_back({a, b, common, static_cast<double>(common) / uni});
    }
    return out;
}

// What one region shares with the regions of the other side.
struct Shares {
    std::int64_t largest = 0;    // the most it shares with one region
    std::int64_t covered = 0;    // what it shares with all of them
    int fifths = 0;              // regions holding at least a fifth of it
    int halvesOfOthers = 0;      // regions of which it holds at least half
    std::int32_t largestWith = 0;
    double largestIoU = 0;
};

// `area` is that of the region `s` describes, `otherArea` that of its partner. The limits are
// tested by multiplying integers, so they are exact and inclusive: 20 pixels of 100 count as a
// fifth.
void add(Shares& s, std::int64_t shared, std::int64_t area, std::int64_t otherArea, std::int32_t other, double iou)
{
    s.covered += shared;
    if (shared * 5 >= area)
        ++s.fifths;
    if (shared * 2 >= otherArea)
        ++s.halvesOfOthers;
    // The IoU kept is that of the partner with the largest share. An IoU above one half implies a
    // share of more than half the region, so no other partner can then hold as much.
    if (shared > s.largest) {
        s.largest = shared;
        s.largestWith = other;
        s.largestIoU = iou;
    }
}

} // namespace

ErrorBreakdown errorBreakdown(const Segmentation& reference, const Segmentation& detected, double minIoU)
{
    // Indexed by label, hence one entry more than there are regions; entry 0 stands for the
    // background and is skipped below.
    std::vector<Shares> ref(reference.regions.size() + 1), det(detected.regions.size() + 1);
    auto areaOf = [](const Segmentation& s, std::int32_t label) { return s.regions[static_cast<std::size_t>(label - 1)].area; };
    for (const Overlap& o : overlaps(reference, detected)) {
        const std::int64_t ra = areaOf(reference, o.reference), da = areaOf(detected, o.detected);
        // Each overlap is entered once for either side, with the two areas exchanged.
        add(ref[static_cast<std::size_t>(o.reference)], o.shared, ra, da, o.detected, o.iou);
        add(det[static_cast<std::size_t>(o.detected)], o.shared, da, ra, o.reference, o.iou);
    }
    ErrorBreakdown e;
    // The order of the tests decides where several fit. A grain of 100 pixels with 50 in one
    // detected region and the rest in none is missed, not absorbed, because the uncovered half is
    // tested first.
    for (std::size_t a = 1; a < ref.size(); ++a) {
        const Shares& s = ref[a];
        const std::int64_t area = reference.regions[a - 1].area;
        if (s.largestIoU >= minIoU)
            ++e.referenceMatched;
        else if ((area - s.covered) * 2 >= area)
            ++e.missed;
        else if (s.largest * 2 >= area)
            ++e.absorbed;
        else if (s.fifths >= 2)
            ++e.split;
        else
            ++e.referenceOther;
    }
    // A region of 40 pixels with 30 in a grain of 100 is a fragment: 60 >= 40 but 60 < 100. With a
    // positive minIoU, a region that overlaps nothing ends at the `outside` test, so largestWith
    // is a real label by the time areaOf uses it.
    for (std::size_t b = 1; b < det.size(); ++b) {
        const Shares& s = det[b];
        const std::int64_t area = detected.regions[b - 1].area;
        if (s.largestIoU >= minIoU)
            ++e.detectedMatched;
        else if ((area - s.covered) * 2 >= area)
            ++e.outside;
        else if (s.halvesOfOthers >= 2)
            ++e.merges;
        else if (s.largest * 2 >= area && s.largest * 2 < areaOf(reference, s.largestWith))
            ++e.fragments;
        else
            ++e.detectedOther;
    }
    return e;
}

MatchScore matchOneToOne(const Segmentation& reference, const Segmentation& detected, double minIoU)
{
    std::vector<std::tuple<double, std::int32_t, std::int32_t>> pairs;
    for (const Overlap& o : overlaps(reference, detected))
        if (o.iou >= minIoU)
            pairs.emplace_back(o.iou, o.reference, o.detected);
    // Highest IoU first; equal ones are ordered by their labels, which makes the result
    // independent of the map's order in overlaps().
    std::sort(pairs.begin(), pairs.end(), [](const auto& l, const auto& r) { return l > r; });
    std::vector<bool> refTaken(reference.regions.size() + 1), detTaken(detected.regions.size() + 1);
    MatchScore score;
    for (const auto& [iou, a, b] : pairs) {
        // A region already used by a better pair is not matched again, so `matched` cannot exceed
        // the number of regions on either side.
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
    // Sorted ascending before the percentiles are read; without grains they are not asked for and
    // the figures stay 0.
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
