// SPDX-License-Identifier: GPL-3.0-or-later
// The bootstrap intervals of D16, D50, D84: the generator and its variates, the resampler against
// plain resampling and the exact bootstrap of three grains, the grains it resamples, its seed,
// and what it says of none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/measure/Bootstrap.h"
#include "analysis/measure/RandomVariates.h"
#include "analysis/measure/SplitMix.h"

namespace {

using analysis::measure::kIntervalPercentiles;
using analysis::measure::ResampledPercentiles;

// Checks bootstrap intervals of grain-size percentiles from the bottom layer up: first the random
// generator, the logarithm and the gamma variates, then the resampled percentiles, then the
// intervals built from them. Helpers at the top make the inputs and an independent answer:
// sortEachResample resamples the slow, obvious way, and column with kolmogorovDistance compares
// its percentiles with those of resampledPercentiles. Tests that go through grains first call
// distributionOf and hand its result, with the same grains, to percentileIntervals, then compare
// with intervalsOf on the values that should have counted. Seeds are fixed, so the statistical
// tolerances meet the same draws on each run.
analysis::measure::Grain grain(std::int64_t area, double minor, double diameter)
{
    analysis::measure::Grain g;
    g.area = area;
    g.minorAxis = minor;
    g.equivDiameter = diameter;
    return g;
}

// "D16" ... (appended: GCC 12 warns wrongly of "D" + a string)
std::string percentName(std::size_t k)
{
    std::string name = "D";
    name += std::to_string(kIntervalPercentiles[k]);
    return name;
}

// Skewed sizes with ties, as grain sizes are.
std::vector<double> skewedSample(std::size_t n)
{
    std::vector<double> v;
    // Each value is 3 plus a whole number of quarters, at most 3 + 96 * 5 / 4 = 123, so the
    // doubles are exact and ties are true ties. For i = 1 the remainder is 8 and the factor 2 / 4,
    // giving 7; i = 0, 83 and 97 all give 3.
    for (std::size_t i = 0; i < n; ++i)
        v.push_back(3.0 + static_cast<double>((i * i * 7 + i) % 97) * static_cast<double>(i % 5 + 1) / 4.0);
    // Ascending order matters to callers: they take front() and back() as the smallest and largest
    // value and append larger values at the end.
    std::sort(v.begin(), v.end());
    return v;
}

// Resampling the plain way: n values drawn with replacement, sorted, their percentiles read.
std::vector<ResampledPercentiles> sortEachResample(const std::vector<double>& sorted, int resamples, std::uint64_t seed)
{
    analysis::measure::SplitMix64 random(seed);
    std::vector<ResampledPercentiles> out;
    for (int r = 0; r < resamples; ++r) {
        std::vector<double> resample;
        // Each draw picks an index from 0 to size - 1 independently of the earlier ones, so a
        // value may come up several times or not at all.
        for (std::size_t i = 0; i < sorted.size(); ++i)
            resample.push_back(sorted[random.below(static_cast<std::uint32_t>(sorted.size()))]);
        std::sort(resample.begin(), resample.end());
        ResampledPercentiles p{};
        for (std::size_t k = 0; k < p.size(); ++k)
            p[k] = analysis::measure::percentile(resample, kIntervalPercentiles[k]);
        out.push_back(p);
    }
    return out;
}

// Takes percentile k out of every resample. The result is sorted because kolmogorovDistance walks
// both its inputs upwards.
std::vector<double> column(const std::vector<ResampledPercentiles>& resampled, std::size_t k)
{
    std::vector<double> values;
    for (const ResampledPercentiles& p : resampled)
        values.push_back(p[k]);
    std::sort(values.begin(), values.end());
    return values;
}

// The largest gap between the empirical distribution functions of two sorted samples.
double kolmogorovDistance(const std::vector<double>& a, const std::vector<double>& b)
{
    double largest = 0;
    std::size_t i = 0, j = 0;
    // The walk may stop when one sample runs out: that sample's share is then 1 and the other's
    // can only rise towards it, so no later gap is larger than the last one measured.
    while (i < a.size() && j < b.size()) {
        // Both indices pass all copies of x before the gap is read; otherwise ties would show a
        // gap that is not there. For {1, 1, 2} against {1, 2, 2}, x = 1 leaves i = 2 and j = 1, a
        // gap of 1/3, and x = 2 closes it to 0, so the result is 1/3.
        const double x = std::min(a[i], b[j]);
        while (i < a.size() && a[i] == x)
            ++i;
        while (j < b.size() && b[j] == x)
            ++j;
        largest = std::max(largest, std::abs(static_cast<double>(i) / static_cast<double>(a.size()) -
                                             static_cast<double>(j) / static_cast<double>(b.size())));
    }
    return largest;
}

TEST(Bootstrap, GeneratorIsSplitMix64)
{
    // The reference implementation's first outputs from seed 0: the same draws on every platform.
    analysis::measure::SplitMix64 random(0);
    EXPECT_EQ(random.next(), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(random.next(), 0x6e789e6aa1b965f4ULL);
    EXPECT_EQ(random.next(), 0x06c45d188009454fULL);
}

TEST(Bootstrap, PortableLogIsTheLogarithm)
{
    // The arguments include awkward places: 2.2e-308 is below the smallest normal double, 0.7071
    // and 0.70711 lie on either side of the square root of 1/2, and 0.999999 and 1.000001 surround
    // the zero of the logarithm.
    for (const double x : {1e-300, 2.2e-308, 1e-17, 0x1.0p-53, 0.001, 0.3, 0.7071, 0.70711, 0.999999, 1.0, 1.000001,
                           1.4142, 1.5, 2.0, 10.0, 123456.789, 1e300}) {
        SCOPED_TRACE(x);
        // The tolerance is absolute while the logarithm is within 1 of zero and relative beyond:
        // for 1e300, whose logarithm is about 690.8, it is about 2.8e-13.
        EXPECT_NEAR(analysis::measure::portableLog(x), std::log(x), 4e-16 * std::max(1.0, std::abs(std::log(x))));
    }
}

TEST(Bootstrap, GammaVariatesHaveTheirMeanAndVariance)
{
    analysis::measure::RandomVariates random(3);
    constexpr int draws = 40000;
    for (const double shape : {1.0, 2.5, 40.0, 30000.0}) {
        SCOPED_TRACE(shape);
        double sum = 0, squares = 0;
        for (int i = 0; i < draws; ++i) {
            const double g = random.gamma(shape);
            ASSERT_GT(g, 0);
            sum += g;
            squares += g * g;
        }
        const double mean = sum / draws;
        // The mean of the squares less the square of the mean, so one pass over the draws is
        // enough and none need be stored.
        const double variance = squares / draws - mean * mean;
        // Mean and variance are both the shape; four standard errors of the mean, 6 % of the variance.
        EXPECT_NEAR(mean, shape, 4 * std::sqrt(shape / draws));
        // For shape 40 the mean may be off by 4 * sqrt(40 / 40000), about 0.126, and the variance
        // by 2.4.
        EXPECT_NEAR(variance, shape, 0.06 * shape);
    }
}

TEST(Bootstrap, OrderStatisticsFollowPlainResampling)
{
    // The percentiles drawn from the order statistics' joint distribution against resamples drawn
    // grain by grain: the same distribution (Kolmogorov distance of 4000 against 4000 draws below
    // 0.05, about the 0.1 % critical value). A rank off by one moves them far apart.
    struct Case {
        const char* name;
        std::vector<double> sorted;
    };
    // Two values are the smallest case with any spread: the resamples are {2, 2}, {2, 9} and {9,
    // 9} with chances 1/4, 1/2 and 1/4. The larger samples reach ranks well inside the data.
    const Case cases[] = {
        {"two values", {2, 9}},
        {"ties", {1, 1, 1, 2, 2, 7}},
        {"forty skewed", skewedSample(40)},
        {"five hundred skewed", skewedSample(500)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two sides use different seeds, 7 and 8, so that they are independent samples, as the
        // critical value of the distance assumes.
        const std::vector<ResampledPercentiles> got = analysis::measure::resampledPercentiles(c.sorted, 4000, 7);
        const std::vector<ResampledPercentiles> plain = sortEachResample(c.sorted, 4000, 8);
        for (std::size_t k = 0; k < kIntervalPercentiles.size(); ++k) {
            SCOPED_TRACE(percentName(k));
            EXPECT_LT(kolmogorovDistance(column(got, k), column(plain, k)), 0.05);
        }
    }
}

TEST(Bootstrap, ValuesInAnyOrderGiveWhatSortedValuesGive)
{
    // Only the ranks the resamples read are selected among the values: exactly the doubles a full
    // sort puts there.
    struct Case {
        const char* name;
        std::vector<double> sorted;
    };
    const Case cases[] = {
        {"one value", {4.5}},
        {"ties", {1, 1, 1, 2, 2, 7}},
        {"forty skewed", skewedSample(40)},
        {"three thousand skewed", skewedSample(3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> shuffled = c.sorted;
        analysis::measure::SplitMix64 random(5);
        // A Fisher-Yates shuffle from the end: position i - 1 is swapped with one of the positions
        // 0 to i - 1. A single value is left alone, since the loop needs i > 1.
        for (std::size_t i = shuffled.size(); i > 1; --i)
            std::swap(shuffled[i - 1], shuffled[random.below(static_cast<std::uint32_t>(i))]);
        // Both calls use seed 9, so the order of the input is the only difference and the results
        // can be compared for equality, not just closeness.
        const std::vector<ResampledPercentiles> got = analysis::measure::resampledPercentiles(shuffled, 300, 9);
        const std::vector<ResampledPercentiles> want = analysis::measure::resampledPercentiles(c.sorted, 300, 9);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t r = 0; r < got.size(); ++r)
            EXPECT_EQ(got[r], want[r]) << "resample " << r;
    }
}

TEST(Bootstrap, ThreeGrainsFollowTheExactBootstrap)
{
    // The 27 equally likely resamples of three values give each percentile's exact bootstrap
    // distribution; 1000 drawn resamples must follow it.
    const std::vector<double> sorted = {1, 2, 6};
    // For each percentile, maps a value to its exact probability. Doubles can serve as keys
    // because the drawn percentiles must be the very same doubles as those percentile gives here.
    std::array<std::map<double, double>, 3> exact;
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = 0; b < 3; ++b)
            for (std::size_t c = 0; c < 3; ++c) {
                // All 27 ordered triples are visited, so each sorted resample gets its proper
                // weight: {1, 2, 6} arises 6 times, {1, 1, 1} once.
                std::vector<double> resample = {sorted[a], sorted[b], sorted[c]};
                std::sort(resample.begin(), resample.end());
                for (std::size_t k = 0; k < 3; ++k)
                    exact[k][analysis::measure::percentile(resample, kIntervalPercentiles[k])] += 1.0 / 27;
            }
    const std::vector<ResampledPercentiles> drawn =
        analysis::measure::resampledPercentiles(sorted, analysis::measure::kResamples, analysis::measure::kBootstrapSeed);
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(percentName(k));
        std::map<double, double> share;
        for (const ResampledPercentiles& p : drawn)
            share[p[k]] += 1.0 / static_cast<double>(drawn.size());
        for (const auto& [value, s] : share)
            EXPECT_TRUE(exact[k].count(value)) << value << " is no resample's percentile";
        // Indexing share gives 0 for a value that was never drawn, so its whole exact probability
        // counts as the deviation.
        for (const auto& [value, p] : exact[k])
            EXPECT_NEAR(share[value], p, 0.045) << value; // about three standard errors
    }
    // The median is 1 or 6 in 7 resamples of 27 each: both beyond the 2.5 % tails.
    const analysis::measure::Intervals i =
        analysis::measure::intervalsOf(sorted, analysis::measure::kResamples, analysis::measure::kBootstrapSeed);
    // The median is 1 when at least two of the three draws are 1: 3 * 2 + 1 = 7 triples of 27,
    // about 26 %. The same count holds for 6, so the bounds must be the extreme values themselves.
    EXPECT_EQ(i[1].low, 1);
    EXPECT_EQ(i[1].high, 6);
}

TEST(Bootstrap, ResamplesTheCountedGrainsAroundTheirPercentiles)
{
    std::vector<analysis::measure::Grain> grains;
    const std::vector<double> sizes = skewedSample(150);
    // The diameter is an increasing function of the minor axis, so the smallest and largest grain
    // are the same in both measures; a minor axis of 3 goes with a diameter of 4.9.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        grains.push_back(grain(40 + static_cast<std::int64_t>(i), sizes[i], sizes[i] * 1.3 + 1));
    std::reverse(grains.begin(), grains.end()); // the grains' own order, not sorted
    // Its 900 is far above the other sizes, so drawing it would push upper bounds past the largest
    // value allowed below.
    grains.insert(grains.begin() + 10, grain(19, 900, 900)); // below 20 px: must not be drawn
    const analysis::measure::Distribution d = analysis::measure::distributionOf(grains, 20);
    ASSERT_EQ(d.count, 150);

    const std::optional<analysis::measure::PercentileIntervals> got = analysis::measure::percentileIntervals(grains, d);
    ASSERT_TRUE(got);
    // Holds references into got and d, which must outlive the loop over the measures.
    struct Measure {
        const char* name;
        const analysis::measure::Intervals& intervals;
        const analysis::measure::Percentiles& estimates;
        double smallest, largest;
    };
    for (const Measure& m : {Measure{"b-axis", got->bAxis, *d.bAxis, sizes.front(), sizes.back()},
                             Measure{"equivalent diameter", got->equivDiameter, *d.equivDiameter,
                                     sizes.front() * 1.3 + 1, sizes.back() * 1.3 + 1}}) {
        SCOPED_TRACE(m.name);
        for (std::size_t k = 0; k < kIntervalPercentiles.size(); ++k) {
            // The intervals cover only some of the levels in kPercentiles, so the index k does not
            // fit the estimates; the level is looked up to find its place. Each interval level
            // must occur in kPercentiles, or the search ends past the last estimate.
            const auto at = std::find(analysis::measure::kPercentiles.begin(), analysis::measure::kPercentiles.end(),
                                      kIntervalPercentiles[k]);
            const double estimate = m.estimates[static_cast<std::size_t>(at - analysis::measure::kPercentiles.begin())];
            SCOPED_TRACE(percentName(k));
            EXPECT_LT(m.intervals[k].low, estimate);
            EXPECT_GT(m.intervals[k].high, estimate);
            // A resample holds nothing but values of the sample, so no percentile of it can leave
            // the sample's range.
            EXPECT_GE(m.intervals[k].low, m.smallest);
            EXPECT_LE(m.intervals[k].high, m.largest);
        }
    }
    // Exactly the counted grains' values, drawn from the fixed seed.
    const analysis::measure::Intervals counted =
        analysis::measure::intervalsOf(sizes, analysis::measure::kResamples, analysis::measure::kBootstrapSeed);
    // The sizes are sorted here while the grains were reversed, yet the bounds must be equal to
    // the last bit, because the order of the values has no influence on the result.
    for (std::size_t k = 0; k < counted.size(); ++k) {
        EXPECT_EQ(got->bAxis[k].low, counted[k].low);
        EXPECT_EQ(got->bAxis[k].high, counted[k].high);
    }
}

TEST(Bootstrap, LeavesOutWhatTheDistributionLeavesOut)
{
    // A grain cut by the edge enters the resamples only when the distribution counts it.
    std::vector<analysis::measure::Grain> grains;
    const std::vector<double> sizes = skewedSample(60);
    for (const double size : sizes)
        grains.push_back(grain(50, size, size));
    // The size 400 lies beyond the sample's largest possible 123, and the area is well over the
    // limit, so only the edge flag can keep this grain out.
    analysis::measure::Grain cut = grain(5000, 400, 400);
    cut.touchesEdge = true;
    grains.insert(grains.begin() + 7, cut);
    for (const bool include : {false, true}) {
        SCOPED_TRACE(include ? "edge grains included" : "edge grains left out");
        // The choice is given only to distributionOf; percentileIntervals has no such argument and
        // must take it from d.
        const analysis::measure::Distribution d = analysis::measure::distributionOf(grains, 20, include);
        std::vector<double> counted = sizes;
        if (include)
            counted.push_back(400);
        ASSERT_EQ(d.count, static_cast<int>(counted.size()));
        const std::optional<analysis::measure::PercentileIntervals> got = analysis::measure::percentileIntervals(grains, d);
        ASSERT_TRUE(got);
        const analysis::measure::Intervals want =
            analysis::measure::intervalsOf(counted, analysis::measure::kResamples, analysis::measure::kBootstrapSeed);
        for (std::size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got->bAxis[k].low, want[k].low);
            EXPECT_EQ(got->bAxis[k].high, want[k].high);
        }
    }
}

TEST(Bootstrap, SameSeedSameIntervalsAnotherSeedOthers)
{
    std::vector<double> sorted; // distinct values: ties could give two seeds the same bounds
    // The step from i to i + 1 is 0.051 + 0.002 * i, always positive, so the values rise strictly
    // from 2 to 106.351.
    for (int i = 0; i < 300; ++i)
        sorted.push_back(2 + 0.05 * i + 0.001 * i * i);
    const analysis::measure::Intervals a = analysis::measure::intervalsOf(sorted, 1000, 26);
    const analysis::measure::Intervals b = analysis::measure::intervalsOf(sorted, 1000, 26);
    const analysis::measure::Intervals c = analysis::measure::intervalsOf(sorted, 1000, 27);
    bool differs = false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].low, b[k].low);
        EXPECT_EQ(a[k].high, b[k].high);
        // One differing bound is enough, since two seeds may well agree on some of the six.
        differs = differs || a[k].low != c[k].low || a[k].high != c[k].high;
    }
    EXPECT_TRUE(differs) << "the seed is used";
}

TEST(Bootstrap, NoGrainNoIntervalOneGrainNoWidth)
{
    const std::vector<analysis::measure::Grain> none;
    EXPECT_FALSE(analysis::measure::percentileIntervals(none, analysis::measure::distributionOf(none, 20)));
    // Grains exist but both areas, 5 and 19, are under the limit of 20: this must give no
    // interval, just like an empty list.
    const std::vector<analysis::measure::Grain> tooSmall = {grain(5, 2, 2), grain(19, 4, 4)};
    EXPECT_FALSE(analysis::measure::percentileIntervals(tooSmall, analysis::measure::distributionOf(tooSmall, 20)));

    // Only the grain of 64 pixels counts, so every resample repeats its value and both bounds
    // equal it exactly.
    const std::vector<analysis::measure::Grain> one = {grain(5, 2, 2), grain(64, 7.5, 9.25)};
    const std::optional<analysis::measure::PercentileIntervals> got =
        analysis::measure::percentileIntervals(one, analysis::measure::distributionOf(one, 20));
    ASSERT_TRUE(got);
    for (std::size_t k = 0; k < kIntervalPercentiles.size(); ++k) {
        EXPECT_EQ(got->bAxis[k].low, 7.5);
        EXPECT_EQ(got->bAxis[k].high, 7.5);
        EXPECT_EQ(got->equivDiameter[k].low, 9.25);
        EXPECT_EQ(got->equivDiameter[k].high, 9.25);
    }
}

TEST(Bootstrap, ScalesBothBoundsToMillimetres)
{
    // The factor 0.25 turns the first interval, 10 to 20, into 2.5 to 5. Low and high differ in
    // each pair, so mixing them up would show.
    const analysis::measure::Intervals px = {{{10, 20}, {30, 45}, {50, 80}}};
    const analysis::measure::Intervals mm = analysis::measure::scaled(px, 0.25);
    for (std::size_t k = 0; k < px.size(); ++k) {
        EXPECT_DOUBLE_EQ(mm[k].low, px[k].low * 0.25);
        EXPECT_DOUBLE_EQ(mm[k].high, px[k].high * 0.25);
    }
}

} // namespace
