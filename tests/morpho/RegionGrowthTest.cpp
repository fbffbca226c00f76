// SPDX-License-Identifier: GPL-3.0-or-later
// Growing labelled regions: by whole 4-steps, never into the ring, lines or another region, and
// two regions that meet stay 4-apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "morpho/RegionGrowth.h"
#include "morpho/Watershed.h"

namespace {

// Grows seeded labels in small rasters with morpho::growRegions and compares the pixels
// afterwards. Each test starts from free pixels, plants its seeds, grows in place and reads the
// same vector back. Expected results come from the 4-step distance to the seed, or from checking
// neighbours pair by pair.
constexpr int kSide = 11;
constexpr std::int32_t kFree = -2;

std::vector<std::int32_t> freeRaster() { return std::vector<std::int32_t>(kSide * kSide, kFree); }

std::int32_t& at(std::vector<std::int32_t>& l, int x, int y) { return l[static_cast<std::size_t>(y * kSide + x)]; }

TEST(RegionGrowth, GrowsByWholeFourStepsAndNeverIntoTheRing)
{
    // With the seed at (5, 5), 0 steps leave it alone and 20 exceed the farthest inner distance, 4
    // + 4 = 8, so everything inside the ring is filled.
    for (const int times : {0, 1, 3, 20}) {
        SCOPED_TRACE(times);
        std::vector<std::int32_t> l = freeRaster();
        at(l, 5, 5) = 7;
        morpho::growRegions(l, kSide, kSide, times);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const bool ring = x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
                const bool reached = std::abs(x - 5) + std::abs(y - 5) <= times;
                ASSERT_EQ(at(l, x, y), !ring && reached ? 7 : kFree) << x << "," << y;
            }
    }
}

TEST(RegionGrowth, MeetingRegionsStayFourApartAndLinesStay)
{
    std::vector<std::int32_t> l = freeRaster();
    at(l, 2, 5) = 1;
    at(l, 6, 5) = 2; // one free pixel apart after a step each: (4, 5) is reached by both
    at(l, 5, 2) = morpho::kWatershedLine;
    morpho::growRegions(l, kSide, kSide, 4);
    EXPECT_EQ(at(l, 4, 5), kFree);
    EXPECT_EQ(at(l, 3, 5), 1);
    EXPECT_EQ(at(l, 5, 5), 2);
    EXPECT_EQ(at(l, 5, 2), morpho::kWatershedLine);
    for (int y = 1; y + 1 < kSide; ++y)
        for (int x = 1; x + 1 < kSide; ++x) {
            const std::int32_t a = at(l, x, y);
            if (a <= 0)
                continue;
            // Right and lower neighbours are enough, since each touching pair is met once from its
            // left or upper pixel.
            for (const std::int32_t b : {at(l, x + 1, y), at(l, x, y + 1)})
                ASSERT_TRUE(b <= 0 || b == a) << x << "," << y;
        }
}

TEST(RegionGrowth, ARasterWithoutRoomIsLeftAlone)
{
    // In a 2 x 2 raster every pixel lies on the ring.
    std::vector<std::int32_t> l = {1, kFree, kFree, kFree};
    morpho::growRegions(l, 2, 2, 3);
    EXPECT_EQ(l, (std::vector<std::int32_t>{1, kFree, kFree, kFree}));
}

} // namespace
