// SPDX-License-Identifier: GPL-3.0-or-later
// The label picture of a labelling, and the grain outlines along pixel edges: rasterised back by
// the pixel-centre rule they give the label picture exactly, on small pictures made to hold the
// hard cases (holes, parts and holes touching at a corner, grains on the edge, a grain inside
// another one's hole) and on random label pictures; every ring is simple, turns at each corner
// it keeps, and winds as GeoJSON wants (outer rings positive, holes negative).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "LabelRows.h"
#include "PolygonRaster.h"
#include "morpho/GrainContours.h"
#include "morpho/LabelPicture.h"
#include "morpho/Labelling.h"

namespace {

using fixture::labelsFromRows;

fixture::RingD toDouble(const morpho::Ring& ring)
{
    fixture::RingD out;
    for (const morpho::Corner c : ring)
        out.emplace_back(c.x, c.y);
    return out;
}

// Each polygon on its own, so a hole given to the wrong part shows as a pixel too many or a
// conflict.
fixture::LabelRaster rasterise(const std::vector<morpho::GrainOutline>& outlines, int w, int h)
{
    fixture::LabelRaster raster(w, h);
    for (std::size_t k = 0; k < outlines.size(); ++k)
        for (const morpho::OutlinePolygon& p : outlines[k].polygons) {
            std::vector<fixture::RingD> rings{toDouble(p.outer)};
            for (const morpho::Ring& hole : p.holes)
                rings.push_back(toDouble(hole));
            raster.fill(rings, static_cast<std::uint32_t>(k + 1));
        }
    return raster;
}

// A ring keeps only the corners where it turns: its sides alternate between horizontal and
// vertical, never pass a corner twice, and stay within the picture.
void expectWellFormed(const morpho::Ring& ring, int w, int h, bool outer, const std::string& where)
{
    ASSERT_GE(ring.size(), 4u) << where;
    ASSERT_EQ(ring.size() % 2, 0u) << where;
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const morpho::Corner a = ring[i], b = ring[(i + 1) % ring.size()], c = ring[(i + 2) % ring.size()];
        EXPECT_TRUE((a.x == b.x) != (a.y == b.y)) << where << ": side " << i << " is not along a pixel edge";
        EXPECT_NE(a.x == b.x, b.x == c.x) << where << ": corner " << i + 1 << " does not turn";
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x <= w && a.y <= h) << where;
        EXPECT_TRUE(seen.insert({a.x, a.y}).second) << where << ": passes twice through " << a.x << "," << a.y;
    }
    if (outer)
        EXPECT_GT(morpho::doubleSignedArea(ring), 0) << where << ": an outer ring winds the wrong way";
    else
        EXPECT_LT(morpho::doubleSignedArea(ring), 0) << where << ": a hole winds the wrong way";
}

void expectRoundTrip(const LabelImage& labels, const std::string& where)
{
    const std::vector<morpho::GrainOutline> outlines = morpho::grainOutlines(labels);
    for (std::size_t k = 0; k < outlines.size(); ++k)
        for (const morpho::OutlinePolygon& p : outlines[k].polygons) {
            expectWellFormed(p.outer, labels.width, labels.height, true, where + ", grain " + std::to_string(k + 1));
            for (const morpho::Ring& hole : p.holes)
                expectWellFormed(hole, labels.width, labels.height, false, where + ", hole of grain " + std::to_string(k + 1));
        }
    const fixture::LabelRaster raster = rasterise(outlines, labels.width, labels.height);
    EXPECT_EQ(raster.conflicts, 0) << where;
    EXPECT_EQ(raster.labels, std::vector<std::uint32_t>(labels.data, labels.data + labels.pixelCount())) << where;
}

struct Shape {
    int polygons;
    int holes;
};

struct OutlineCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Shape> grains; // per id
};

const std::vector<OutlineCase> kCases = {
    {"one pixel", {"1"}, {{1, 0}}},
    {"square with a hole", {"111", "1.1", "111"}, {{1, 1}}},
    {"parts touching at a corner", {"1.", ".1"}, {{2, 0}}},
    {"hole touching the outside at a corner", {"111", "1.1", "11."}, {{1, 1}}},
    {"two holes touching at a corner", {"1111", "1.11", "11.1", "1111"}, {{1, 2}}},
    {"grain inside another's hole", {"11111", "1...1", "1.2.1", "1...1", "11111"}, {{1, 1}, {1, 0}}},
    {"grain filling another's hole", {"111", "121", "111"}, {{1, 1}, {1, 0}}},
    {"part inside the hole of another part", {"11111", "1...1", "1.1.1", "1...1", "11111"}, {{2, 1}}},
    {"grains along every edge", {"1122", "1.22", "3333"}, {{1, 0}, {1, 0}, {1, 0}}},
    {"whole picture", {"11", "11"}, {{1, 0}}},
    {"checkerboard of two grains", {"12121", "21212", "12121"}, {{8, 0}, {7, 0}}},
    {"ring of diagonal steps around a hole", {".1.", "1.1", ".1."}, {{4, 0}}},
    {"hole beside a notch", {"1111", "1.1.", "1.11", "1111"}, {{1, 1}}},
};

TEST(GrainOutlines, SmallPicturesComeBackExactlyWithTheirPartsAndHoles)
{
    for (const OutlineCase& c : kCases) {
        const LabelImage labels = labelsFromRows(c.rows);
        expectRoundTrip(labels, c.name);
        const std::vector<morpho::GrainOutline> outlines = morpho::grainOutlines(labels);
        ASSERT_EQ(outlines.size(), c.grains.size()) << c.name;
        for (std::size_t k = 0; k < outlines.size(); ++k) {
            int holes = 0;
            for (const morpho::OutlinePolygon& p : outlines[k].polygons)
                holes += static_cast<int>(p.holes.size());
            EXPECT_EQ(static_cast<int>(outlines[k].polygons.size()), c.grains[k].polygons) << c.name << ", grain " << k + 1;
            EXPECT_EQ(holes, c.grains[k].holes) << c.name << ", grain " << k + 1;
        }
    }
}

TEST(GrainOutlines, KeepOnlyTheCornersAndPutThePicturesCoordinatesOnThem)
{
    // A 2 x 3 block at (1, 1): corners (1,1) (3,1) (3,4) (1,4), clockwise on screen.
    const std::vector<morpho::GrainOutline> outlines = morpho::grainOutlines(labelsFromRows({"....", ".11.", ".11.", ".11."}));
    ASSERT_EQ(outlines.size(), 1u);
    ASSERT_EQ(outlines[0].polygons.size(), 1u);
    const morpho::Ring expected{{3, 1}, {3, 4}, {1, 4}, {1, 1}};
    EXPECT_EQ(outlines[0].polygons[0].outer, expected);
}

TEST(GrainOutlines, LabelsNoPixelHoldsHaveNoPolygon)
{
    const std::vector<morpho::GrainOutline> outlines = morpho::grainOutlines(labelsFromRows({"3.", ".."}));
    ASSERT_EQ(outlines.size(), 3u);
    EXPECT_TRUE(outlines[0].polygons.empty());
    EXPECT_TRUE(outlines[1].polygons.empty());
    EXPECT_EQ(outlines[2].polygons.size(), 1u);
    EXPECT_TRUE(morpho::grainOutlines(LabelImage()).empty());
}

// Random pictures of a few labels, sparse to dense: every arrangement of corners and holes the
// small cases name, and many they do not.
TEST(GrainOutlines, RandomLabelPicturesComeBackExactly)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        const unsigned w = 3 + rng() % 14, h = 3 + rng() % 11, labelsUsed = 1 + rng() % 4, fill = 20 + rng() % 70;
        LabelImage labels(w, h, 0u);
        for (std::size_t i = 0; i < labels.pixelCount(); ++i)
            if (rng() % 100 < fill)
                labels.data[i] = 1 + rng() % labelsUsed;
        expectRoundTrip(labels, "seed " + std::to_string(seed));
        if (HasFailure())
            return;
    }
}

TEST(LabelPicture, HoldsEachKeptRegionsIdAndZeroForGroundAndLonePixels)
{
    std::mt19937 rng(7);
    for (int density : {30, 55, 80}) {
        fixtures::Grey mask(40, 30, 0);
        for (std::size_t i = 0; i < mask.pixelCount(); ++i)
            mask.data[i] = static_cast<int>(rng() % 100) < density ? 255 : 0;
        mask.data[0] = 255; // a lone pixel in the corner
        mask.data[1] = 0;
        mask.data[40] = 0;
        Stat stat;
        morpho::LabelScratch scratch;
        morpho::labelRegions(mask, stat, nullptr, nullptr, scratch);
        const LabelImage labels = morpho::keptRegionLabels(scratch, 40, 30);
        std::vector<std::uint32_t> expected(mask.pixelCount(), 0);
        const auto regions = fixtures::regionsByFlood(mask);
        for (std::size_t k = 0; k < regions.size(); ++k)
            for (const std::size_t p : regions[k])
                expected[p] = static_cast<std::uint32_t>(k + 1);
        ASSERT_EQ(static_cast<std::size_t>(stat.getNbRegion()), regions.size());
        EXPECT_EQ(std::vector<std::uint32_t>(labels.data, labels.data + labels.pixelCount()), expected)
            << "density " << density;
    }
}

} // namespace
