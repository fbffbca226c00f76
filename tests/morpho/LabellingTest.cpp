// SPDX-License-Identifier: GPL-3.0-or-later
// The labelling with a kept scratch (as the chain runs it picture after picture in a batch)
// against Colorisation, and its per-region moments against sums taken pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "PictureFixtures.h"
#include "image/ImgCouleur.h"
#include "morpho/ColourGenerator.h"
#include "morpho/Labelling.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"

using namespace fixtures;

namespace {

// Compares labelRegions with two independent answers: Colorisation on the same mask, and a flood
// fill that adds up moments pixel by pixel. Random masks feed both comparisons, and hand-built
// ones add holes, lone pixels and very wide rows. Regions are matched by index, so the order in
// which they are reported is tested along with their contents. Sizes are asserted before any
// indexed loop, because a differing count would otherwise read past the end of the shorter list.
std::vector<int> counts(const Stat& stat)
{
    std::vector<int> out;
    for (const region& r : stat.regions)
        out.push_back(r.getNbPixel());
    return out;
}

bool sameMoments(const RegionMoments& a, const RegionMoments& b)
{
    // Every field must match exactly, without tolerance, so a sum that lost its low bits on the
    // way would fail.
    return a.area == b.area && a.sumX == b.sumX && a.sumY == b.sumY && a.sumXX == b.sumXX && a.sumYY == b.sumYY &&
           a.sumXY == b.sumXY && a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY &&
           a.perimeter == b.perimeter;
}

Grey randomMask(unsigned w, unsigned h, int density, std::mt19937& rng)
{
    std::uniform_int_distribution<int> pct(0, 99);
    Grey mask(w, h, 0);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k) {
        const int p = pct(rng);
        // The five percent band above `density` becomes 254, a level next to 255 that must not
        // join a region. With density 30, draws 0 to 29 give 255, 30 to 34 give 254 and the rest
        // 0; from density 95 up no zeros are left.
        mask.data[k] = p < density ? 255 : p < density + 5 ? 254 : 0;
    }
    return mask;
}

// Every 4-connected region of 255 pixels of more than one pixel, in the order of its first
// pixel, with its moments summed one pixel at a time.
std::vector<RegionMoments> momentsByPixel(const Grey& mask)
{
    const std::size_t w = static_cast<std::size_t>(mask.width), h = static_cast<std::size_t>(mask.height);
    std::vector<char> seen(w * h, 0);
    std::vector<RegionMoments> out;
    // Coordinates are signed so that a step to -1 can be tested; the bounds are checked first, and
    // only then is the pixel read.
    const auto in = [&](long x, long y) {
        return x >= 0 && y >= 0 && x < static_cast<long>(w) && y < static_cast<long>(h) &&
               mask.data[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] == 255;
    };
    // Starting points are tried row by row, so regions come out in the order of their first pixel,
    // which the index-by-index comparison needs.
    for (std::size_t start = 0; start < w * h; ++start) {
        if (seen[start] || mask.data[start] != 255)
            continue;
        // The minima are only ever lowered below, so this relies on a fresh RegionMoments starting
        // them high enough.
        RegionMoments m;
        std::deque<std::size_t> queue{start};
        seen[start] = 1;
        while (!queue.empty()) {
            const std::size_t p = queue.front();
            queue.pop_front();
            const long x = static_cast<long>(p % w), y = static_cast<long>(p / w);
            ++m.area;
            m.sumX += x;
            m.sumY += y;
            // The cast comes before the product, so it is computed as a MomentSum; past column
            // 2^20 a square exceeds 2^40, too much for a 32-bit long.
            m.sumXX += static_cast<MomentSum>(x) * x;
            m.sumYY += static_cast<MomentSum>(y) * y;
            m.sumXY += static_cast<MomentSum>(x) * y;
            m.minX = std::min(m.minX, static_cast<std::uint32_t>(x));
            m.maxX = std::max(m.maxX, static_cast<std::uint32_t>(x));
            m.minY = std::min(m.minY, static_cast<std::uint32_t>(y));
            m.maxY = std::max(m.maxY, static_cast<std::uint32_t>(y));
            for (const auto& [dx, dy] : {std::pair{-1L, 0L}, {1L, 0L}, {0L, -1L}, {0L, 1L}}) {
                // Each pixel side facing the picture's edge or a pixel other than 255 adds one, so
                // the rims of holes count too. Two pixels side by side give 6.
                if (!in(x + dx, y + dy)) {
                    ++m.perimeter;
                    continue;
                }
                const std::size_t q = static_cast<std::size_t>(y + dy) * w + static_cast<std::size_t>(x + dx);
                if (!seen[q]) {
                    // Marked when queued, not when taken out; otherwise a pixel reached from two
                    // neighbours would be queued and summed twice.
                    seen[q] = 1;
                    queue.push_back(q);
                }
            }
        }
        if (m.area > 1)
            out.push_back(m);
    }
    return out;
}

} // namespace

// One scratch through pictures of changing sizes and densities: the same regions, colours and
// moments as a fresh Colorisation, painted or not, and the mask left as it was.
TEST(Labelling, KeptScratchMatchesColorisation)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<unsigned> side(1, 180);
    std::uniform_int_distribution<int> density(0, 99);
    // Scratch and painted picture outlive the rounds, so anything left over from a larger or
    // denser picture would show up in the next one.
    morpho::LabelScratch scratch;
    ImgCouleur painted;
    for (int round = 0; round < 40; ++round) {
        // Rounds 3, 7, 11 and so on return to 90x70, so a size comes back with other contents
        // after different sizes in between.
        const unsigned w = round % 4 == 3 ? 90 : side(rng), h = round % 4 == 3 ? 70 : side(rng);
        const Grey mask = randomMask(w, h, density(rng), rng);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " round " + std::to_string(round));

        // Colorisation gets its own copy, so labelRegions below sees the mask as it was drawn.
        Grey consumed = mask;
        Stat want;
        std::vector<RegionMoments> wantMoments;
        morpho::seedColourGenerator(static_cast<unsigned>(round));
        const ImgCouleur wantPicture = ImgCouleur::Colorisation(consumed, want, &wantMoments);

        Stat got;
        std::vector<RegionMoments> gotMoments;
        // Odd rounds pass no picture, and the 90x70 rounds are all odd; regions and moments must
        // agree there too.
        const bool paint = round % 2 == 0;
        // Seeded again with the same number, because the colours match only if both runs draw from
        // the same start of the sequence.
        morpho::seedColourGenerator(static_cast<unsigned>(round));
        morpho::labelRegions(mask, got, &gotMoments, paint ? &painted : nullptr, scratch);

        ASSERT_EQ(counts(got), counts(want));
        ASSERT_EQ(gotMoments.size(), wantMoments.size());
        for (std::size_t k = 0; k < gotMoments.size(); ++k)
            ASSERT_TRUE(sameMoments(gotMoments[k], wantMoments[k])) << "region " << k;
        if (paint) {
            // The sides are compared as well as the pixels, since 2x6 and 3x4 hold equally many.
            ASSERT_EQ(painted.width, wantPicture.width);
            ASSERT_EQ(painted.height, wantPicture.height);
            ASSERT_EQ(std::vector<std::uint32_t>(painted.data, painted.data + painted.pixelCount()),
                      std::vector<std::uint32_t>(wantPicture.data, wantPicture.data + wantPicture.pixelCount()));
        }
    }
}

// The moments summed run by run equal those summed pixel by pixel, also where a run's sums
// leave 64 bits (columns past 2^20).
TEST(Labelling, MomentsEqualPixelSums)
{
    std::mt19937 rng(11);
    struct Case {
        const char* name;
        Grey mask;
    };
    std::vector<Case> cases;
    cases.push_back({"random, sparse", randomMask(120, 90, 30, rng)});
    cases.push_back({"random, dense", randomMask(97, 131, 70, rng)});
    // With # as 255, only the ring counts: 16 pixels, perimeter 20 outside plus 12 around its
    // hole, 32 in all. The centre pixel and the two bottom corners, which touch the ring at most
    // diagonally, are single pixels and are left out.
    cases.push_back({"rings and holes", fromRows({".#####.", ".#...#.", ".#.#.#.", ".#...#.", ".#####.", "#.....#"})});
    // Two rows past 2^20 columns: runs on both sides of the limit and across it.
    const unsigned wide = (1u << 20) + 300;
    Grey far(wide, 3, 0);
    for (unsigned x = (1u << 20) - 200; x < (1u << 20) + 150; ++x)
        far.data[x] = 255;
    for (unsigned x = (1u << 20) + 100; x < wide - 1; ++x)
        far.data[wide + x] = 255;
    // The first two rows share columns 2^20 + 100 to 2^20 + 149 and form one region of 350 + 199 =
    // 549 pixels. This third row adds 1664 separate pairs, each parted from the next by one empty
    // column.
    for (unsigned x = 10; x < 5000; x += 3)
        far.data[2u * wide + x] = far.data[2u * wide + x + 1] = 255;
    cases.push_back({"columns past 2^20", std::move(far)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RegionMoments> want = momentsByPixel(c.mask);
        // A new scratch for each case, so a failure here comes from the sums and not from an
        // earlier picture.
        morpho::LabelScratch scratch;
        Stat stat;
        std::vector<RegionMoments> got;
        morpho::labelRegions(c.mask, stat, &got, nullptr, scratch);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k)
            EXPECT_TRUE(sameMoments(got[k], want[k])) << "region " << k << " of " << got.size();
    }
}
