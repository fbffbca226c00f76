// SPDX-License-Identifier: GPL-3.0-or-later
// The filters without a frame: nothing appears along the picture's edge, and what the edge cuts
// is judged by its visible part.
#include <gtest/gtest.h>

#include "morpho/FrameFree.h"

namespace {

GreyImage flat(int w, int h, unsigned char v) { return GreyImage(static_cast<unsigned>(w), static_cast<unsigned>(h), v); }

void fillRect(GreyImage& g, int x0, int y0, int x1, int y1, unsigned char v)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            g.data[y * g.width + x] = v;
}

TEST(WithRepeatedEdge, CopiesTheNearestEdgePixelIntoTheMargin)
{
    GreyImage g = flat(3, 2, 0);
    for (int k = 0; k < 6; ++k)
        g.data[k] = static_cast<unsigned char>(10 * (k + 1)); // 10 20 30 / 40 50 60
    const GreyImage big = morpho::withRepeatedEdge(g, 2);
    ASSERT_EQ(big.width, 7);
    ASSERT_EQ(big.height, 6);
    EXPECT_EQ(big.data[0], 10);              // corner
    EXPECT_EQ(big.data[6], 30);              // top right corner
    EXPECT_EQ(big.data[5 * 7 + 6], 60);      // bottom right corner
    EXPECT_EQ(big.data[2 * 7 + 3], 20);      // the picture itself
    EXPECT_EQ(big.data[0 * 7 + 3], 20);      // above the top row
    EXPECT_EQ(big.data[3 * 7 + 0], 40);      // left of the lower row
}

TEST(FrameFree, FlatPicturesHaveNoFrame)
{
    for (const int side : {3, 7, 15}) {
        SCOPED_TRACE(side);
        const GreyImage g = flat(20, 12, 90);
        const GreyImage hat = morpho::blackTopHat(g, side);
        const GreyImage open = morpho::opening(g, side);
        for (std::size_t k = 0; k < g.pixelCount(); ++k) {
            ASSERT_EQ(hat.data[k], 0) << k;
            ASSERT_EQ(open.data[k], 90) << k;
        }
    }
}

TEST(BlackTopHat, FindsADarkLineNarrowerThanTheSquareOnly)
{
    GreyImage g = flat(30, 30, 200);
    fillRect(g, 10, 0, 12, 30, 50);  // 2 wide: filled by a closing of 5
    fillRect(g, 18, 0, 26, 30, 50);  // 8 wide: not
    fillRect(g, 0, 0, 30, 2, 50);    // 2 wide along the top edge: a gap cut by the edge
    const GreyImage hat = morpho::blackTopHat(g, 5);
    EXPECT_EQ(hat.data[15 * 30 + 10], 150);
    EXPECT_EQ(hat.data[29 * 30 + 11], 150); // up to the edge the line crosses
    EXPECT_EQ(hat.data[1 * 30 + 5], 150);   // the strip along the edge
    EXPECT_EQ(hat.data[15 * 30 + 22], 0);
    EXPECT_EQ(hat.data[15 * 30 + 5], 0);
    EXPECT_EQ(hat.data[15 * 30 + 29], 0);   // bright ground at the right edge
}

TEST(Opening, KeepsAGrainCutByTheEdgeAndRemovesAThinStrip)
{
    GreyImage g = flat(30, 30, 0);
    fillRect(g, 0, 5, 10, 15, 255);   // cut by the left edge
    fillRect(g, 29, 0, 30, 30, 255);  // a one-pixel strip along the right edge
    const GreyImage open = morpho::opening(g, 5);
    for (int y = 5; y < 15; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(open.data[y * 30 + x], 255) << x << "," << y;
    for (int y = 0; y < 30; ++y)
        EXPECT_EQ(open.data[y * 30 + 29], 0) << y;
}

} // namespace
