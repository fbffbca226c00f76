// SPDX-License-Identifier: GPL-3.0-or-later
// Otsu's threshold on small histograms whose best split is known.
#include <gtest/gtest.h>

#include "morpho/Otsu.h"

namespace {

TEST(Otsu, PartsTwoModesBetweenThem)
{
    struct Case {
        int low, high;
        double lowCount, highCount;
    };
    for (const Case& c : {Case{20, 200, 100, 100}, Case{20, 200, 1000, 10}, Case{100, 101, 5, 5}}) {
        SCOPED_TRACE(c.low);
        morpho::Histogram h{};
        h[static_cast<std::size_t>(c.low)] = c.lowCount;
        h[static_cast<std::size_t>(c.high)] = c.highCount;
        const int level = morpho::otsuLevel(h);
        EXPECT_GE(level, c.low);
        EXPECT_LT(level, c.high);
    }
}

TEST(Otsu, WeightsCountAsPixels)
{
    // Three levels: the heavy middle one goes with the side it is nearer to.
    morpho::Histogram h{};
    h[10] = 10;
    h[100] = 50;
    h[130] = 10;
    EXPECT_GE(morpho::otsuLevel(h), 10);
    EXPECT_LT(morpho::otsuLevel(h), 100);
    GreyImage g(4, 1, 0);
    g.data[0] = g.data[1] = 30;
    g.data[2] = g.data[3] = 220;
    const int level = morpho::otsuLevel(g);
    EXPECT_GE(level, 30);
    EXPECT_LT(level, 220);
}

TEST(Otsu, FlatOrEmptyHistogramGivesZero)
{
    morpho::Histogram h{};
    EXPECT_EQ(morpho::otsuLevel(h), 0);
    h[77] = 9;
    EXPECT_EQ(morpho::otsuLevel(h), 0);
}

} // namespace
