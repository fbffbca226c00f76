// SPDX-License-Identifier: GPL-3.0-or-later
// The operators of the photo detector: granulometry, colour gradient, reduction and box mean.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "image/ImgCouleur.h"
#include "morpho/ColourGradient.h"
#include "morpho/Downsample.h"
#include "morpho/Granulometry.h"

namespace {

// Bright squares of `side` on a dark ground, `gap` apart.
GreyImage squares(int side, int gap, int size)
{
    GreyImage g(static_cast<unsigned>(size), static_cast<unsigned>(size), 30);
    for (int y0 = gap; y0 + side <= size; y0 += side + gap)
        for (int x0 = gap; x0 + side <= size; x0 += side + gap)
            for (int y = y0; y < y0 + side; ++y)
                for (int x = x0; x < x0 + side; ++x)
                    g.data[y * size + x] = 200;
    return g;
}

TEST(Granulometry, MedianWidthFollowsTheGrainSide)
{
    struct Case {
        int side;
        double lo, hi;
    };
    // A square of side s survives the openings up to side s and goes at the next side tried
    // (sides grow by 15% past 21): the median falls between the two.
    for (const Case& c : {Case{9, 9, 11}, Case{21, 21, 25}, Case{41, 37, 43}}) {
        SCOPED_TRACE(c.side);
        const GreyImage g = squares(c.side, 5, 200);
        const double width = morpho::medianWidth(morpho::patternSpectrum(g, 60));
        EXPECT_GE(width, c.lo);
        EXPECT_LE(width, c.hi);
    }
}

TEST(Granulometry, FlatPictureHasNoWidth)
{
    const GreyImage flat(50, 50, 120);
    const std::vector<morpho::SpectrumBin> spectrum = morpho::patternSpectrum(flat, 21);
    ASSERT_FALSE(spectrum.empty());
    for (const morpho::SpectrumBin& b : spectrum)
        EXPECT_EQ(b.removed, 0);
    EXPECT_EQ(morpho::medianWidth(spectrum), 0);
    EXPECT_TRUE(morpho::patternSpectrum(flat, 2).empty());
}

TEST(Granulometry, NumberWeightingFavoursTheManySmallGrains)
{
    // Left half: many squares of 5; right half: one square of 41. By volume the large one
    // weighs more than by number.
    GreyImage g(120, 60, 20);
    for (int y = 4; y + 5 <= 56; y += 9)
        for (int x = 4; x + 5 <= 56; x += 9)
            for (int dy = 0; dy < 5; ++dy)
                for (int dx = 0; dx < 5; ++dx)
                    g.data[(y + dy) * 120 + x + dx] = 200;
    for (int y = 10; y < 51; ++y)
        for (int x = 70; x < 111; ++x)
            g.data[y * 120 + x] = 200;
    const std::vector<morpho::SpectrumBin> spectrum = morpho::patternSpectrum(g, 45);
    EXPECT_LT(morpho::medianWidth(spectrum, morpho::SpectrumWeight::Number), 10);
    EXPECT_GT(morpho::medianWidth(spectrum, morpho::SpectrumWeight::Volume), 30);
}

TEST(ColourGradient, SeesAColourEdgeOfEqualGrey)
{
    // Red (240, 0, 0) against green (0, 240, 0): the same grey, a strong colour edge.
    ImgCouleur p(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            p.data[y * 20 + x] = x < 10 ? 0xF00000u : 0x00F000u;
    const GreyImage g = morpho::colourGradient(p);
    EXPECT_EQ(g.data[5 * 20 + 9], 120);
    EXPECT_EQ(g.data[5 * 20 + 10], 120);
    EXPECT_EQ(g.data[5 * 20 + 4], 0);
    EXPECT_EQ(g.data[5 * 20 + 15], 0);
    EXPECT_EQ(g.data[0 * 20 + 9], 0); // border row
}

TEST(Downsample, AveragesBlocksPerChannel)
{
    ImgCouleur p(5, 4);
    for (int k = 0; k < 20; ++k)
        p.data[k] = (k % 2 ? 0x0A1420u : 0x141E40u); // alternate columns
    const ImgCouleur d = morpho::downsample(p, 2);
    ASSERT_EQ(d.width, 2); // the odd column is left out
    ASSERT_EQ(d.height, 2);
    EXPECT_EQ(d.data[0], 0x0F1930u);
    const ImgCouleur same = morpho::downsample(p, 1);
    EXPECT_EQ(same.data[3], p.data[3]);
}

// Area averaging by a factor that is not whole: a pixel cut by an output pixel's square counts
// by the share inside it; each channel on its own.
TEST(Downsample, ReduceWeighsThePixelsItCutsByTheirShare)
{
    struct Case {
        double factor;
        int outWidth;
        std::vector<std::uint32_t> row; // the first output row
    };
    // Columns of 0, 90, 180 (red) and 180, 90, 0 (blue), repeated down: at 1.5 the first output
    // pixel covers column 0 and half of column 1: (0 + 45) / 1.5 = 30; the second 150. At 2.2
    // the one output pixel takes a fifth of the last column: (90 + 36) / 2.2 = 57.
    ImgCouleur p(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            p.data[y * 3 + x] = static_cast<std::uint32_t>(90 * x) << 16 | static_cast<std::uint32_t>(180 - 90 * x);
    for (const Case& c : {Case{1.5, 2, {30u << 16 | 150u, 150u << 16 | 30u}}, Case{3, 1, {90u << 16 | 90u}},
                          Case{2.2, 1, {57u << 16 | 123u}}}) {
        SCOPED_TRACE(c.factor);
        const ImgCouleur d = morpho::reduce(p, c.factor);
        ASSERT_EQ(d.width, c.outWidth);
        ASSERT_EQ(d.height, c.outWidth);
        for (int x = 0; x < c.outWidth; ++x)
            EXPECT_EQ(d.data[x], c.row[static_cast<std::size_t>(x)]) << x;
    }
}

TEST(Downsample, ReduceKeepsFlatGroundFlatAndNeverEnlarges)
{
    ImgCouleur p(23, 17);
    for (std::size_t k = 0; k < p.pixelCount(); ++k)
        p.data[k] = 0x405060u;
    const ImgCouleur d = morpho::reduce(p, 2.7); // partial shares at every edge of every square
    ASSERT_EQ(d.width, 8);
    ASSERT_EQ(d.height, 6);
    for (std::size_t k = 0; k < d.pixelCount(); ++k)
        ASSERT_EQ(d.data[k], 0x405060u) << k;
    for (const double factor : {1.0, 0.5}) {
        const ImgCouleur same = morpho::reduce(p, factor);
        EXPECT_EQ(same.width, 23);
        EXPECT_EQ(same.height, 17);
    }
}

// A whole factor gives the block means of downsample (up to its rounding down).
TEST(Downsample, ReduceByAWholeFactorAgreesWithTheBlockMean)
{
    ImgCouleur p(12, 8);
    for (std::size_t k = 0; k < p.pixelCount(); ++k)
        p.data[k] = static_cast<std::uint32_t>((k * 37) % 256) << 16 | static_cast<std::uint32_t>((k * 11) % 256) << 8 |
                    static_cast<std::uint32_t>((k * 5) % 256);
    const ImgCouleur a = morpho::reduce(p, 4), b = morpho::downsample(p, 4);
    ASSERT_EQ(a.pixelCount(), b.pixelCount());
    for (std::size_t k = 0; k < a.pixelCount(); ++k)
        for (const int shift : {0, 8, 16}) {
            const int ca = static_cast<int>(a.data[k] >> shift & 0xFFu), cb = static_cast<int>(b.data[k] >> shift & 0xFFu);
            EXPECT_GE(ca - cb, 0);
            EXPECT_LE(ca - cb, 1);
        }
}

TEST(BoxMean, SpreadsASpotOverItsSquareAndKeepsFlatGround)
{
    ImgCouleur p(9, 9);
    for (int k = 0; k < 81; ++k)
        p.data[k] = 0x101010u;
    p.data[4 * 9 + 4] = 0x5B5B5Bu; // 16 + 75
    const ImgCouleur m = morpho::boxMean(p, 2);
    // 25 pixels: (24 * 16 + 91) / 25 = 19 in each channel inside the square, 16 outside.
    EXPECT_EQ(m.data[4 * 9 + 4], 0x131313u);
    EXPECT_EQ(m.data[2 * 9 + 6], 0x131313u);
    EXPECT_EQ(m.data[1 * 9 + 4], 0x101010u);
    EXPECT_EQ(m.data[0], 0x101010u); // the repeated edge keeps a flat ground flat
}

} // namespace
