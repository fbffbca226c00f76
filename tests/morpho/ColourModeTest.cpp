// SPDX-License-Identifier: GPL-3.0-or-later
// The dominant colour of the pixels a mask selects, and the distance to it that forgives shade
// more than a change of hue.
#include <gtest/gtest.h>

#include <cstdint>

#include "image/ImgCouleur.h"
#include "morpho/ColourMode.h"

namespace {

std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// A 10 x 10 picture: rows 0-5 blue (the most common colour), rows 6-9 sand in two close
// shades; the mask selects rows 4-9 only, where sand is the commonest.
struct Fixture {
    ImgCouleur picture{10, 10};
    GreyImage mask{10, 10, 0};
    Fixture()
    {
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const std::uint32_t c = y < 6 ? rgb(40, 60, 200) : (x % 2 ? rgb(180, 160, 120) : rgb(184, 164, 124));
                picture.data[y * 10 + x] = c;
                mask.data[y * 10 + x] = y >= 4 ? 255 : 0;
            }
    }
};

TEST(ColourMode, DominantColourIsTheMeanOfTheCommonestCellUnderTheMask)
{
    const Fixture f;
    EXPECT_EQ(morpho::dominantColour(f.picture, f.mask), rgb(182, 162, 122));
    GreyImage all(10, 10, 255);
    EXPECT_EQ(morpho::dominantColour(f.picture, all), rgb(40, 60, 200));
    const GreyImage none(10, 10, 0);
    EXPECT_EQ(morpho::dominantColour(f.picture, none), 0u);
}

TEST(ColourMode, ShadeOfTheGroundIsNearerThanAnotherHueOfEqualBrightness)
{
    const std::uint32_t sand = rgb(180, 150, 110);
    ImgCouleur p(4, 1);
    p.data[0] = sand;
    p.data[1] = rgb(90, 75, 55);    // the sand in shadow, half as bright
    p.data[2] = rgb(147, 147, 146); // grey stone, as bright as the sand
    p.data[3] = rgb(10, 10, 10);    // black: hue undefined, far by brightness alone
    const GreyImage d = morpho::colourDistance(p, sand);
    EXPECT_EQ(d.data[0], 0);
    EXPECT_LT(d.data[1], d.data[2]);
    EXPECT_GT(d.data[2], 20);
    EXPECT_GT(d.data[3], d.data[1]);
}

} // namespace
