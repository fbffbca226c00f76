// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/Bootstrap.h"

#include <algorithm>

#include "analysis/measure/SplitMix.h"

namespace analysis::measure {

namespace {

constexpr std::size_t kWanted = kIntervalPercentiles.size();

// The positions of a resample's sorted values that its D16, D50, D84 read, in increasing order,
// and for each percentile which two of them it reads.
struct RankWalk {
    std::array<PercentileRank, kWanted> ranks;
    std::array<std::size_t, 2 * kWanted> positions;
    std::array<std::size_t, 2 * kWanted> order; // indexes of `positions`, by increasing position

    explicit RankWalk(std::size_t n)
    {
        for (std::size_t k = 0; k < kWanted; ++k) {
            ranks[k] = percentileRank(n, kIntervalPercentiles[k]);
            positions[2 * k] = ranks[k].lower;
            positions[2 * k + 1] = ranks[k].upper;
        }
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });
    }

    // The resample holding sorted[j] counts[j] times is sorted itself: its value at a position is
    // the sorted[j] whose running count first exceeds that position.
    ResampledPercentiles percentilesOf(const std::vector<double>& sorted, const std::vector<std::uint32_t>& counts) const
    {
        std::array<double, 2 * kWanted> values{};
        std::size_t j = 0;
        std::size_t seen = counts[0];
        for (const std::size_t i : order) {
            while (seen <= positions[i])
                seen += counts[++j];
            values[i] = sorted[j];
        }
        ResampledPercentiles out{};
        for (std::size_t k = 0; k < kWanted; ++k)
            out[k] = ranks[k].between(values[2 * k], values[2 * k + 1]);
        return out;
    }
};

std::vector<double> sortedValues(const std::vector<Grain>& grains, const Distribution& distribution,
                                 double Grain::*value)
{
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(distribution.count));
    for (const Grain& g : grains)
        if (distribution.counts(g))
            values.push_back(g.*value);
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

std::vector<ResampledPercentiles> resampledPercentiles(const std::vector<double>& sorted, int resamples,
                                                       std::uint64_t seed)
{
    const std::size_t n = sorted.size();
    const RankWalk walk(n);
    SplitMix64 random(seed);
    std::vector<std::uint32_t> counts(n);
    std::vector<ResampledPercentiles> out;
    out.reserve(static_cast<std::size_t>(resamples));
    for (int r = 0; r < resamples; ++r) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (std::size_t i = 0; i < n; ++i)
            ++counts[random.below(static_cast<std::uint32_t>(n))];
        out.push_back(walk.percentilesOf(sorted, counts));
    }
    return out;
}

Intervals intervalsOf(const std::vector<double>& sorted, int resamples, std::uint64_t seed)
{
    const std::vector<ResampledPercentiles> resampled = resampledPercentiles(sorted, resamples, seed);
    const double tail = (100.0 - kIntervalConfidence) / 2.0;
    Intervals out{};
    std::vector<double> values(resampled.size());
    for (std::size_t k = 0; k < kWanted; ++k) {
        for (std::size_t r = 0; r < resampled.size(); ++r)
            values[r] = resampled[r][k];
        std::sort(values.begin(), values.end());
        out[k] = {percentile(values, tail), percentile(values, 100.0 - tail)};
    }
    return out;
}

std::optional<PercentileIntervals> percentileIntervals(const std::vector<Grain>& grains,
                                                       const Distribution& distribution)
{
    const std::vector<double> bAxes = sortedValues(grains, distribution, &Grain::minorAxis);
    if (bAxes.empty())
        return std::nullopt;
    return PercentileIntervals{intervalsOf(bAxes, kResamples, kBootstrapSeed),
                               intervalsOf(sortedValues(grains, distribution, &Grain::equivDiameter), kResamples,
                                           kBootstrapSeed)};
}

Intervals scaled(const Intervals& intervals, double factor)
{
    Intervals out = intervals;
    for (Interval& i : out)
        i = {i.low * factor, i.high * factor};
    return out;
}

} // namespace analysis::measure
