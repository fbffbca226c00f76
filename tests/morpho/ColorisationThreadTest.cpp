// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "PictureFixtures.h"
#include "image/ImgCouleur.h"
#include "morpho/ColourGenerator.h"
#include "morpho/Stat.h"

using namespace fixtures;

namespace {

// A grid of 2x2 blocks, 4 pixels each: `count` regions on a picture `w` pixels wide.
Grey blocks(unsigned w, unsigned count)
{
    const unsigned perRow = w / 3;
    Grey img(w, 3 * ((count + perRow - 1) / perRow), 0);
    for (unsigned k = 0; k < count; ++k) {
        const unsigned x = 3 * (k % perRow), y = 3 * (k / perRow);
        for (unsigned dy = 0; dy < 2; ++dy)
            for (unsigned dx = 0; dx < 2; ++dx)
                img.data[(y + dy) * w + x + dx] = 255;
    }
    return img;
}

// Colours of the regions, in region order (each block's top-left pixel).
std::vector<std::uint32_t> blockColours(const ImgCouleur& out, unsigned count)
{
    const unsigned w = static_cast<unsigned>(out.width), perRow = w / 3;
    std::vector<std::uint32_t> colours;
    for (unsigned k = 0; k < count; ++k)
        colours.push_back(out.data[3 * (k / perRow) * w + 3 * (k % perRow)]);
    return colours;
}

} // namespace

// Two workers label at the same time. Each call's colours must come out as one unbroken
// stretch of the shared generator's sequence: either the first call's block or the second's.
TEST(ColorisationThreads, ConcurrentCallsDrawContiguousStretches)
{
    const unsigned na = 700, nb = 500;
    for (unsigned round = 0; round < 20; ++round) {
        morpho::seedColourGenerator(round);
        std::vector<std::uint32_t> sequence(na + nb);
        morpho::drawRegionColours(sequence.data(), sequence.size());
        morpho::seedColourGenerator(round);

        Grey ma = blocks(120, na), mb = blocks(90, nb);
        Stat sa, sb;
        ImgCouleur oa, ob;
        std::thread ta([&] { oa = ImgCouleur::Colorisation(ma, sa); });
        std::thread tb([&] { ob = ImgCouleur::Colorisation(mb, sb); });
        ta.join();
        tb.join();

        ASSERT_EQ(sa.getNbRegion(), static_cast<int>(na));
        ASSERT_EQ(sb.getNbRegion(), static_cast<int>(nb));
        EXPECT_EQ(sa.getSmaller(), 4);
        EXPECT_EQ(sb.getBigger(), 4);
        const std::vector<std::uint32_t> ca = blockColours(oa, na), cb = blockColours(ob, nb);
        const std::vector<std::uint32_t> aFirst(sequence.begin(), sequence.begin() + na);
        const std::vector<std::uint32_t> bAfterA(sequence.begin() + na, sequence.end());
        const std::vector<std::uint32_t> bFirst(sequence.begin(), sequence.begin() + nb);
        const std::vector<std::uint32_t> aAfterB(sequence.begin() + nb, sequence.end());
        EXPECT_TRUE((ca == aFirst && cb == bAfterA) || (cb == bFirst && ca == aAfterB)) << "round " << round;
    }
}

// The first use of the generator, from two threads at once, seeds it once from the clock.
TEST(ColorisationThreads, ConcurrentDrawsWithoutAFixedSeed)
{
    std::vector<std::uint32_t> a(1000), b(1000);
    std::thread ta([&] { morpho::drawRegionColours(a.data(), a.size()); });
    std::thread tb([&] { morpho::drawRegionColours(b.data(), b.size()); });
    ta.join();
    tb.join();
    EXPECT_NE(a, b);
    for (std::uint32_t c : a)
        ASSERT_TRUE((c & 0xFF) && (c >> 8 & 0xFF) && (c >> 16 & 0xFF) && c <= 0xFFFFFF);
}
