// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/Distribution.h"

#include <algorithm>
#include <cmath>

namespace analysis::measure {

namespace {

// Sorts its own copy, so the caller's order is untouched; `values` must not be empty, because
// percentile() reads at least one element.
Percentiles percentilesOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    Percentiles out{};
    for (std::size_t k = 0; k < kPercentiles.size(); ++k)
        out[k] = percentile(values, kPercentiles[k]);
    return out;
}

std::optional<double> at(const std::optional<Percentiles>& values, int percent)
{
    // Checked before the lookup: without grains every `percent` gives nullopt, while with grains
    // one that is not in kPercentiles makes percentileIndex throw.
    if (!values)
        return std::nullopt;
    return (*values)[percentileIndex(percent)];
}

} // namespace

std::optional<double> Distribution::bAxisAt(int percent) const
{
    return at(bAxis, percent);
}

std::optional<double> Distribution::equivDiameterAt(int percent) const
{
    return at(equivDiameter, percent);
}

PercentileRank percentileRank(std::size_t n, double p)
{
    // n - 1 is unsigned and would wrap for n = 0, hence n >= 1. With n = 5 and p = 84 the rank is
    // 3.36: lower 3, upper 4, fraction 0.36.
    const double rank = p / 100.0 * static_cast<double>(n - 1);
    PercentileRank r;
    r.lower = static_cast<std::size_t>(std::floor(rank));
    // At p = 100, or with a single value, lower is already n - 1; the clamp keeps upper inside the
    // array.
    r.upper = std::min(r.lower + 1, n - 1);
    r.fraction = rank - static_cast<double>(r.lower);
    return r;
}

double percentile(const std::vector<double>& sorted, double p)
{
    const PercentileRank r = percentileRank(sorted.size(), p);
    return r.between(sorted[r.lower], sorted[r.upper]);
}

Distribution distributionOf(const std::vector<Grain>& grains, int minGrainPx, bool includeEdgeGrains)
{
    Distribution d;
    // Both settings must be stored before the loop, since d.counts() reads them.
    d.minGrainPx = minGrainPx;
    d.includesEdgeGrains = includeEdgeGrains;
    std::vector<double> bAxes, diameters;
    for (const Grain& g : grains) {
        if (g.area < minGrainPx) {
            ++d.excluded;
            continue;
        }
        // Adds 0 or 1, ahead of the counts() test so that cut grains left out of the percentiles
        // are still tallied.
        d.edgeGrains += g.touchesEdge;
        if (!d.counts(g))
            continue;
        bAxes.push_back(g.minorAxis);
        diameters.push_back(g.equivDiameter);
    }
    d.count = static_cast<int>(bAxes.size());
    // Leaves the percentiles and sorting unset, and keeps empty vectors from percentilesOf.
    if (d.count == 0)
        return d;
    d.bAxis = percentilesOf(std::move(bAxes));
    d.equivDiameter = percentilesOf(std::move(diameters));
    const double d16 = (*d.bAxis)[percentileIndex(16)];
    const double d84 = (*d.bAxis)[percentileIndex(84)];
    // A ratio of two lengths, so it is the same in pixels and in millimetres.
    d.sorting = std::sqrt(d84 / d16);
    return d;
}

Percentiles scaled(const Percentiles& values, double factor)
{
    Percentiles out = values;
    for (double& v : out)
        v *= factor;
    return out;
}

} // namespace analysis::measure
