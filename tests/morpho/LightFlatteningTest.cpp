// SPDX-License-Identifier: GPL-3.0-or-later
// Uneven light made even: under light falling off across the picture, the lit stones come out
// equally bright and the gaps between them stay as much darker, in their hue; even light, with
// stones paler in one part than another, is left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "image/ImgCouleur.h"
#include "morpho/LightFlattening.h"

namespace {

std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

int channel(std::uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFFu); }

// Stones 16 pixels wide parted by 4-pixel gaps, lit by `light(x)` times their colour.
template <typename Light>
ImgCouleur stones(int size, Light light)
{
    ImgCouleur p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool gap = x % 20 < 4 || y % 20 < 4;
            const double l = light(x);
            p.data[y * size + x] = gap ? rgb(static_cast<int>(40 * l), static_cast<int>(36 * l), static_cast<int>(30 * l))
                                       : rgb(static_cast<int>(200 * l), static_cast<int>(180 * l), static_cast<int>(150 * l));
        }
    return p;
}

TEST(LightFlattening, StonesUnderFallingLightComeOutEquallyBright)
{
    const int size = 200;
    ImgCouleur p = stones(size, [&](int x) { return 0.4 + 0.6 * x / (size - 1); });
    morpho::flattenLight(p, morpho::lightEnvelope(p, 61));
    const auto at = [&](int x, int y) { return p.data[y * size + x]; };
    // Stone centres at the dim and the bright end, and a gap beside each.
    const std::uint32_t dimStone = at(14, 14), brightStone = at(174, 14), dimGap = at(21, 14), brightGap = at(181, 14);
    // Within a fifth of each other (the envelope takes the brightest point of its square, a
    // little more lit than the middle), where the light had more than halved.
    const ImgCouleur before = stones(size, [&](int x) { return 0.4 + 0.6 * x / (size - 1); });
    EXPECT_GT(channel(before.data[14 * size + 174], 16), 2 * channel(before.data[14 * size + 14], 16));
    EXPECT_LT(channel(brightStone, 16), 1.2 * channel(dimStone, 16));
    EXPECT_LT(channel(brightGap, 16), 1.25 * channel(dimGap, 16));
    EXPECT_GT(channel(dimStone, 16), 4 * channel(dimGap, 16));
}

// Under even light the picture is left as it is, even where its stones differ in brightness
// from one part to another; under falling light the stones keep their hue.
TEST(LightFlattening, EvenLightIsLeftAndHueIsKept)
{
    const int size = 200;
    ImgCouleur varied = stones(size, [](int x) { return x < 100 ? 1.0 : 0.75; }); // paler stones on the left
    const ImgCouleur before = varied;
    const GreyImage even = morpho::lightEnvelope(varied, 61);
    EXPECT_FALSE(morpho::lightIsUneven(even));
    morpho::flattenLight(varied, even);
    EXPECT_TRUE(std::equal(varied.data, varied.data + varied.pixelCount(), before.data));

    ImgCouleur falling = stones(size, [&](int x) { return 0.4 + 0.6 * x / (size - 1); });
    const GreyImage uneven = morpho::lightEnvelope(falling, 61);
    EXPECT_TRUE(morpho::lightIsUneven(uneven));
    morpho::flattenLight(falling, uneven);
    const std::uint32_t stone = falling.data[14 * size + 14];
    // The stone's colour 200:180:150 keeps its proportions.
    EXPECT_NEAR(channel(stone, 16) * 180.0 / 200, channel(stone, 8), 2);
    EXPECT_NEAR(channel(stone, 16) * 150.0 / 200, channel(stone, 0), 2);
}

TEST(LightFlattening, ABlackAndAnEmptyPictureAreLeft)
{
    ImgCouleur black(30, 30);
    std::fill(black.data, black.data + black.pixelCount(), rgb(0, 0, 0));
    morpho::flattenLight(black, morpho::lightEnvelope(black, 11));
    EXPECT_TRUE(std::all_of(black.data, black.data + black.pixelCount(), [](std::uint32_t c) { return c == 0; }));
    ImgCouleur empty(0, 0);
    morpho::flattenLight(empty, morpho::lightEnvelope(empty, 11));
    EXPECT_EQ(empty.pixelCount(), 0u);
}

} // namespace
