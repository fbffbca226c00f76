// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "morpho/reference/ReferenceOperators.h"

using namespace fixtures;

namespace {

// First differing pixel, as "(x,y) fast vs oracle", or empty when both agree.
std::string firstDifference(const Grey& fast, const Grey& oracle)
{
    if (fast.width != oracle.width || fast.height != oracle.height)
        return "size " + std::to_string(fast.width) + "x" + std::to_string(fast.height) + " vs " +
               std::to_string(oracle.width) + "x" + std::to_string(oracle.height);
    for (std::size_t k = 0; k < fast.pixelCount(); ++k)
        if (fast.data[k] != oracle.data[k])
            return "(" + std::to_string(k % fast.width) + "," + std::to_string(k / fast.width) + ") " +
                   std::to_string(fast.data[k]) + " vs " + std::to_string(oracle.data[k]);
    return "";
}

void expectSameAsOracle(const Grey& src, const EStruct& e)
{
    SCOPED_TRACE(std::to_string(src.width) + "x" + std::to_string(src.height) + " element " + describe(e));
    const Grey before = src;
    EXPECT_EQ(firstDifference(src.dilatation(e), reference::dilatation(src, e)), "") << "dilatation";
    EXPECT_EQ(firstDifference(src.erosion(e), reference::erosion(src, e)), "") << "erosion";
    for (unsigned polarity : {0u, 255u, 254u})
        EXPECT_EQ(firstDifference(src.chapeauHaut(e, polarity), reference::chapeauHaut(src, e, polarity)), "")
            << "chapeauHaut polarity " << polarity;
    EXPECT_EQ(values(src), values(before)) << "the source must stay untouched";
}

} // namespace

// Sizes around the element (no interior, one interior pixel, one row or column), around the
// 16-pixel strips the fast path works in, odd and prime, up to a few hundred.
TEST(MorphologyDifferential, FastFiltersMatchTheLiteralAlgorithm)
{
    const std::vector<std::pair<unsigned, unsigned>> sizes = {
        {1, 1},   {1, 9},    {9, 1},    {2, 2},    {3, 3},   {5, 4},   {13, 13}, {14, 13}, {12, 40},
        {16, 16}, {17, 17},  {15, 33},  {31, 16},  {32, 47}, {47, 32}, {64, 3},  {3, 64},  {97, 89},
        {128, 129}, {211, 197}, {300, 257}};
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<unsigned> halfDim(0, 7); // odd dims 1..15
    std::uniform_int_distribution<int> density(0, 100);
    for (const auto& [w, h] : sizes) {
        const Grey src = randomPicture(w, h, rng);
        const unsigned big = 2 * halfDim(rng) + 1;
        expectSameAsOracle(src, squareElement(big));
        expectSameAsOracle(src, squareElement(3));
        expectSameAsOracle(src, randomElement(2 * halfDim(rng) + 1, density(rng), rng));
        expectSameAsOracle(src, randomElement(2 * halfDim(rng) + 1, 60, rng));
        // An off-centre rectangle of members.
        std::uniform_int_distribution<unsigned> cell(0, big - 1);
        unsigned a = cell(rng), b = cell(rng), c = cell(rng), d = cell(rng);
        expectSameAsOracle(src, rectangleElement(big, std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d)));
        if (::testing::Test::HasFailure())
            return; // one broken case is enough to read
    }
}

TEST(MorphologyDifferential, ShapesThatStressTheDecomposition)
{
    std::mt19937 rng(7);
    const Grey src = randomPicture(83, 71, rng);
    std::vector<EStruct> shapes;
    shapes.push_back(squareElement(1));
    shapes.push_back(squareElement(15));
    shapes.push_back(rectangleElement(15, 7, 7, 0, 14));  // horizontal line
    shapes.push_back(rectangleElement(15, 0, 14, 7, 7));  // vertical line
    shapes.push_back(rectangleElement(9, 0, 0, 8, 8));    // one corner cell
    shapes.push_back(rectangleElement(13, 2, 11, 1, 12)); // wide, off-centre
    EStruct checker(15, 1.0);                             // many short runs
    for (unsigned i = 0; i < 15; ++i)
        for (unsigned j = 0; j < 15; ++j)
            checker[i][j] = (i + j) % 2 == 0 ? 1 : -1;
    shapes.push_back(checker);
    EStruct disc(11, 1.0);
    for (int i = 0; i < 11; ++i)
        for (int j = 0; j < 11; ++j)
            disc[static_cast<unsigned>(i)][j] = (i - 5) * (i - 5) + (j - 5) * (j - 5) <= 25 ? 1 : 0;
    shapes.push_back(disc);
    EStruct gaps(7, 1.0); // rows with members, a row without, two runs in one row
    gaps.set(0);
    gaps[0][0] = gaps[0][1] = gaps[0][5] = gaps[0][6] = gaps[2][3] = gaps[6][2] = gaps[6][3] = 1;
    shapes.push_back(gaps);
    for (const EStruct& e : shapes)
        expectSameAsOracle(src, e);
}

TEST(Morphology, EvenDimensionIsRejected)
{
    const Grey src(9, 9, 100);
    for (unsigned dim : {0u, 2u, 4u, 14u}) {
        EStruct e(dim, 1.0);
        e.set(1);
        EXPECT_THROW(src.dilatation(e), std::invalid_argument) << dim;
        EXPECT_THROW(src.erosion(e), std::invalid_argument) << dim;
        EXPECT_THROW(src.chapeauHaut(e, 0), std::invalid_argument) << dim;
        EXPECT_THROW(src.chapeauHaut(e, 255), std::invalid_argument) << dim;
    }
}

TEST(Morphology, FiveByFiveWithFullThreeByThree)
{
    // Values 0..24 row by row: the minimum of each 3x3 window is its top-left value, the
    // maximum its bottom-right one; the 16 frame pixels stay 255 under both filters.
    std::vector<int> ramp(25);
    for (int k = 0; k < 25; ++k)
        ramp[k] = k;
    const Grey src = fromValues(5, 5, ramp);
    const EStruct e = squareElement(3);
    const std::vector<int> mins = {255, 255, 255, 255, 255, //
                                   255, 0,   1,   2,   255, //
                                   255, 5,   6,   7,   255, //
                                   255, 10,  11,  12,  255, //
                                   255, 255, 255, 255, 255};
    const std::vector<int> maxs = {255, 255, 255, 255, 255, //
                                   255, 12,  13,  14,  255, //
                                   255, 17,  18,  19,  255, //
                                   255, 22,  23,  24,  255, //
                                   255, 255, 255, 255, 255};
    EXPECT_EQ(values(src.dilatation(e)), mins);
    EXPECT_EQ(values(src.erosion(e)), maxs);
}

TEST(Morphology, TopHatKeepsASmallBrightSpeck)
{
    Grey src(7, 7, 10);
    src.data[3 * 7 + 3] = 200;
    std::vector<int> expected(49, 0);
    expected[3 * 7 + 3] = 190;
    EXPECT_EQ(values(src.chapeauHaut(squareElement(3), 0)), expected);
}

TEST(Morphology, TopHatFrameEffects)
{
    // Flat picture, 13x13 square: polarity 0 gives 0 everywhere (a 12-pixel frame from the
    // 255 fill, nothing inside); polarity 255 gives 255 - source on the 6-pixel frame.
    const Grey src(40, 30, 90);
    const EStruct e = squareElement(13);
    const Grey bright = src.chapeauHaut(e, 0);
    const Grey dark = src.chapeauHaut(e, 255);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool frame = x < 6 || y < 6 || x >= 34 || y >= 24;
            ASSERT_EQ(bright.data[y * 40 + x], 0) << x << "," << y;
            ASSERT_EQ(dark.data[y * 40 + x], frame ? 255 - 90 : 0) << x << "," << y;
        }
}

TEST(Morphology, ElementWithoutMembersAndPictureWithoutInterior)
{
    std::mt19937 rng(3);
    const Grey src = randomPicture(8, 6, rng);
    EStruct none(3, 1.0);
    none.set(0);
    none[0][0] = 2;
    none[1][1] = -1;
    const Grey mins = src.dilatation(none);
    const Grey maxs = src.erosion(none);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool interior = x >= 1 && x < 7 && y >= 1 && y < 5;
            EXPECT_EQ(mins.data[y * 8 + x], 255);
            EXPECT_EQ(maxs.data[y * 8 + x], interior ? 0 : 255) << x << "," << y;
        }
    // Width or height at most 2r: no interior pixel, both filters give 255 everywhere.
    for (auto [w, h] : {std::pair{12u, 40u}, std::pair{40u, 12u}, std::pair{1u, 1u}}) {
        const Grey small = randomPicture(w, h, rng);
        EXPECT_EQ(values(small.dilatation(squareElement(13))), std::vector<int>(w * h, 255));
        EXPECT_EQ(values(small.erosion(squareElement(13))), std::vector<int>(w * h, 255));
    }
    const Grey empty;
    EXPECT_EQ(empty.dilatation(squareElement(3)).pixelCount(), 0u);
    EXPECT_EQ(empty.chapeauHaut(squareElement(3), 0).data, nullptr);
}

TEST(Morphology, HorizontalLineLooksLeftAndRightOnly)
{
    const Grey src = fromRows({"99999", "95159", "99999"});
    const EStruct line = rectangleElement(3, 1, 1, 0, 2);
    // Row 1 interior: min(9,5,1)=20, min(5,1,5)=20, min(1,5,9)=20 -> digit 1 is 20.
    EXPECT_EQ(values(src.dilatation(line)),
              (std::vector<int>{255, 255, 255, 255, 255, 255, 20, 20, 20, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(values(src.erosion(line)),
              (std::vector<int>{255, 255, 255, 255, 255, 255, 180, 100, 180, 255, 255, 255, 255, 255, 255}));
}

// Runs longer than the doubling path handles go through the van Herk strips; pictures just
// wider than the element, and a few rows more than a strip of 16.
TEST(MorphologyDifferential, LongRuns)
{
    std::mt19937 rng(29);
    std::vector<EStruct> shapes;
    shapes.push_back(squareElement(67));
    shapes.push_back(rectangleElement(71, 35, 35, 0, 70)); // one row, 71 long
    shapes.push_back(rectangleElement(69, 3, 20, 1, 66));  // 66 wide, off-centre
    EStruct mixed(67, 1.0);                                 // one long run and short ones
    mixed.set(0);
    for (unsigned j = 0; j < 67; ++j)
        mixed[10][j] = 1;
    mixed[40][3] = mixed[40][4] = mixed[60][60] = 1;
    shapes.push_back(mixed);
    // Tall enough for the rows of the first filter to be produced far past the second one's.
    for (auto [w, h] : {std::pair{100u, 90u}, std::pair{83u, 121u}, std::pair{72u, 72u}, std::pair{75u, 330u}}) {
        const Grey src = randomPicture(w, h, rng);
        for (const EStruct& e : shapes)
            expectSameAsOracle(src, e);
    }
}

// A long run next to short ones in the top-hat's second filter, on a picture tall enough for
// the first filter's rows to run far ahead of the rows the short runs still need.
TEST(MorphologyDifferential, TopHatWithLongAndShortRunsOnATallPicture)
{
    std::mt19937 rng(31);
    const Grey src = randomPicture(150, 240, rng);
    EStruct e(65, 1.0);
    e.set(0);
    for (unsigned j = 0; j < 65; ++j)
        e[0][j] = 1;
    e[64][0] = e[64][1] = e[32][32] = 1;
    for (unsigned polarity : {0u, 255u})
        EXPECT_EQ(firstDifference(src.chapeauHaut(e, polarity), reference::chapeauHaut(src, e, polarity)), "")
            << "polarity " << polarity;
}
