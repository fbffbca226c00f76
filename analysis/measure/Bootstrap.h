// SPDX-License-Identifier: GPL-3.0-or-later
// 95 % intervals of D16, D50 and D84 by the bootstrap's percentile method: the grains the
// distribution counts are drawn again with replacement, as many as there are, kResamples times
// from a fixed seed; each percentile's interval runs from the 2.5th to the 97.5th percentile of
// its values over the resamples. The same seed gives the same figures on every platform.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/measure/Distribution.h"
#include "analysis/measure/Grains.h"

namespace analysis::measure {

// The percentiles given an interval, in this order.
inline constexpr std::array<int, 3> kIntervalPercentiles = {16, 50, 84};
inline constexpr double kIntervalConfidence = 95.0;
// Each bound sits in a 2.5 % tail, which 1000 resamples fill with 25 values: enough that
// another seed moves a bound by a small part of the interval's width, the usual count for
// percentile intervals.
inline constexpr int kResamples = 1000;
inline constexpr std::uint64_t kBootstrapSeed = 26;

struct Interval {
    double low = 0;
    double high = 0;
};
using Intervals = std::array<Interval, kIntervalPercentiles.size()>;
// One resample's D16, D50, D84.
using ResampledPercentiles = std::array<double, kIntervalPercentiles.size()>;

// Whether D`percent` has an interval.
constexpr bool hasInterval(int percent)
{
    for (const int p : kIntervalPercentiles)
        if (p == percent)
            return true;
    return false;
}

// In pixels, like the distribution's percentiles.
struct PercentileIntervals {
    Intervals bAxis;
    Intervals equivDiameter;
    // The interval of D`percent` (one of kIntervalPercentiles).
    const Interval& bAxisAt(int percent) const { return bAxis[intervalIndex(percent)]; }
    const Interval& equivDiameterAt(int percent) const { return equivDiameter[intervalIndex(percent)]; }
    static constexpr std::size_t intervalIndex(int percent)
    {
        for (std::size_t k = 0; k < kIntervalPercentiles.size(); ++k)
            if (kIntervalPercentiles[k] == percent)
                return k;
        throw "not a percentile with an interval";
    }
};

// Of the grains `distribution` counts among `grains` (those it was computed from); none when it
// counts none. One grain gives intervals of no width; a few give wide ones, never beyond the
// smallest and largest grain.
std::optional<PercentileIntervals> percentileIntervals(const std::vector<Grain>& grains,
                                                       const Distribution& distribution);

// The intervals of `values` (in any order, not empty).
Intervals intervalsOf(std::vector<double> values, int resamples, std::uint64_t seed);

// D16, D50, D84 of each of `resamples` resamples of `values` (in any order, not empty), each as
// if n values were drawn with replacement and sorted. Only the few order statistics the
// percentiles read are drawn, from their joint distribution, and only the ranks they fall on are
// selected among the values, so n grains cost O(n) once and a resample O(1).
std::vector<ResampledPercentiles> resampledPercentiles(std::vector<double> values, int resamples,
                                                       std::uint64_t seed);

// Both bounds times `factor` (pixels to millimetres).
Intervals scaled(const Intervals& intervals, double factor);

} // namespace analysis::measure
