// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/measure/Bootstrap.h"

#include <algorithm>
#include <utility>

#include "analysis/measure/RandomVariates.h"

namespace analysis::measure {

namespace {

constexpr std::size_t kWanted = kIntervalPercentiles.size();
using Slots = std::array<std::size_t, 2 * kWanted>;

// The positions of a resample's sorted values that its D16, D50, D84 read: distinct, increasing,
// and for each percentile which two of them it reads.
struct ResamplePositions {
    std::array<PercentileRank, kWanted> ranks{};
    std::vector<std::size_t> positions;
    std::array<std::size_t, kWanted> lowerAt{}, upperAt{}; // indexes in `positions`

    explicit ResamplePositions(std::size_t n)
    {
        for (std::size_t k = 0; k < kWanted; ++k) {
            ranks[k] = percentileRank(n, kIntervalPercentiles[k]);
            positions.push_back(ranks[k].lower);
            positions.push_back(ranks[k].upper);
        }
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        const auto at = [this](std::size_t p) {
            return static_cast<std::size_t>(std::lower_bound(positions.begin(), positions.end(), p) - positions.begin());
        };
        for (std::size_t k = 0; k < kWanted; ++k) {
            lowerAt[k] = at(ranks[k].lower);
            upperAt[k] = at(ranks[k].upper);
        }
    }
};

// For each resample, the ranks among the n values of the resample's values at `where.positions`;
// and every rank some resample reads, increasing.
struct ResampleDraws {
    ResamplePositions where;
    std::vector<Slots> ranks;
    std::vector<std::size_t> wanted;
};

std::vector<std::size_t> ranksRead(std::size_t n, const std::vector<Slots>& ranks, std::size_t used)
{
    std::vector<char> read(n, 0);
    for (const Slots& r : ranks)
        for (std::size_t i = 0; i < used; ++i)
            read[r[i]] = 1;
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < n; ++i)
        if (read[i])
            out.push_back(i);
    return out;
}

// Drawing n ranks uniformly and sorting them is drawing n uniforms U on (0, 1), sorting them and
// taking floor(n U). The k-th smallest of n uniforms is S_k / S_(n+1), S_k the sum of k
// exponentials, and the sums between the wanted k are gamma variates: a resample's ranks at the
// wanted positions cost a few gamma draws, however many grains there are. They depend on n and
// the seed only.
ResampleDraws drawResamples(std::size_t n, int resamples, std::uint64_t seed)
{
    ResampleDraws draws{ResamplePositions(n), {}, {}};
    draws.ranks.reserve(static_cast<std::size_t>(resamples));
    RandomVariates random(seed);
    std::array<double, 2 * kWanted> sums{};
    for (int r = 0; r < resamples; ++r) {
        double sum = 0;
        std::size_t before = 0; // order statistics up to the last wanted one
        const std::vector<std::size_t>& positions = draws.where.positions;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            sum += random.gamma(static_cast<double>(positions[i] + 1 - before));
            sums[i] = sum;
            before = positions[i] + 1;
        }
        const double total = sum + random.gamma(static_cast<double>(n + 1 - before));
        Slots ranks{};
        for (std::size_t i = 0; i < positions.size(); ++i)
            ranks[i] = std::min(static_cast<std::size_t>(static_cast<double>(n) * (sums[i] / total)), n - 1);
        draws.ranks.push_back(ranks);
    }
    draws.wanted = ranksRead(n, draws.ranks, draws.where.positions.size());
    return draws;
}

// Puts at each index of [rank, rankEnd) (increasing) the value a full sort of [first, last) would,
// partitioning only around the ranks asked for. Splitting at the rank nearest the middle of the
// range, not the middle rank, cuts the long stretches between the percentiles' clusters of ranks
// off at once.
void selectRanks(std::vector<double>& values, std::size_t first, std::size_t last, const std::size_t* rank,
                 const std::size_t* rankEnd)
{
    if (rank == rankEnd)
        return;
    const std::size_t* middle = std::lower_bound(rank, rankEnd, first + (last - first) / 2);
    if (middle == rankEnd)
        --middle;
    const auto begin = values.begin();
    std::nth_element(begin + static_cast<std::ptrdiff_t>(first), begin + static_cast<std::ptrdiff_t>(*middle),
                     begin + static_cast<std::ptrdiff_t>(last));
    selectRanks(values, first, *middle, rank, middle);
    selectRanks(values, *middle + 1, last, middle + 1, rankEnd);
}

// Puts at each rank of `wanted` (increasing) the value a full sort would. The ranks resamples read
// crowd around each percentile: each crowd is cut out by selecting its two ends, then sorted.
void placeRanks(std::vector<double>& values, const std::vector<std::size_t>& wanted)
{
    constexpr std::size_t kNear = 32; // ranks this close share one sorted run
    std::vector<std::pair<std::size_t, std::size_t>> runs; // first and last rank
    for (const std::size_t rank : wanted)
        if (runs.empty() || rank > runs.back().second + kNear)
            runs.emplace_back(rank, rank);
        else
            runs.back().second = rank;
    std::vector<std::size_t> ends;
    for (const auto& [first, last] : runs) {
        ends.push_back(first);
        if (last != first)
            ends.push_back(last);
    }
    selectRanks(values, 0, values.size(), ends.data(), ends.data() + ends.size());
    for (const auto& [first, last] : runs)
        if (last > first + 1)
            std::sort(values.begin() + static_cast<std::ptrdiff_t>(first + 1),
                      values.begin() + static_cast<std::ptrdiff_t>(last));
}

std::vector<ResampledPercentiles> percentilesOf(std::vector<double> values, const ResampleDraws& draws)
{
    placeRanks(values, draws.wanted);

    std::vector<ResampledPercentiles> out;
    out.reserve(draws.ranks.size());
    for (const Slots& ranks : draws.ranks) {
        ResampledPercentiles p{};
        for (std::size_t k = 0; k < kWanted; ++k)
            p[k] = draws.where.ranks[k].between(values[ranks[draws.where.lowerAt[k]]],
                                                values[ranks[draws.where.upperAt[k]]]);
        out.push_back(p);
    }
    return out;
}

// The percentile() of the values, selecting the two ranks it reads instead of sorting them all.
Interval boundsOf(std::vector<double>& values)
{
    const double tail = (100.0 - kIntervalConfidence) / 2.0;
    const PercentileRank low = percentileRank(values.size(), tail);
    const PercentileRank high = percentileRank(values.size(), 100.0 - tail);
    std::array<std::size_t, 4> ranks = {low.lower, low.upper, high.lower, high.upper};
    const auto end = std::unique(ranks.begin(), ranks.end());
    selectRanks(values, 0, values.size(), ranks.data(), ranks.data() + (end - ranks.begin()));
    return {low.between(values[low.lower], values[low.upper]), high.between(values[high.lower], values[high.upper])};
}

Intervals intervalsFrom(const std::vector<ResampledPercentiles>& resampled)
{
    Intervals out{};
    std::vector<double> values(resampled.size());
    for (std::size_t k = 0; k < kWanted; ++k) {
        for (std::size_t r = 0; r < resampled.size(); ++r)
            values[r] = resampled[r][k];
        out[k] = boundsOf(values);
    }
    return out;
}

// The b-axes and equivalent diameters of the grains the distribution counts, in one pass.
struct CountedSizes {
    std::vector<double> bAxes, diameters;
};

CountedSizes countedSizes(const std::vector<Grain>& grains, const Distribution& distribution)
{
    CountedSizes out;
    out.bAxes.reserve(static_cast<std::size_t>(distribution.count));
    out.diameters.reserve(static_cast<std::size_t>(distribution.count));
    for (const Grain& g : grains)
        if (distribution.counts(g)) {
            out.bAxes.push_back(g.minorAxis);
            out.diameters.push_back(g.equivDiameter);
        }
    return out;
}

} // namespace

std::vector<ResampledPercentiles> resampledPercentiles(std::vector<double> values, int resamples, std::uint64_t seed)
{
    const ResampleDraws draws = drawResamples(values.size(), resamples, seed);
    return percentilesOf(std::move(values), draws);
}

Intervals intervalsOf(std::vector<double> values, int resamples, std::uint64_t seed)
{
    return intervalsFrom(resampledPercentiles(std::move(values), resamples, seed));
}

std::optional<PercentileIntervals> percentileIntervals(const std::vector<Grain>& grains,
                                                       const Distribution& distribution)
{
    CountedSizes sizes = countedSizes(grains, distribution);
    if (sizes.bAxes.empty())
        return std::nullopt;
    // The same ranks serve both measures: each is a bootstrap of its own percentiles.
    const ResampleDraws draws = drawResamples(sizes.bAxes.size(), kResamples, kBootstrapSeed);
    return PercentileIntervals{intervalsFrom(percentilesOf(std::move(sizes.bAxes), draws)),
                               intervalsFrom(percentilesOf(std::move(sizes.diameters), draws))};
}

Intervals scaled(const Intervals& intervals, double factor)
{
    Intervals out = intervals;
    for (Interval& i : out)
        i = {i.low * factor, i.high * factor};
    return out;
}

} // namespace analysis::measure
