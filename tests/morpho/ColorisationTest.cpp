// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "image/ImgCouleur.h"
#include "morpho/ColourGenerator.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"
#include "morpho/reference/ReferenceOperators.h"

using namespace fixtures;

namespace {

// Tests how Colorisation turns the 255 pixels of a mask into coloured regions: it clears them from
// the mask, adds the kept regions to a Stat and returns the painted picture. Small drawn masks
// have answers counted by hand, while random, winding and seam-crossing ones are compared with the
// slower reference::colorisation. Colours come from one generator shared by the whole program, so
// two runs can be compared only if it is seeded the same way just before each. counts and pixels
// copy results into vectors that gtest can compare and print.
std::vector<int> counts(const Stat& stat)
{
    std::vector<int> out;
    for (const region& r : stat.regions)
        out.push_back(r.getNbPixel());
    return out;
}

// The copy makes == compare pixel values; comparing the data pointers would compare addresses.
std::vector<std::uint32_t> pixels(const ImgCouleur& img)
{
    return std::vector<std::uint32_t>(img.data, img.data + img.pixelCount());
}

} // namespace

// Pins down what a region is: 255 pixels joined through their sides, at least two of them.
// Touching at a corner does not join, 254 does not count, and the end of one row is not next to
// the start of the following one.
TEST(Colorisation, RegionsAndTheirCounts)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<int> regions; // counts, in the order of each region's first pixel
    };
    // In "arms that meet below" the left arm looks separate until the bottom row joins it to the
    // taller one: 3 + 2 + 4 = 9 pixels. The merged region keeps the rank of its earliest pixel, in
    // row 0, so it comes before the two pairs on the right.
    const std::vector<Case> cases = {
        {"single pixel", {"...", ".#.", "..."}, {}},
        {"side by side", {"....", ".##.", "...."}, {2}},
        {"one above the other", {".#.", ".#.", "..."}, {2}},
        {"corner only", {"#.", ".#"}, {}},
        {"255 next to 254", {".#x."}, {}},
        {"solid 2x2", {"##", "##"}, {4}},
        {"solid 3x3", {".....", ".###.", ".###.", ".###.", "....."}, {9}},
        {"L of five", {"#..", "#..", "###"}, {5}},
        {"row end and next row start", {"..#", "#.."}, {}},
        {"row end pair and next row pair", {"..##", "##.."}, {2, 2}},
        {"two blobs in first-pixel order", {"....#.", "##..##", "##...."}, {3, 4}},
        {"arms that meet below", {"...#.##", "#..#...", "#..#.##", "####..."}, {9, 2, 2}},
        {"comb", {"#.#.#", "#####"}, {8}},
        {"whole picture", {"###", "###"}, {6}},
        {"nothing", {"...", "x1."}, {}},
    };
    for (const Case& c : cases) {
        Grey mask = fromRows(c.rows);
        // Colorisation changes the mask it is given, so the original levels are kept for the
        // checks below.
        const Grey before = mask;
        Stat stat;
        const ImgCouleur out = ImgCouleur::Colorisation(mask, stat);
        EXPECT_EQ(counts(stat), c.regions) << c.name;
        ASSERT_EQ(out.width, mask.width) << c.name;
        ASSERT_EQ(out.height, mask.height) << c.name;
        // 255 pixels are cleared, every other level is left; painted pixels are exactly the
        // 255 pixels of kept regions.
        std::size_t painted = 0;
        for (std::size_t k = 0; k < mask.pixelCount(); ++k) {
            // Pixels of dropped one-pixel regions are cleared too, although they are not painted.
            EXPECT_EQ(mask.data[k], before.data[k] == 255 ? 0 : before.data[k]) << c.name << " pixel " << k;
            if (out.data[k] != kBackgroundGrey) {
                ++painted;
                EXPECT_EQ(before.data[k], 255) << c.name << " pixel " << k;
            }
        }
        std::size_t kept = 0;
        for (int n : c.regions)
            kept += static_cast<std::size_t>(n);
        // Painted pixels were all 255 to begin with, so an equal total means no kept pixel was
        // missed and no dropped one painted. For "corner only" both totals are 0 although the mask
        // held two such pixels.
        EXPECT_EQ(painted, kept) << c.name;
    }
}

TEST(Colorisation, StatIsAddedToNotReset)
{
    Stat stat;
    // Plays the part of an earlier picture's region. A caller who wants figures for one picture
    // alone must pass a fresh Stat.
    stat.addRegion(region(40));
    Grey mask = fromRows({"##.", "..."});
    ImgCouleur::Colorisation(mask, stat);
    EXPECT_EQ(counts(stat), (std::vector<int>{40, 2}));
    EXPECT_EQ(stat.getBigger(), 40);
    EXPECT_EQ(stat.getSmaller(), 2);
}

TEST(Colorisation, EachRegionOneColourDrawnInRegionOrder)
{
    // Regions in first-pixel order: a lone pixel (dropped, but it takes the first colour), a
    // pair, an L of three, a vertical pair. Each kept region wears the colour drawn for its rank.
    const std::vector<std::string> rows = {"#..##.", "......", "##...#", "#....#"};
    morpho::seedColourGenerator(99);
    // Four colours for three kept regions: the lone pixel uses up expected[0], which therefore
    // appears nowhere in the wanted picture.
    std::vector<std::uint32_t> expected(4);
    morpho::drawRegionColours(expected.data(), expected.size());

    morpho::seedColourGenerator(99);
    Grey mask = fromRows(rows);
    Stat stat;
    const ImgCouleur out = ImgCouleur::Colorisation(mask, stat);
    EXPECT_EQ(counts(stat), (std::vector<int>{2, 3, 2}));
    const std::vector<std::uint32_t> want = {
        kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, expected[1], expected[1], kBackgroundGrey, //
        kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, kBackgroundGrey,
        expected[2],     expected[2],     kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, expected[3], //
        expected[2],     kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, expected[3]};
    EXPECT_EQ(pixels(out), want);
}

TEST(ColourGenerator, ChannelsOneTo255AndOneSequenceWhateverTheSplit)
{
    morpho::seedColourGenerator(5);
    std::vector<std::uint32_t> colours(3000);
    // 3000 colours make 9000 channel draws over 255 values, about 35 of each, so asking for more
    // than 5 leaves ample room. With some 16.6 million possible colours, repeats among 3000 should
    // be very rare.
    morpho::drawRegionColours(colours.data(), colours.size());
    std::set<std::uint32_t> distinct;
    std::vector<int> seen(256, 0);
    for (std::uint32_t c : colours) {
        ASSERT_EQ(c >> 24, 0u);
        for (int shift : {0, 8, 16})
            ++seen[(c >> shift) & 0xFF];
        distinct.insert(c);
    }
    EXPECT_EQ(seen[0], 0); // no channel is ever 0
    for (int v = 1; v < 256; ++v)
        EXPECT_GT(seen[v], 5) << "channel value " << v << " (1 and 255 included) should come up";
    EXPECT_GT(distinct.size(), 2990u);

    // The same seed gives the same colours, drawn in one call or several.
    morpho::seedColourGenerator(5);
    std::vector<std::uint32_t> split(3000);
    // The pieces are uneven, 1 + 1000 + 1999 = 3000, so a generator that drew in blocks and threw
    // away the leftovers at the end of a call would drift from the single draw.
    morpho::drawRegionColours(split.data(), 1);
    morpho::drawRegionColours(split.data() + 1, 1000);
    morpho::drawRegionColours(split.data() + 1001, 1999);
    EXPECT_EQ(split, colours);
    // Pinned values of the sequence, taken from the one-draw-at-a-time engine: a faster way to
    // draw must give exactly these colours.
    const struct {
        std::size_t index;
        std::uint32_t colour;
    } pinned[] = {{0, 0x88AA7Au}, {1, 0xDE7151u}, {2, 0x4B2633u}, {1000, 0xD3F28Au}, {2999, 0xB55E61u}};
    for (const auto& p : pinned)
        EXPECT_EQ(colours[p.index], p.colour) << "colour " << p.index;
    // Given region sizes, one-pixel regions get the lone colour and still take their draws.
    std::vector<int> sizes(3000);
    // Every third region has one pixel and the others 2 to 6: k = 1 gives 3, k = 5 gives 2. Region
    // 2999 is forced to one pixel so that the last region of a call is covered as well, since 2999
    // is not a multiple of 3.
    for (std::size_t k = 0; k < sizes.size(); ++k)
        sizes[k] = k % 3 == 0 || k == 2999 ? 1 : static_cast<int>(k % 5) + 2;
    morpho::seedColourGenerator(5);
    std::vector<std::uint32_t> withLone(3000);
    morpho::drawRegionColours(withLone.data(), 1000, sizes.data(), kBackgroundGrey);
    // The sizes must advance together with the colours: entry 0 of each call describes the first
    // colour that call writes.
    morpho::drawRegionColours(withLone.data() + 1000, 2000, sizes.data() + 1000, kBackgroundGrey);
    // Region 0 gets the lone colour, yet region 1 must get colours[1] and not colours[0]. Skipping
    // the draws of lone regions would shift all later colours.
    for (std::size_t k = 0; k < sizes.size(); ++k)
        ASSERT_EQ(withLone[k], sizes[k] == 1 ? kBackgroundGrey : colours[k]) << "region " << k;
    morpho::seedColourGenerator(6);
    std::vector<std::uint32_t> other(3000);
    morpho::drawRegionColours(other.data(), other.size());
    EXPECT_NE(other, colours);
}

TEST(Colorisation, FixedSeedGivesTheSameColours)
{
    // This engine only builds the picture. It is separate from the colour generator, so seeding
    // that one leaves the mask as it is.
    std::mt19937 rng(8);
    Grey mask = randomPicture(60, 40, rng);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        mask.data[k] = mask.data[k] > 120 ? 255 : 0;
    // Copied before the first call, which clears the mask; a copy made afterwards would have no
    // regions left.
    Grey again = mask;
    Stat s1, s2;
    morpho::seedColourGenerator(1234);
    const ImgCouleur first = ImgCouleur::Colorisation(mask, s1);
    morpho::seedColourGenerator(1234);
    const ImgCouleur second = ImgCouleur::Colorisation(again, s2);
    EXPECT_EQ(pixels(first), pixels(second));
    // Guards against an empty comparison: pictures without regions would be equal under different
    // seeds as well.
    EXPECT_GT(s1.getNbRegion(), 5);
    // Without reseeding the sequence goes on: other colours for the same regions.
    Grey third = fromRows({"##"});
    Grey fourth = fromRows({"##"});
    Stat s3;
    morpho::seedColourGenerator(1234);
    const std::uint32_t a = ImgCouleur::Colorisation(third, s3).data[0];
    const std::uint32_t b = ImgCouleur::Colorisation(fourth, s3).data[0];
    EXPECT_NE(a, b);
}

// Seed 36045739 draws the ground's grey first: a region painted in it could not be told from
// the ground, nor clicked in the viewer. It gets another colour, and the draws after it stay.
TEST(Colorisation, NoRegionGetsTheGroundGrey)
{
    constexpr unsigned kGreyFirst = 36045739;
    morpho::seedColourGenerator(kGreyFirst);
    std::uint32_t colours[3] = {};
    morpho::drawRegionColours(colours, 3);
    EXPECT_NE(colours[0], kBackgroundGrey);
    EXPECT_EQ(colours[1], 0xE28CB7u); // the one-draw-at-a-time engine's next colours
    EXPECT_EQ(colours[2], 0xBBE306u);
    // No size is 1, so none of the three may take the lone colour. That colour is the ground grey
    // here, which makes a wrong use of it visible in the check below.
    int sizes[3] = {2, 2, 2};
    morpho::seedColourGenerator(kGreyFirst);
    morpho::drawRegionColours(colours, 3, sizes, kBackgroundGrey);
    EXPECT_NE(colours[0], kBackgroundGrey);

    // Lambdas that capture nothing convert to this plain function pointer, so the three ways of
    // colouring share one loop. Each must replace the grey in the same manner, without an extra
    // draw.
    const struct {
        const char* name;
        ImgCouleur (*colour)(Grey&, Stat&);
    } colourings[] = {
        {"run by run", [](Grey& m, Stat& s) { return ImgCouleur::Colorisation(m, s); }},
        {"with moments",
         [](Grey& m, Stat& s) {
             std::vector<RegionMoments> moments;
             // Passing a moments vector asks for the region moments as well; only the colours are
             // checked here.
             return ImgCouleur::Colorisation(m, s, &moments);
         }},
        {"stack fill", [](Grey& m, Stat& s) { return reference::colorisation(m, s); }},
    };
    for (const auto& c : colourings) {
        SCOPED_TRACE(c.name);
        Grey mask = fromRows({"##.", "...", ".##"});
        Stat stat;
        morpho::seedColourGenerator(kGreyFirst);
        const ImgCouleur out = c.colour(mask, stat);
        ASSERT_EQ(stat.getNbRegion(), 2);
        EXPECT_NE(out.data[0], kBackgroundGrey);
        EXPECT_EQ(out.data[0], out.data[1]);
        EXPECT_EQ(out.data[2], kBackgroundGrey);
        // Index 7 is row 2, column 1 of the 3-wide mask, the first pixel of the second region. It
        // has the second colour of the sequence, so replacing the first one used up no draw.
        EXPECT_EQ(out.data[7], 0xE28CB7u);
    }
}

TEST(ColorisationDifferential, MatchesTheStackFill)
{
    std::mt19937 rng(17);
    std::uniform_int_distribution<unsigned> side(1, 150);
    std::uniform_int_distribution<int> pct(0, 99);
    for (int round = 0; round < 60; ++round) {
        const unsigned w = side(rng), h = side(rng);
        const int density = pct(rng);
        Grey mask(w, h, 0);
        for (std::size_t k = 0; k < mask.pixelCount(); ++k) {
            const int p = pct(rng);
            // One number picks the level: with density 40, 0 to 39 give 255, 40 to 44 give 254 and
            // the rest 0. The 254 pixels are near misses that a loose threshold would take in.
            mask.data[k] = p < density ? 255 : p < density + 5 ? 254 : 0;
        }
        Grey oracleMask = mask;
        Stat fast, oracle;
        // Both sides start from the same seed, so the pixels agree only if the regions are found
        // in the same order and use the same number of draws.
        morpho::seedColourGenerator(static_cast<unsigned>(round));
        const ImgCouleur got = ImgCouleur::Colorisation(mask, fast);
        morpho::seedColourGenerator(static_cast<unsigned>(round));
        const ImgCouleur want = reference::colorisation(oracleMask, oracle);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " density " + std::to_string(density));
        ASSERT_EQ(counts(fast), counts(oracle));
        ASSERT_EQ(pixels(got), pixels(want));
        // The masks are compared too, since both functions must leave them in the same state.
        ASSERT_EQ(values(mask), values(oracleMask));
    }
}

TEST(Colorisation, SerpentineAndHugeRegionsNeedNoRecursion)
{
    // A one-pixel-wide path winding through the whole picture: every row's run meets the
    // earlier part of the region only at its far end.
    const unsigned w = 301, h = 301;
    Grey maze(w, h, 0);
    // Even rows are filled from column 1 to 299, and each odd row holds one linking pixel, at
    // column 299 after row 0, at column 1 after row 2, and so on in turn.
    for (unsigned y = 0; y < h; y += 2) {
        for (unsigned x = 1; x + 1 < w; ++x)
            maze.data[y * w + x] = 255;
        if (y + 1 < h)
            maze.data[(y + 1) * w + ((y / 2) % 2 == 0 ? w - 2 : 1)] = 255;
    }
    Grey oracleMaze = maze;
    Stat fast, oracle;
    morpho::seedColourGenerator(3);
    const ImgCouleur got = ImgCouleur::Colorisation(maze, fast);
    morpho::seedColourGenerator(3);
    const ImgCouleur want = reference::colorisation(oracleMaze, oracle);
    EXPECT_EQ(counts(fast), counts(oracle));
    ASSERT_EQ(fast.getNbRegion(), 1);
    // 151 even rows of 299 pixels and 150 links make 45299, all in one region.
    EXPECT_EQ(fast.getBigger(), 151 * 299 + 150);
    EXPECT_EQ(pixels(got), pixels(want));

    // Three million pixels in a single region: a fill that recursed once per pixel could exhaust
    // the call stack.
    Grey full(2000, 1500, 255);
    Stat one;
    ImgCouleur::Colorisation(full, one);
    EXPECT_EQ(counts(one), (std::vector<int>{2000 * 1500}));
}

TEST(Colorisation, EmptyPicture)
{
    // A default-built mask has no pixels, so the result must be just as empty and the Stat
    // unchanged.
    Grey none;
    Stat stat;
    const ImgCouleur out = ImgCouleur::Colorisation(none, stat);
    EXPECT_EQ(out.pixelCount(), 0u);
    EXPECT_EQ(stat.getNbRegion(), 0);
}

// Rows are scanned 64 pixels at a time: runs that end, start or pass at those seams.
TEST(ColorisationDifferential, RunsAcrossScanSeams)
{
    // end is one past the last pixel, so {63, 65} covers 63 and 64, one pixel on each side of the
    // first seam.
    struct Span {
        unsigned begin, end;
    };
    // {0, 64} fills the first block exactly, {64, 65} starts right at the seam, and {60, 64} with
    // {65, 66} leaves a gap of one pixel just after it. Rows lie directly above one another, so
    // runs also join vertically.
    const std::vector<std::vector<Span>> rowsOfRuns = {
        {{0, 64}},   {{0, 128}},  {{63, 65}},  {{64, 65}}, {{60, 64}, {65, 66}},
        {{0, 1}, {2, 129}}, {{127, 129}}, {{1, 63}, {64, 127}, {128, 129}},
    };
    // Widths just below, at and above one and two blocks. Spans are clipped to the width: {127,
    // 129} is one pixel at width 128 and nothing at 127, while width 129 leaves a last block of a
    // single pixel.
    for (unsigned w : {63u, 64u, 65u, 127u, 128u, 129u}) {
        Grey mask(w, static_cast<unsigned>(rowsOfRuns.size()), 0);
        for (unsigned y = 0; y < rowsOfRuns.size(); ++y)
            for (const Span& s : rowsOfRuns[y])
                for (unsigned x = s.begin; x < s.end && x < w; ++x)
                    mask.data[y * w + x] = 255;
        Grey oracleMask = mask;
        Stat fast, oracle;
        morpho::seedColourGenerator(w);
        const ImgCouleur got = ImgCouleur::Colorisation(mask, fast);
        morpho::seedColourGenerator(w);
        const ImgCouleur want = reference::colorisation(oracleMask, oracle);
        EXPECT_EQ(counts(fast), counts(oracle)) << "width " << w;
        EXPECT_EQ(pixels(got), pixels(want)) << "width " << w;
        EXPECT_EQ(values(mask), values(oracleMask)) << "width " << w;
    }
}
