// SPDX-License-Identifier: GPL-3.0-or-later
// The separation of touching grains: what it cuts, where, and the properties every cut mask
// keeps (nothing added, lines only between two grains, one marker per grain).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "morpho/DistanceTransform.h"
#include "morpho/GrainSeparation.h"
#include "morpho/MaskComponents.h"
#include "morpho/Stat.h"
#include "morpho/Watershed.h"

namespace {

using Grey = Image<unsigned char>;
constexpr double kPi = 3.14159265358979323846;

// Sets to 255 the pixels whose centre lies in the ellipse (semi-axes a, b, turned by angle).
void ellipse(Grey& mask, double cx, double cy, double a, double b, double angleDeg = 0)
{
    const double c = std::cos(angleDeg * kPi / 180), s = std::sin(angleDeg * kPi / 180);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double u = (dx * c + dy * s) / a, v = (-dx * s + dy * c) / b;
            if (u * u + v * v <= 1)
                mask.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)] = 255;
        }
}

void disc(Grey& mask, double cx, double cy, double r) { ellipse(mask, cx, cy, r, r); }

void rectangle(Grey& mask, int x0, int y0, int x1, int y1, unsigned char v = 255)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            mask.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)] = v;
}

void ring(Grey& mask, double cx, double cy, double inner, double outer)
{
    disc(mask, cx, cy, outer);
    Grey hole(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height), 0);
    disc(hole, cx, cy, inner);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        if (hole.data[k])
            mask.data[k] = 0;
}

// Region of every 255 pixel (4-connected), -1 elsewhere.
std::vector<int> regionMap(const Grey& mask)
{
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    std::vector<int> map(mask.pixelCount(), -1);
    for (std::size_t c = 0; c < found.components.size(); ++c) {
        const morpho::MaskComponent& comp = found.components[c];
        for (std::uint32_t k = 0; k < comp.runCount; ++k) {
            const morpho::MaskRun& r = found.runs[comp.firstRun + k];
            for (std::uint32_t x = r.begin; x < r.end; ++x)
                map[static_cast<std::size_t>(r.y) * static_cast<std::size_t>(mask.width) + x] = static_cast<int>(c);
        }
    }
    return map;
}

int labelledRegions(Grey mask)
{
    Stat stat;
    ImgCouleur::Colorisation(mask, stat);
    return stat.getNbRegion();
}

struct SplitOutcome {
    Grey mask;          // after the separation
    int regions = 0;    // as the labelling finds them
    int markers = 0;
};

// Splits a copy of `input` and checks what must hold for any input.
SplitOutcome splitAndCheck(const Grey& input, const std::string& what, const morpho::SplitOptions& options = {})
{
    SplitOutcome out{input, 0, 0};
    morpho::separateTouchingGrains(out.mask, options);
    const int w = input.width;
    const std::vector<int> region = regionMap(out.mask);

    // Nothing added; a removed pixel touches two different grains (a line) or none (a spur
    // that a line cut off), never just one.
    int badLines = 0;
    for (std::size_t p = 0; p < input.pixelCount(); ++p) {
        if (out.mask.data[p] == input.data[p])
            continue;
        EXPECT_TRUE(input.data[p] == 255 && out.mask.data[p] == 0) << what << ": pixel " << p << " changed to " << int(out.mask.data[p]);
        const int x = static_cast<int>(p % static_cast<std::size_t>(w)), y = static_cast<int>(p / static_cast<std::size_t>(w));
        std::set<int> touched;
        const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k)
            if (nx[k] >= 0 && ny[k] >= 0 && nx[k] < w && ny[k] < input.height) {
                const int r = region[static_cast<std::size_t>(ny[k]) * static_cast<std::size_t>(w) + static_cast<std::size_t>(nx[k])];
                if (r >= 0)
                    touched.insert(r);
            }
        badLines += touched.size() == 1;
    }
    EXPECT_EQ(badLines, 0) << what << ": removed pixels beside a single grain";

    // The markers of the input: each grain of the output holds exactly one, whole.
    Grey grains = input; // only 255 is a grain
    for (std::size_t p = 0; p < grains.pixelCount(); ++p)
        grains.data[p] = grains.data[p] == 255 ? 255 : 0;
    const morpho::Labels markers = findMarkers(morpho::distanceLevels(morpho::squaredDistanceTransform(grains)), markerRule(options));
    std::map<int, std::set<int>> markersOfRegion, regionsOfMarker;
    for (std::size_t p = 0; p < input.pixelCount(); ++p)
        if (markers.data[p] > 0) {
            markersOfRegion[region[p]].insert(markers.data[p]);
            regionsOfMarker[markers.data[p]].insert(region[p]);
            out.markers = std::max(out.markers, markers.data[p]);
        }
    for (const auto& [m, regions] : regionsOfMarker)
        EXPECT_TRUE(regions.size() == 1 && *regions.begin() >= 0) << what << ": marker " << m << " is cut or removed";
    const int regionCount = *std::max_element(region.begin(), region.end()) + 1;
    for (int r = 0; r < regionCount; ++r)
        EXPECT_EQ(markersOfRegion[r].size(), 1u) << what << ": region " << r << " holds " << markersOfRegion[r].size() << " markers";
    out.regions = labelledRegions(out.mask);
    EXPECT_EQ(out.regions, regionCount) << what << ": the labelling sees other regions";
    return out;
}

// Ellipses at random places (centres up to `margin` of the size outside), sizes and angles.
struct ClumpDraw {
    unsigned width, height;
    double margin, maxRadius, minAspect;
};
Grey randomClumps(const ClumpDraw& draw, int blobs, std::mt19937& rng)
{
    std::uniform_real_distribution<double> pos(-draw.margin, 1 + draw.margin), radius(2, draw.maxRadius),
        aspect(draw.minAspect, 1), angle(0, 180);
    Grey mask(draw.width, draw.height, 0);
    for (int k = 0; k < blobs; ++k) {
        const double r = radius(rng);
        ellipse(mask, draw.width * pos(rng), draw.height * pos(rng), r, r * aspect(rng), angle(rng));
    }
    return mask;
}

} // namespace

TEST(GrainSeparation, GrainCountsOfSimpleShapes)
{
    struct Case {
        std::string name;
        void (*draw)(Grey&);
        int grains;
    };
    const std::vector<Case> cases = {
        {"nothing", [](Grey&) {}, 0},
        {"one disc", [](Grey& m) { disc(m, 60, 50, 20); }, 1},
        {"two apart", [](Grey& m) { disc(m, 30, 50, 15); disc(m, 90, 50, 15); }, 2},
        {"two touching discs", [](Grey& m) { disc(m, 40, 50, 18); disc(m, 74, 52, 18); }, 2},
        {"two discs of unequal size", [](Grey& m) { disc(m, 40, 50, 22); disc(m, 75, 50, 14); }, 2},
        {"small touching discs", [](Grey& m) { disc(m, 50, 50, 8); disc(m, 63, 50, 8); }, 2},
        {"small disc leaning on a large one", [](Grey& m) { disc(m, 40, 50, 22); disc(m, 64.1, 50.4, 3); }, 2},
        {"bent chain of three", [](Grey& m) { disc(m, 30, 35, 14); disc(m, 55, 35, 14); disc(m, 55, 60, 14); }, 3},
        {"flat ellipse", [](Grey& m) { ellipse(m, 60, 50, 40, 12, 0); }, 1},
        {"ellipse at 30 degrees", [](Grey& m) { ellipse(m, 60, 50, 40, 16, 30); }, 1},
        {"ellipse at 45 degrees", [](Grey& m) { ellipse(m, 60, 50, 35, 10, 45); }, 1},
        {"ellipse at 100 degrees", [](Grey& m) { ellipse(m, 60, 50, 38, 24, 100); }, 1},
        {"ring", [](Grey& m) { ring(m, 60, 50, 25, 40); }, 1},
        {"thin ring", [](Grey& m) { ring(m, 60, 50, 30, 36); }, 1},
        {"square", [](Grey& m) { rectangle(m, 30, 20, 80, 70); }, 1},
        {"long bar", [](Grey& m) { rectangle(m, 5, 40, 115, 52); }, 1},
        {"whole picture", [](Grey& m) { rectangle(m, 0, 0, m.width, m.height); }, 1},
    };
    for (const Case& c : cases) {
        Grey mask(120, 100, 0);
        c.draw(mask);
        const SplitOutcome out = splitAndCheck(mask, c.name);
        EXPECT_EQ(out.regions, c.grains) << c.name;
        if (c.grains <= 1) {
            EXPECT_EQ(std::vector<unsigned char>(out.mask.data, out.mask.data + out.mask.pixelCount()),
                      std::vector<unsigned char>(mask.data, mask.data + mask.pixelCount()))
                << c.name << ": a single grain is left as it was";
        }
    }
}

TEST(GrainSeparation, DumbbellIsCutAtItsNeck)
{
    // Two discs joined by a bar 6 pixels wide; the neck is the bar, whose middle is at x = 60.
    for (const double shift : {0.0, 7.0, -7.0}) {
        Grey mask(140, 80, 0);
        disc(mask, 30 + shift, 40, 18);
        disc(mask, 90 + shift, 40, 18);
        rectangle(mask, 40 + static_cast<int>(shift), 37, 80 + static_cast<int>(shift), 43);
        const std::string what = "dumbbell shifted by " + std::to_string(shift);
        const SplitOutcome out = splitAndCheck(mask, what);
        EXPECT_EQ(out.regions, 2) << what;
        for (std::size_t p = 0; p < mask.pixelCount(); ++p)
            if (mask.data[p] != out.mask.data[p]) {
                const double x = static_cast<double>(p % 140), y = static_cast<double>(p / 140);
                EXPECT_NEAR(x, 60 + shift, 3.0) << what << ": cut pixel (" << x << ", " << y << ")";
                EXPECT_TRUE(y >= 37 && y < 43) << what << ": cut pixel (" << x << ", " << y << ") outside the bar";
            }
    }
}

TEST(GrainSeparation, PropertiesHoldOnRandomClumps)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 40; ++round)
        splitAndCheck(randomClumps({160, 120, 0, 16, 0.4}, 3 + round % 12, rng), "round " + std::to_string(round));
}

// The separation works region by region in small buffers, with a queue that relies on the
// levels of a distance map; one watershed of the whole mask's distance map must cut the same.
TEST(GrainSeparation, RegionByRegionCutsAsOneWatershedOfTheWholeMask)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 30; ++round) {
        const Grey mask = randomClumps({200, 150, 0.05, 30, 0.3}, 4 + round % 20, rng);
        const morpho::SplitOptions options;
        const morpho::DistanceLevels levels = morpho::distanceLevels(morpho::squaredDistanceTransform(mask));
        const morpho::Labels whole = morpho::watershed(levels, findMarkers(levels, markerRule(options)));
        Grey expected = mask;
        for (std::size_t p = 0; p < mask.pixelCount(); ++p)
            if (whole.data[p] == morpho::kWatershedLine)
                expected.data[p] = 0;
        Grey split = mask;
        morpho::separateTouchingGrains(split, options);
        ASSERT_TRUE(std::equal(split.data, split.data + split.pixelCount(), expected.data)) << "round " << round;
    }
}

TEST(GrainSeparation, HigherDynamicKeepsShallowNecks)
{
    // Discs of radius 10 whose neck has a half-width of about 6: dynamic about 4.
    Grey mask(100, 60, 0);
    disc(mask, 40, 30, 10);
    disc(mask, 56, 30, 10);
    EXPECT_EQ(splitAndCheck(mask, "default").regions, 2);
    EXPECT_EQ(splitAndCheck(mask, "h 3", morpho::SplitOptions{3.0}).regions, 2);
    EXPECT_EQ(splitAndCheck(mask, "h 5", morpho::SplitOptions{5.0}).regions, 1);
    // Out-of-range values are clamped (0 keeps every maximum, a huge one none but the highest).
    EXPECT_EQ(splitAndCheck(mask, "h 1e12", morpho::SplitOptions{1e12}).regions, 1);
    EXPECT_EQ(splitAndCheck(mask, "h -3", morpho::SplitOptions{-3.0}).regions, 2);
}

TEST(GrainSeparation, LevelsBelow255AreLeftAlone)
{
    Grey mask(80, 40, 0);
    disc(mask, 25, 20, 12);
    disc(mask, 47, 20, 12);
    rectangle(mask, 0, 0, 80, 3, 128);
    const SplitOutcome out = splitAndCheck(mask, "with grey stripe");
    EXPECT_EQ(out.regions, 2);
    for (std::size_t p = 0; p < 3 * 80; ++p)
        EXPECT_EQ(out.mask.data[p], 128);
}

TEST(Watershed, LinesBetweenMarkersAndSpursCutOffByThem)
{
    // Markers 1 and 2 at both ends of a bar; the middle pixel meets both floods and becomes a
    // line, and the spur below it, reachable only through it, goes with it.
    morpho::DistanceLevels levels(7, 4);
    const std::uint32_t values[] = {0, 0,  0,  0,  0,  0,  0,  //
                                    0, 40, 24, 20, 24, 40, 0,  //
                                    0, 0,  0,  16, 0,  0,  0,  //
                                    0, 0,  0,  16, 0,  0,  0};
    std::copy(std::begin(values), std::end(values), levels.data);
    morpho::Labels markers(7, 4, 0);
    markers.data[7 + 1] = 1;
    markers.data[7 + 5] = 2;
    const morpho::Labels out = morpho::watershed(levels, markers);
    const std::vector<std::int32_t> expected = {0, 0, 0,  0,  0, 0, 0,  //
                                                0, 1, 1,  -1, 2, 2, 0,  //
                                                0, 0, 0,  -1, 0, 0, 0,  //
                                                0, 0, 0,  -1, 0, 0, 0};
    EXPECT_EQ(std::vector<std::int32_t>(out.data, out.data + out.pixelCount()), expected);
}

TEST(Watershed, StepsLargerThanADistanceMapHas)
{
    // Levels that fall by far more than a pixel's distance between neighbours: the flood still
    // takes the highest first and meets half-way down the valley.
    morpho::DistanceLevels levels(9, 3, 0);
    const std::uint32_t row[] = {0, 3000, 2000, 900, 16, 900, 2000, 3000, 0};
    std::copy(std::begin(row), std::end(row), levels.data + 9);
    morpho::Labels markers(9, 3, 0);
    markers.data[9 + 1] = 7;
    markers.data[9 + 7] = 3;
    const morpho::Labels out = morpho::watershed(levels, markers);
    const std::vector<std::int32_t> middle(out.data + 9, out.data + 18);
    EXPECT_EQ(middle, (std::vector<std::int32_t>{0, 7, 7, 7, morpho::kWatershedLine, 3, 3, 3, 0}));
}

TEST(Watershed, FlatNeckIsCutHalfWay)
{
    // A corridor of equal levels between two markers: first come first served within a level
    // puts the line in its middle, whatever the scan order.
    for (const bool reversed : {false, true}) {
        morpho::DistanceLevels levels(13, 3, 0);
        morpho::Labels markers(13, 3, 0);
        for (int x = 1; x < 12; ++x)
            levels.data[13 + x] = 16;
        levels.data[13 + 1] = levels.data[13 + 11] = 32;
        markers.data[13 + 1] = reversed ? 2 : 1;
        markers.data[13 + 11] = reversed ? 1 : 2;
        const morpho::Labels out = morpho::watershed(levels, markers);
        EXPECT_EQ(out.data[13 + 6], morpho::kWatershedLine) << reversed;
        for (int x = 1; x < 6; ++x)
            EXPECT_EQ(out.data[13 + x], markers.data[13 + 1]) << x;
        for (int x = 7; x < 12; ++x)
            EXPECT_EQ(out.data[13 + x], markers.data[13 + 11]) << x;
    }
}

TEST(DistanceLevels, SixteenBitMapMatchesTheExactDistances)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> permille(0, 999);
    // Sparse zeros leave rows whose vertical distances run short, long (past 63 pixels) or
    // both, which are worked out in different ways.
    for (const auto& size :
         {std::pair{1u, 1u}, std::pair{9u, 4u}, std::pair{120u, 70u}, std::pair{33u, 200u}, std::pair{260u, 300u}}) {
        for (const int density : {0, 400, 900, 970, 995, 999, 1000}) {
            Grey mask(size.first, size.second, 0);
            for (std::size_t p = 0; p < mask.pixelCount(); ++p)
                mask.data[p] = permille(rng) < density ? 255 : 0;
            const morpho::SquaredDistances exact = morpho::squaredDistanceTransform(mask);
            std::vector<std::uint16_t> map(mask.pixelCount());
            morpho::distanceLevelMap(mask.data, mask.width, mask.height, map.data());
            for (std::size_t p = 0; p < mask.pixelCount(); ++p) {
                // No zero pixel at all: the farthest level instead of the flat level 1.
                const std::uint32_t expected = exact.data[p] == morpho::kNoBackground ? 0xFFFF : morpho::distanceLevel(exact.data[p]);
                ASSERT_EQ(map[p], expected) << size.first << "x" << size.second << " density " << density << " pixel " << p;
            }
        }
    }
}
