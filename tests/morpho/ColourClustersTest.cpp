// SPDX-License-Identifier: GPL-3.0-or-later
// The colour classes of a picture: found whatever the order of the pixels, darkest first, each
// pixel given its class; a colour equally bright as another but of another hue is a class apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "image/ImgCouleur.h"
#include "morpho/ColourClusters.h"

namespace {

std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

int channel(std::uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFFu); }

// Sand, a grey stone as bright as the sand and a dark shadow, each a noisy band of the picture.
ImgCouleur threeBands(int width, int height)
{
    ImgCouleur p(width, height);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int v = noise(random);
            const int band = 3 * x / width;
            p.data[y * width + x] = band == 0 ? rgb(165 + v, 145 + v, 128 + v)   // sand
                                    : band == 1 ? rgb(139 + v, 140 + v, 148 + v) // grey stone
                                                : rgb(40 + v, 38 + v, 44 + v);   // shadow
        }
    return p;
}

TEST(ColourClusters, SandGreyStoneAndShadowAreThreeClassesDarkestFirst)
{
    const ImgCouleur p = threeBands(90, 40);
    const morpho::ColourClusters c = morpho::clusterColours(p, 3);
    ASSERT_EQ(c.colours.size(), 3u);
    // Darkest first: shadow, then the grey stone and the sand (equally bright) in either order.
    EXPECT_NEAR(channel(c.colours[0], 16), 40, 3);
    const std::uint32_t sand = channel(c.colours[1], 16) > channel(c.colours[1], 0) ? c.colours[1] : c.colours[2];
    const std::uint32_t grey = sand == c.colours[1] ? c.colours[2] : c.colours[1];
    EXPECT_NEAR(channel(sand, 16), 165, 3);
    EXPECT_NEAR(channel(sand, 0), 128, 3);
    EXPECT_NEAR(channel(grey, 0), 148, 3);
    // Every pixel of a band in the class of the band's colour.
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::size_t k = static_cast<std::size_t>(y * p.width + x);
            const std::uint32_t expected = x < 30 ? sand : x < 60 ? grey : c.colours[0];
            ASSERT_EQ(c.colours[c.classes.data[k]], expected) << x << "," << y;
        }
    EXPECT_EQ(c.colours[c.classOf(rgb(170, 148, 130))], sand);
    EXPECT_EQ(c.colours[c.classOf(rgb(10, 10, 12))], c.colours[0]);
}

TEST(ColourClusters, SameClassesForTheSamePictureMirrored)
{
    const ImgCouleur p = threeBands(90, 40);
    ImgCouleur mirrored(p.width, p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            mirrored.data[y * p.width + x] = p.data[y * p.width + p.width - 1 - x];
    const morpho::ColourClusters a = morpho::clusterColours(p, 3), b = morpho::clusterColours(mirrored, 3);
    ASSERT_EQ(a.colours.size(), b.colours.size());
    for (std::size_t k = 0; k < a.colours.size(); ++k)
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(channel(a.colours[k], shift), channel(b.colours[k], shift), 1) << k;
}

TEST(ColourClusters, FewerColoursThanClassesAndAnEmptyPicture)
{
    ImgCouleur flat(8, 8);
    std::fill(flat.data, flat.data + flat.pixelCount(), rgb(100, 120, 140));
    const morpho::ColourClusters one = morpho::clusterColours(flat, 3);
    ASSERT_EQ(one.colours.size(), 1u);
    EXPECT_EQ(one.colours[0], rgb(100, 120, 140));
    EXPECT_TRUE(std::all_of(one.classes.data, one.classes.data + one.classes.pixelCount(), [](unsigned char c) { return c == 0; }));
    const morpho::ColourClusters none = morpho::clusterColours(ImgCouleur(0, 0), 3);
    EXPECT_TRUE(none.colours.empty());
    EXPECT_EQ(none.classes.pixelCount(), 0u);
}

} // namespace
