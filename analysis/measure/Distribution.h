// SPDX-License-Identifier: GPL-3.0-or-later
// Grain-size distribution of one picture, by number of grains, over the grains of at least
// `minGrainPx` pixels (smaller regions are below what a photograph resolves as a grain) that the
// edge does not cut, unless those are asked for (a cut grain's size is not its own).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "analysis/measure/Grains.h"

namespace analysis::measure {

// The percentiles reported, in this order, with their keys ("D10" ...).
inline constexpr std::array<int, 7> kPercentiles = {10, 16, 25, 50, 75, 84, 90};
using Percentiles = std::array<double, kPercentiles.size()>;

// Where `percent` sits in kPercentiles; a percentile that is not reported does not compile in a
// constant expression.
constexpr std::size_t percentileIndex(int percent)
{
    for (std::size_t k = 0; k < kPercentiles.size(); ++k)
        if (kPercentiles[k] == percent)
            return k;
    throw "not a reported percentile";
}

// The one rule of which grains enter the distribution: those of at least `minGrainPx` pixels,
// and of those the ones cut by the edge only with `includeEdgeGrains`.
inline bool countsInDistribution(const Grain& grain, int minGrainPx, bool includeEdgeGrains)
{
    return grain.area >= minGrainPx && (includeEdgeGrains || !grain.touchesEdge);
}

struct Distribution {
    int count = 0;      // grains counted
    int excluded = 0;   // grains below minGrainPx
    int minGrainPx = 0;
    int edgeGrains = 0; // grains of at least minGrainPx cut by the edge, counted or not
    bool includesEdgeGrains = false;
    // Present when count > 0; in pixels.
    std::optional<Percentiles> bAxis;         // of the minor axis
    std::optional<Percentiles> equivDiameter; // of the equivalent diameter
    std::optional<double> sorting;            // sqrt(D84 / D16) of the b-axis

    // The one way to a D-value: D`percent` of the b-axis or of the equivalent diameter, in
    // pixels, when there are grains.
    std::optional<double> bAxisAt(int percent) const;
    std::optional<double> equivDiameterAt(int percent) const;
    std::optional<double> d50BAxis() const { return bAxisAt(50); }
    bool counts(const Grain& grain) const { return countsInDistribution(grain, minGrainPx, includesEdgeGrains); }
};

// The p-th percentile of sorted values with linear interpolation between order statistics at
// rank p/100 (n - 1). `sorted` must not be empty.
double percentile(const std::vector<double>& sorted, double p);

// Where percentile() reads among n >= 1 sorted values: between positions `lower` and `upper`,
// `fraction` of the way.
struct PercentileRank {
    std::size_t lower = 0, upper = 0;
    double fraction = 0;
    double between(double lowerValue, double upperValue) const
    {
        return lowerValue + fraction * (upperValue - lowerValue);
    }
};
PercentileRank percentileRank(std::size_t n, double p);

Distribution distributionOf(const std::vector<Grain>& grains, int minGrainPx, bool includeEdgeGrains = false);

// Every percentile times `factor` (pixels to millimetres).
Percentiles scaled(const Percentiles& values, double factor);

} // namespace analysis::measure
