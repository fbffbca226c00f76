// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "PictureFixtures.h"
#include "morpho/Intensity.h"
#include "morpho/reference/ReferenceOperators.h"

using namespace fixtures;

// Checks the grey-level operators in two ways: small pictures with results worked out by hand,
// then random pictures whose results must equal those of the functions in the reference namespace.
// The hand-worked cases settle ties, truncation, mismatched sizes and empty pictures; the
// differential tests carry the operators over many sizes and level ranges. The generators start
// from fixed seeds, so a failing round comes back on the next run with the same standard library.
TEST(Anamorphose, StretchesToTheFullRange)
{
    struct Case {
        const char* name;
        std::vector<int> in;
        std::vector<int> out;
    };
    // In the last case the range is 200 - 10 = 190, so 105 gives 95 * 255 / 190 = 127.5, cut to
    // 127, and 11 gives 255 / 190, cut to 1. A single level has a range of 0, which cannot be
    // divided by, and must come out as all 0.
    const std::vector<Case> cases = {
        {"two levels", {50, 100, 50, 100}, {0, 255, 0, 255}},
        {"one level", {77, 77, 77, 77}, {0, 0, 0, 0}},
        {"already full", {0, 255, 128, 1}, {0, 255, 128, 1}},
        {"truncated quotient", {10, 200, 105, 11}, {0, 255, 127, 1}},
    };
    for (const Case& c : cases) {
        const Grey src = fromValues(2, 2, c.in);
        EXPECT_EQ(values(src.anamorphose()), c.out) << c.name;
        EXPECT_EQ(values(src), c.in) << c.name;
    }
    EXPECT_EQ(Grey().anamorphose().data, nullptr);
}

TEST(GetSeuilMin, MostFrequentLevelLowestOnATie)
{
    // 7 and 9 both occur three times, so the lower one wins although 9 comes first in the picture.
    EXPECT_EQ(fromValues(3, 2, {9, 7, 9, 7, 9, 7}).getSeuilMin(), 7);
    EXPECT_EQ(fromValues(3, 2, {9, 7, 9, 200, 9, 7}).getSeuilMin(), 9);
    EXPECT_EQ(fromValues(2, 1, {255, 254}).getSeuilMin(), 254);
    // Level 255 has to be counted like the others; a search that stopped at 254 would miss it
    // here.
    EXPECT_EQ(Grey(4, 4, 255).getSeuilMin(), 255);
    EXPECT_EQ(Grey().getSeuilMin(), 0);
}

TEST(Mirror, TurnsRowsUpsideDown)
{
    const Grey src = fromValues(2, 3, {1, 2, 3, 4, 5, 6});
    std::unique_ptr<Grey> m(src.mirror());
    EXPECT_EQ(m->width, 2);
    EXPECT_EQ(m->height, 3);
    // The rows change places but each keeps its left-to-right order, so this is not a half turn,
    // which would begin 6, 5.
    EXPECT_EQ(values(*m), (std::vector<int>{5, 6, 3, 4, 1, 2}));
    // The caller owns the returned picture. Even an empty source must give an object, since its
    // data pointer is read on the next line.
    std::unique_ptr<Grey> none(Grey().mirror());
    EXPECT_EQ(none->data, nullptr);
}

TEST(Plus, SaturatingSumOrCopyOfTheRightOperand)
{
    const Grey a = fromValues(2, 2, {200, 20, 0, 255});
    const Grey b = fromValues(2, 2, {100, 30, 0, 1});
    // 200 + 100 = 300 and 255 + 1 = 256 both stop at 255 instead of wrapping round to 44 and 0.
    EXPECT_EQ(values(a + b), (std::vector<int>{255, 50, 0, 255}));
    const Grey big(4, 4, 9);
    const Grey small = fromValues(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const Grey sum = big + small;
    EXPECT_EQ(sum.width, 3);
    EXPECT_EQ(values(sum), values(small));
    const Grey sameWidth(3, 4, 1); // same width, other height: still a copy of the right one
    EXPECT_EQ(values(small + sameWidth), values(sameWidth));
}

TEST(TraceBordure, ClearsAFrameOfHalfTheWidth)
{
    struct Case {
        unsigned w, h;
        int frame;
        int kept; // pixels still 255
    };
    // The frame takes half the given width, rounded down, from each side: 5 gives 2, so 6x6 keeps
    // (6 - 4) * (6 - 4) = 4 pixels and 7x5 keeps 3 * 1 = 3.
    const std::vector<Case> cases = {
        {6, 6, 5, 4},  // 2-pixel frame, 2x2 centre left
        {6, 6, 1, 36}, // half of 1 is 0: nothing changes
        {6, 6, 0, 36},
        {6, 6, -4, 36},
        {7, 5, 5, 3},  // 3x1 centre
        {5, 9, 40, 0}, // frame wider than the raster: all cleared, nothing outside
        {1, 1, 2, 0},
    };
    for (const Case& c : cases) {
        Grey img(c.w, c.h, 255);
        img.traceBordure(c.frame);
        Grey oracle(c.w, c.h, 255);
        reference::traceBordure(oracle, c.frame);
        int kept = 0;
        for (std::size_t k = 0; k < img.pixelCount(); ++k)
            kept += img.data[k] == 255;
        // The count comes from the hand-worked table and does not depend on the reference; the
        // comparison after it also checks where the kept pixels lie.
        EXPECT_EQ(kept, c.kept) << c.w << "x" << c.h << " frame " << c.frame;
        EXPECT_EQ(values(img), values(oracle)) << c.w << "x" << c.h << " frame " << c.frame;
    }
    Grey empty;
    empty.traceBordure(5);
    EXPECT_EQ(empty.data, nullptr);
}

TEST(IntensityDifferential, MatchTheLiteralAlgorithms)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<unsigned> side(1, 120);
    for (int round = 0; round < 40; ++round) {
        const unsigned w = side(rng), h = side(rng);
        const Grey a = randomPicture(w, h, rng);
        // Narrow ranges too, where the stretch table matters most.
        Grey narrow = a;
        // At most the seven levels 100 to 106 remain. When all occur, the stretch spreads them to
        // 0, 42, 85, 127, 170, 212 and 255, so a rounding slip in one table entry shows up in many
        // pixels.
        for (std::size_t k = 0; k < narrow.pixelCount(); ++k)
            narrow.data[k] = static_cast<unsigned char>(100 + narrow.data[k] % 7);
        const Grey b = randomPicture(w, h, rng);
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        EXPECT_EQ(values(a.anamorphose()), values(reference::anamorphose(a)));
        EXPECT_EQ(values(narrow.anamorphose()), values(reference::anamorphose(narrow)));
        EXPECT_EQ(a.getSeuilMin(), reference::getSeuilMin(a));
        EXPECT_EQ(narrow.getSeuilMin(), reference::getSeuilMin(narrow));
        // Both operands have the same size, so this reaches only the saturating sum, not the copy
        // of the right operand.
        EXPECT_EQ(values(a + b), values(reference::plus(a, b)));
        std::unique_ptr<Grey> m(a.mirror()), mo(reference::mirror(a));
        EXPECT_EQ(values(*m), values(*mo));
    }
}

// Pictures past the size where the stretch maps two pixels per lookup (an odd pixel count
// leaves a last pixel alone), and the stretch's most frequent level, which the chain takes
// instead of counting the stretched picture again.
TEST(IntensityDifferential, LargePicturesAndTheStretchsMostFrequentLevel)
{
    std::mt19937 rng(12);
    // 255x257 = 65535, 301x219 = 65919 and 1x70001 are odd pixel counts; 256x256 = 65536 is the
    // even one.
    const std::pair<unsigned, unsigned> sizes[] = {{255, 257}, {256, 256}, {301, 219}, {1, 70001}};
    for (auto [w, h] : sizes) {
        const Grey full = randomPicture(w, h, rng);
        Grey narrow = full; // few levels: ties for the most frequent, gaps in the table
        for (std::size_t k = 0; k < narrow.pixelCount(); ++k)
            narrow.data[k] = static_cast<unsigned char>(100 + narrow.data[k] % 7 * 3);
        for (const Grey* g : std::initializer_list<const Grey*>{&full, &narrow}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (g == &full ? " full" : " narrow"));
            const Grey stretched = reference::anamorphose(*g);
            EXPECT_EQ(values(g->anamorphose()), values(stretched));
            // The stretch is also taken apart here: its table, applied by mapLevels, must give the
            // same picture as the reference. Its mostFrequent is a level of the stretched picture,
            // not of the source, hence the reference count over `stretched`.
            const morpho::LevelStretch s = morpho::levelStretch(*g);
            EXPECT_EQ(values(morpho::mapLevels(*g, s.table)), values(stretched));
            EXPECT_EQ(s.mostFrequent, reference::getSeuilMin(stretched));
        }
    }
    const Grey single(300, 300, 42); // one level: all 0, most frequent 0
    EXPECT_EQ(morpho::levelStretch(single).mostFrequent, 0);
    EXPECT_EQ(values(single.anamorphose()), values(Grey(300, 300, 0)));
}
