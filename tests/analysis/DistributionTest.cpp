// SPDX-License-Identifier: GPL-3.0-or-later
// The size distribution: the percentile rule, the grains it counts, and what it says of none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "analysis/measure/Distribution.h"

namespace {

// Checks percentiles and size distributions against figures worked out by hand. Grains are built
// with just an area, a minor axis and an equivalent diameter, since the area decides whether a
// grain counts and the two lengths feed the percentiles. Further tests cover an input with nothing
// to count and the change of scale.
analysis::measure::Grain grain(std::int64_t area, double minor, double diameter)
{
    analysis::measure::Grain g;
    g.area = area;
    g.minorAxis = minor;
    g.equivDiameter = diameter;
    return g;
}

TEST(Distribution, PercentileInterpolatesBetweenOrderStatistics)
{
    // For {2, 4} at p 16 the rank is 0.16, so 2 + 0.16 * 2 = 2.32. A single value has rank 0 at
    // any p and comes back itself.
    struct Case {
        std::vector<double> sorted;
        double p;
        double want;
    };
    // rank = p/100 (n - 1), as numpy's default.
    for (const Case& c : {Case{{7}, 10, 7}, Case{{7}, 90, 7}, Case{{2, 4}, 50, 3}, Case{{2, 4}, 16, 2.32},
                          Case{{2, 4}, 84, 3.68}, Case{{1, 2, 3, 4, 10}, 50, 3}, Case{{1, 2, 3, 4, 10}, 90, 7.6},
                          Case{{1, 2, 3, 4, 10}, 10, 1.4}, Case{{1, 2, 3, 4, 10}, 84, 4 + 0.36 * 6}}) {
        SCOPED_TRACE(std::to_string(c.sorted.size()) + " values, p " + std::to_string(c.p));
        EXPECT_NEAR(analysis::measure::percentile(c.sorted, c.p), c.want, 1e-12);
    }
}

TEST(Distribution, CountsGrainsFromTheSmallestSizeOn)
{
    // Unsorted input; areas 19 and 5 are below min_grain_px 20 and only counted as excluded.
    const std::vector<analysis::measure::Grain> grains = {grain(40, 8, 9), grain(19, 1, 1), grain(20, 2, 3),
                                                 grain(5, 1, 1), grain(100, 4, 12)};
    const analysis::measure::Distribution d = analysis::measure::distributionOf(grains, 20);
    EXPECT_EQ(d.count, 3);
    EXPECT_EQ(d.excluded, 2);
    EXPECT_EQ(d.minGrainPx, 20);
    // Asserted, because the lines below dereference all three.
    ASSERT_TRUE(d.bAxis && d.equivDiameter && d.sorting);
    EXPECT_DOUBLE_EQ(*d.d50BAxis(), 4);           // b-axes 2, 4, 8
    EXPECT_DOUBLE_EQ((*d.equivDiameter)[3], 9);   // D50 of 3, 9, 12
    EXPECT_DOUBLE_EQ((*d.bAxis)[0], 2 + 0.2 * 2); // D10
    // Three values put D16 at rank 0.32 and D84 at rank 1.68: 2.64 and 6.72, a sorting of about
    // 1.595.
    const double d16 = 2 + 0.32 * 2, d84 = 4 + 0.68 * 4;
    EXPECT_NEAR(*d.sorting, std::sqrt(d84 / d16), 1e-12);
    // The charts pick their grains with the same rule.
    EXPECT_EQ(std::count_if(grains.begin(), grains.end(), [&d](const analysis::measure::Grain& g) { return d.counts(g); }), d.count);
    EXPECT_TRUE(d.counts(grain(20, 2, 3))) << "the smallest size itself is counted";
}

TEST(Distribution, NoGrainGivesNullFigures)
{
    // None counted in two ways: an empty list, and one grain of area 3 under the limit of 20,
    // which must still show up as excluded.
    for (const auto& grains : {std::vector<analysis::measure::Grain>{}, std::vector<analysis::measure::Grain>{grain(3, 1, 1)}}) {
        const analysis::measure::Distribution d = analysis::measure::distributionOf(grains, 20);
        EXPECT_EQ(d.count, 0);
        EXPECT_EQ(d.excluded, static_cast<int>(grains.size()));
        EXPECT_FALSE(d.bAxis);
        EXPECT_FALSE(d.equivDiameter);
        EXPECT_FALSE(d.sorting);
        EXPECT_FALSE(d.d50BAxis());
    }
}

TEST(Distribution, ScaleMultipliesEveryPercentile)
{
    const analysis::measure::Percentiles px = {1, 2, 3, 4, 5, 6, 7};
    const analysis::measure::Percentiles mm = analysis::measure::scaled(px, 0.25);
    for (std::size_t k = 0; k < px.size(); ++k)
        EXPECT_DOUBLE_EQ(mm[k], px[k] * 0.25);
}

} // namespace
