// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/Distribution.h"

#include <algorithm>
#include <cmath>

namespace analysis::measure {

namespace {

Percentiles percentilesOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    Percentiles out{};
    for (std::size_t k = 0; k < kPercentiles.size(); ++k)
        out[k] = percentile(values, kPercentiles[k]);
    return out;
}

std::size_t indexOf(int p)
{
    return static_cast<std::size_t>(std::find(kPercentiles.begin(), kPercentiles.end(), p) - kPercentiles.begin());
}

} // namespace

std::optional<double> Distribution::d50BAxis() const
{
    if (!bAxis)
        return std::nullopt;
    return (*bAxis)[indexOf(50)];
}

double percentile(const std::vector<double>& sorted, double p)
{
    const double rank = p / 100.0 * static_cast<double>(sorted.size() - 1);
    const auto lower = static_cast<std::size_t>(std::floor(rank));
    const std::size_t upper = std::min(lower + 1, sorted.size() - 1);
    const double fraction = rank - static_cast<double>(lower);
    return sorted[lower] + fraction * (sorted[upper] - sorted[lower]);
}

Distribution distributionOf(const std::vector<Grain>& grains, int minGrainPx, bool includeEdgeGrains)
{
    Distribution d;
    d.minGrainPx = minGrainPx;
    d.includesEdgeGrains = includeEdgeGrains;
    std::vector<double> bAxes, diameters;
    for (const Grain& g : grains) {
        if (g.area < minGrainPx) {
            ++d.excluded;
            continue;
        }
        d.edgeGrains += g.touchesEdge;
        if (!d.counts(g))
            continue;
        bAxes.push_back(g.minorAxis);
        diameters.push_back(g.equivDiameter);
    }
    d.count = static_cast<int>(bAxes.size());
    if (d.count == 0)
        return d;
    d.bAxis = percentilesOf(std::move(bAxes));
    d.equivDiameter = percentilesOf(std::move(diameters));
    const double d16 = (*d.bAxis)[indexOf(16)];
    const double d84 = (*d.bAxis)[indexOf(84)];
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
