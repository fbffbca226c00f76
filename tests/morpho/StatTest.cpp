// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>

#include "morpho/Stat.h"

namespace {

// Checks the radius derived from a pixel count and the figures a Stat gathers from added regions.
// Regions of known size go in through addRegion, then the getters, the mean and the printed
// summary are compared with hand-computed values. Empty, reset and copied objects are covered as
// well.
TEST(RadiusRule, SmallCountsAreOneAndOthersTruncateTheDiscRadius)
{
    // The radius is sqrt(pixels / pi), cut to an integer but at least 1: 314 gives 9.997, so 9,
    // while 315 gives 10.01, so 10. Three pixels give 0.98 and still count as 1.
    const struct {
        int pixels;
        int radius;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {100, 5}, {314, 9}, {315, 10}, {5120, 40}};
    for (auto c : cases) {
        EXPECT_EQ(radiusOf(c.pixels), c.radius) << c.pixels;
        EXPECT_EQ(region(c.pixels).getRayon(), c.radius) << c.pixels;
    }
}

TEST(Stat, NewAndResetStatsAreEmpty)
{
    Stat used;
    used.addRegion(region(50));
    used.reset();
    const Stat fresh;
    const Stat* both[] = {&used, &fresh};
    for (const Stat* t : both) {
        EXPECT_EQ(t->getNbRegion(), 0);
        EXPECT_EQ(t->getBigger(), 0);
        EXPECT_EQ(t->getSmaller(), 0);
        EXPECT_EQ(t->moyenne(), 0);
        // The radii of an empty Stat are 1, not 0, in line with the rule for a count of 0.
        EXPECT_EQ(t->getRayMax(), 1);
        EXPECT_EQ(t->getRayMin(), 1);
    }
}

TEST(Stat, FiguresOfSeveralRegions)
{
    Stat s;
    for (int n : {13, 2, 40})
        s.addRegion(region(n));
    EXPECT_EQ(s.getNbRegion(), 3);
    EXPECT_EQ(s.getBigger(), 40);
    EXPECT_EQ(s.getSmaller(), 2);
    // 13 + 2 + 40 = 55, and 55 / 3 is truncated to 18.
    EXPECT_EQ(s.moyenne(), 18);
    EXPECT_EQ(s.getRayMax(), 3);
    EXPECT_EQ(s.getRayMin(), 1);
    ASSERT_EQ(s.regions.size(), 3u);
    EXPECT_EQ(s.regions[1].getNbPixel(), 2) << "regions stay in the order they were added";

    // A single region must be both extremes, so the smallest size cannot stay at its empty value
    // of 0.
    Stat one;
    one.addRegion(region(500));
    EXPECT_EQ(one.getBigger(), 500);
    EXPECT_EQ(one.getSmaller(), 500);
}

TEST(Stat, CopyKeepsItsOwnList)
{
    Stat a;
    a.addRegion(region(7));
    Stat b(a);
    b.addRegion(region(9));
    EXPECT_EQ(a.getNbRegion(), 1);
    EXPECT_EQ(b.getNbRegion(), 2);
}

TEST(Stat, AfficheWritesTheSixLabelledLines)
{
    Stat s;
    for (int n : {13, 2, 40})
        s.addRegion(region(n));
    std::ostringstream out;
    auto* old = std::cout.rdbuf(out.rdbuf());
    s.affiche();
    // The old buffer goes back before the check, so a failure message reaches the console and
    // std::cout does not keep pointing into the local stream.
    std::cout.rdbuf(old);
    EXPECT_EQ(out.str(), "Nb de regions totales: 3\n"
                         "Plus grosse region traitee: 40\n"
                         "Diametre de la plus grosse region (en pixels): 3\n"
                         "Plus petite region traitee: 2\n"
                         "Diametre de la plus petite region (en pixels): 1\n"
                         "Moyenne des grains et pierres traites: 18\n");
}

} // namespace
