// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/Grains.h"

#include <cmath>
#include <numbers>

namespace analysis::measure {

namespace {

// n^2 times the variance of the pixel centres, exact: n * sum(a b) - sum(a) sum(b).
double scaledCovariance(std::int64_t n, MomentSum sumAB, std::int64_t sumA, std::int64_t sumB)
{
    return static_cast<double>(static_cast<MomentSum>(n) * sumAB - static_cast<MomentSum>(sumA) * sumB);
}

struct Axes {
    double major, minor, orientationDeg;
};

// The ellipse with the same second moments: a unit square adds 1/12 to each variance, so a
// one-pixel-wide line still has a width.
Axes secondMomentAxes(const RegionMoments& m)
{
    const double n2 = static_cast<double>(m.area) * static_cast<double>(m.area);
    const double mu20 = scaledCovariance(m.area, m.sumXX, m.sumX, m.sumX) / n2 + 1.0 / 12.0;
    const double mu02 = scaledCovariance(m.area, m.sumYY, m.sumY, m.sumY) / n2 + 1.0 / 12.0;
    const double mu11 = scaledCovariance(m.area, m.sumXY, m.sumX, m.sumY) / n2;
    const double mean = (mu20 + mu02) / 2;
    const double spread = std::sqrt((mu20 - mu02) * (mu20 - mu02) / 4 + mu11 * mu11);
    const double l1 = mean + spread;
    const double l2 = std::max(mean - spread, 0.0);
    double angle = 0;
    if (l1 - l2 > 1e-9 * l1) {
        angle = 0.5 * std::atan2(2 * mu11, mu20 - mu02) * 180.0 / std::numbers::pi;
        if (angle <= -90.0)
            angle = 90.0; // the same direction; the range is (-90, 90]
    }
    return {4 * std::sqrt(l1), 4 * std::sqrt(l2), angle};
}

} // namespace

Grain measureGrain(const RegionMoments& m, int id)
{
    Grain g;
    g.id = id;
    g.area = m.area;
    if (m.area <= 0)
        return g;
    const double n = static_cast<double>(m.area);
    g.centroidX = static_cast<double>(m.sumX) / n;
    g.centroidY = static_cast<double>(m.sumY) / n;
    g.bboxX = m.minX;
    g.bboxY = m.minY;
    g.bboxW = m.maxX - m.minX + 1;
    g.bboxH = m.maxY - m.minY + 1;
    g.perimeter = m.perimeter;
    g.equivDiameter = 2 * std::sqrt(n / std::numbers::pi);
    const Axes axes = secondMomentAxes(m);
    g.majorAxis = axes.major;
    g.minorAxis = axes.minor;
    g.orientationDeg = axes.orientationDeg;
    return g;
}

std::vector<Grain> measureGrains(const std::vector<RegionMoments>& moments)
{
    std::vector<Grain> grains;
    grains.reserve(moments.size());
    for (std::size_t k = 0; k < moments.size(); ++k)
        grains.push_back(measureGrain(moments[k], static_cast<int>(k + 1)));
    return grains;
}

} // namespace analysis::measure
