// SPDX-License-Identifier: GPL-3.0-or-later
// Per-grain measurements: the labelling's run sums against hand-derived values and against a
// brute-force computation over each grain's pixel list.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/measure/Grains.h"
#include "image/ImgCouleur.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"

namespace {

// Rows of text: '#' is a grain pixel (255), anything else background.
GreyImage mask(const std::vector<std::string>& rows)
{
    // The width comes from the first row and the loop below uses each row's own length as its
    // stride, so there must be at least one row and all rows must be equally long; a shorter row
    // would shift its pixels into the wrong place.
    GreyImage m(static_cast<unsigned>(rows[0].size()), static_cast<unsigned>(rows.size()), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                m.data[y * rows[y].size() + x] = 255;
    return m;
}

// The mask is taken by value, so the caller's picture stays as it was whatever the labelling does
// to this copy. The ellipse test depends on that: it measures m first and hands the same m to
// bruteForce afterwards.
std::vector<analysis::measure::Grain> measure(GreyImage m)
{
    Stat stat;
    std::vector<RegionMoments> moments;
    ImgCouleur::Colorisation(m, stat, &moments);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_EQ(moments.size(), stat.regions.size());
    return analysis::measure::measureGrains(moments);
}

// Every column from the pixel list, the plain way: centred sums in double.
analysis::measure::Grain bruteForce(const GreyImage& m, const std::vector<std::pair<int, int>>& pixels)
{
    // The centroid and the perimeter are added to below, so this relies on a default Grain holding
    // zeros there. The id is not set here, and expectGrain does not compare it.
    analysis::measure::Grain g;
    const double n = static_cast<double>(pixels.size());
    g.area = static_cast<std::int64_t>(pixels.size());
    // The minima start above and the maxima below any coordinate, so the first pixel replaces all
    // four. The pixel list must not be empty: n would be 0 and the box would keep these start
    // values.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    for (auto [x, y] : pixels) {
        g.centroidX += x / n;
        g.centroidY += y / n;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    g.bboxX = static_cast<std::uint32_t>(minX);
    g.bboxY = static_cast<std::uint32_t>(minY);
    // Both end columns belong to the box, hence the + 1: columns 1 to 3 give a width of 3.
    g.bboxW = static_cast<std::uint32_t>(maxX - minX + 1);
    g.bboxH = static_cast<std::uint32_t>(maxY - minY + 1);
    // A neighbour outside the picture is not in the grain, so a side lying on the picture's edge
    // counts towards the perimeter. The search is linear, which makes the perimeter quadratic in
    // the grain's size; keep the fixtures small.
    const auto inGrain = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= m.width || y >= m.height)
            return false;
        for (auto p : pixels)
            if (p.first == x && p.second == y)
                return true;
        return false;
    };
    // The centred sums need the finished centroid, so they take a second pass over the pixels.
    double sxx = 0, syy = 0, sxy = 0;
    for (auto [x, y] : pixels) {
        // The perimeter counts pixel sides, not outline length: each of the four neighbours
        // missing from the grain adds 1. In a 2x2 block every pixel has two such sides, which
        // gives 8.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
            g.perimeter += inGrain(x + dx, y + dy) ? 0 : 1;
        sxx += (x - g.centroidX) * (x - g.centroidX);
        syy += (y - g.centroidY) * (y - g.centroidY);
        sxy += (x - g.centroidX) * (y - g.centroidY);
    }
    // The unit square's own variance goes into both diagonal terms but not into b, since x and y
    // are uncorrelated within a square.
    const double a = sxx / n + 1.0 / 12, c = syy / n + 1.0 / 12, b = sxy / n;
    // l1 and l2 are the eigenvalues of the matrix [a b; b c], the larger first. For the L below, a
    // = c = 0.7233 and b = 0.36 give 1.0833 and 0.3633.
    const double l1 = (a + c) / 2 + std::sqrt((a - c) * (a - c) / 4 + b * b);
    const double l2 = (a + c) / 2 - std::sqrt((a - c) * (a - c) / 4 + b * b);
    g.equivDiameter = 2 * std::sqrt(n / std::numbers::pi);
    // A filled ellipse has a variance of s^2/4 along a semi-axis s, so the full axis 2s is 4
    // sqrt(l).
    g.majorAxis = 4 * std::sqrt(l1);
    g.minorAxis = 4 * std::sqrt(l2);
    // With equal eigenvalues no direction stands out and the angle is set to 0; the threshold is
    // relative to l1 so that rounding noise in a square or a ring is not read as a direction.
    // Halving atan2 keeps the angle within -90 to 90.
    g.orientationDeg = l1 - l2 > 1e-9 * l1 ? 0.5 * std::atan2(2 * b, a - c) * 180 / std::numbers::pi : 0;
    return g;
}

// Collects the grain pixels of the whole mask in row order without labelling them, so the result
// is one grain's pixel list only if the mask holds a single grain.
std::vector<std::pair<int, int>> pixelsOf(const GreyImage& m)
{
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.data[static_cast<std::size_t>(y) * m.width + x] == 255)
                out.emplace_back(x, y);
    return out;
}

// Counts and boxes must agree exactly, the centroids but for rounding, and the values that pass
// through a square root or an arctangent to 1e-3. The id is left to the tests.
void expectGrain(const analysis::measure::Grain& got, const analysis::measure::Grain& want)
{
    EXPECT_EQ(got.area, want.area);
    EXPECT_NEAR(got.centroidX, want.centroidX, 1e-9);
    EXPECT_NEAR(got.centroidY, want.centroidY, 1e-9);
    EXPECT_EQ(got.bboxX, want.bboxX);
    EXPECT_EQ(got.bboxY, want.bboxY);
    EXPECT_EQ(got.bboxW, want.bboxW);
    EXPECT_EQ(got.bboxH, want.bboxH);
    EXPECT_EQ(got.perimeter, want.perimeter);
    EXPECT_NEAR(got.equivDiameter, want.equivDiameter, 1e-3);
    EXPECT_NEAR(got.majorAxis, want.majorAxis, 1e-3);
    EXPECT_NEAR(got.minorAxis, want.minorAxis, 1e-3);
    EXPECT_NEAR(got.orientationDeg, want.orientationDeg, 1e-3);
}

// The box is given as x, y, width, height. The equivalent diameter follows from the area alone, so
// the fixtures do not state it: 4 pixels give 2 sqrt(4 / pi), about 2.257.
analysis::measure::Grain expected(std::int64_t area, double cx, double cy, std::array<std::uint32_t, 4> box,
                         std::int64_t perimeter, double major, double minor, double orientation)
{
    analysis::measure::Grain g;
    g.area = area;
    g.centroidX = cx;
    g.centroidY = cy;
    g.bboxX = box[0];
    g.bboxY = box[1];
    g.bboxW = box[2];
    g.bboxH = box[3];
    g.perimeter = perimeter;
    g.equivDiameter = 2 * std::sqrt(static_cast<double>(area) / std::numbers::pi);
    g.majorAxis = major;
    g.minorAxis = minor;
    g.orientationDeg = orientation;
    return g;
}

TEST(Grains, HandDerivedFixtures)
{
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        // For the L the centroid is x = (1+1+1+2+3)/5 = 1.6 and y = (1+2+3+3+3)/5 = 2.4. For the
        // ring the squared x distances from the centre are 14 * 9 for the two side columns plus 2
        // * (4+1+0+1+4) for the rest, 146 over 24 pixels.
        analysis::measure::Grain want;
    };
    // Second moments with each pixel a unit square: a run of n pixels has variance (n^2 - 1)/12
    // plus the square's own 1/12, i.e. n^2/12.
    const Case cases[] = {
        {"3x5 rectangle, upright: major axis vertical",
         {"......", ".###..", ".###..", ".###..", ".###..", ".###..", "......"},
         expected(15, 2, 3, {1, 1, 3, 5}, 16, 4 * std::sqrt(25.0 / 12), 4 * std::sqrt(9.0 / 12), 90)},
        {"L: mu20 = mu02 = 0.64 + 1/12, mu11 = 0.36, axis down-right",
         {".....", ".#...", ".#...", ".###.", "....."},
         expected(5, 1.6, 2.4, {1, 1, 3, 3}, 12, 4 * std::sqrt(0.64 + 1.0 / 12 + 0.36),
                  4 * std::sqrt(0.64 + 1.0 / 12 - 0.36), 45)},
        {"ring: outer and inner sides, no preferred direction",
         {"#######", "#.....#", "#.....#", "#.....#", "#.....#", "#.....#", "#######"},
         expected(24, 3, 3, {0, 0, 7, 7}, 28 + 20, 4 * std::sqrt(146.0 / 24 + 1.0 / 12),
                  4 * std::sqrt(146.0 / 24 + 1.0 / 12), 0)},
        {"one-pixel-wide line keeps a width of 4 sqrt(1/12)",
         {"......", ".####.", "......"},
         expected(4, 2.5, 1, {1, 1, 4, 1}, 10, 4 * std::sqrt(16.0 / 12), 4 * std::sqrt(1.0 / 12), 0)},
        {"grain at the picture's edge: its sides on the edge count",
         {"##..", "##..", "...."},
         expected(4, 0.5, 0.5, {0, 0, 2, 2}, 8, 4 * std::sqrt(4.0 / 12), 4 * std::sqrt(4.0 / 12), 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<analysis::measure::Grain> grains = measure(mask(c.rows));
        ASSERT_EQ(grains.size(), 1u);
        EXPECT_EQ(grains[0].id, 1);
        expectGrain(grains[0], c.want);
        // This also holds bruteForce itself against shapes with known answers, before the ellipse
        // test uses it as the reference. Passing every pixel of the mask is right because the
        // ASSERT above found one grain.
        expectGrain(grains[0], bruteForce(mask(c.rows), pixelsOf(mask(c.rows))));
    }
}

TEST(Grains, SinglePixelsAreDroppedAndIdsFollowTheFirstPixel)
{
    // The lone pixel at the top is not a grain; the grains are numbered by their first pixel in
    // row order, as the areas of the JSON list them.
    const std::vector<analysis::measure::Grain> grains =
        measure(mask({"....#....", ".......##", "##.......", "##.....#.", ".......#."}));
    // The first and the third grain share area 2 and left column 7, so their ids tell them apart.
    // A number spent on the dropped pixel would make the first id 2.
    ASSERT_EQ(grains.size(), 3u);
    EXPECT_EQ(grains[0].id, 1);
    EXPECT_EQ(grains[0].area, 2);
    EXPECT_EQ(grains[0].bboxX, 7u);
    EXPECT_EQ(grains[1].area, 4);
    EXPECT_EQ(grains[1].bboxY, 2u);
    EXPECT_EQ(grains[2].area, 2);
    EXPECT_EQ(grains[2].bboxX, 7u);
    EXPECT_EQ(grains[2].id, 3);
}

TEST(Grains, OrientationSigns)
{
    // y grows downwards: a staircase going down to the right slopes at a positive angle, its
    // mirror image going up to the right at the opposite one.
    const std::vector<std::string> downRight = {"##....", ".##...", "..##..", "...##.", "....##"};
    // Reversing the order of the rows mirrors the picture top to bottom.
    std::vector<std::string> upRight(downRight.rbegin(), downRight.rend());
    const analysis::measure::Grain down = measure(mask(downRight)).at(0);
    const analysis::measure::Grain up = measure(mask(upRight)).at(0);
    // The moments give 0.5 * atan2(4, 0.25), about 43.2 degrees: not quite 45, as each step is two
    // pixels wide and one high.
    EXPECT_GT(down.orientationDeg, 30);
    EXPECT_LT(down.orientationDeg, 60);
    // The mirror image changes only the sign of the mixed moment, so the two angles agree but for
    // rounding.
    EXPECT_NEAR(up.orientationDeg, -down.orientationDeg, 1e-9);
    // A horizontal bar lies at 0 and an upright one at 90, never -90.
    EXPECT_NEAR(measure(mask({"#####"})).at(0).orientationDeg, 0, 1e-12);
    EXPECT_NEAR(measure(mask({"#", "#", "#"})).at(0).orientationDeg, 90, 1e-12);
}

TEST(Grains, DiagonalEllipsesMatchBruteForce)
{
    // Ellipses at several angles, far from the origin so large coordinates are exercised.
    for (const double angle : {15.0, 45.0, -60.0, 80.0}) {
        SCOPED_TRACE(angle);
        const int w = 90, h = 80;
        GreyImage m(w, h, 0);
        // The semi-axes are 30 and 9, and the picture leaves room for 30 pixels on every side of
        // the centre, so no ellipse is cut at any angle.
        const double t = angle * std::numbers::pi / 180, a = 30, b = 9;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The centre lies off the pixel grid, so the drawn shape is not symmetric and its
                // centroid is no round number.
                const double dx = x - 44.3, dy = y - 39.7;
                // u runs along the long axis and v across it. As y grows downwards, a positive
                // angle points down to the right, the sign convention of orientationDeg.
                const double u = dx * std::cos(t) + dy * std::sin(t), v = -dx * std::sin(t) + dy * std::cos(t);
                if (u * u / (a * a) + v * v / (b * b) <= 1)
                    m.data[static_cast<std::size_t>(y) * w + x] = 255;
            }
        const std::vector<analysis::measure::Grain> grains = measure(m);
        ASSERT_EQ(grains.size(), 1u);
        expectGrain(grains[0], bruteForce(m, pixelsOf(m)));
        // These three compare with the ellipse as drawn, independently of bruteForce; the
        // tolerance of 1 leaves room for the outline being made of whole pixels.
        EXPECT_NEAR(grains[0].orientationDeg, angle, 1.0);
        EXPECT_NEAR(grains[0].majorAxis, 2 * a, 1.0);
        EXPECT_NEAR(grains[0].minorAxis, 2 * b, 1.0);
    }
}

TEST(Grains, ChainMeasuresInPictureCoordinatesAtTheBorderMargin)
{
    // The chain clears a 2-pixel border. A bright 4x3 spot right inside it keeps its picture
    // coordinates; one reaching into it (x = 1 .. 4 at the right place) loses its first column.
    ImgCouleur p(40, 30);
    std::fill_n(p.data, p.pixelCount(), 0u);
    // Writes a white block 4 wide and 3 high with the picture's width of 40 as stride and no
    // bounds check, so the whole block must lie inside the picture.
    const auto spot = [&](int x0, int y0) {
        for (int y = y0; y < y0 + 3; ++y)
            for (int x = x0; x < x0 + 4; ++x)
                p.data[y * 40 + x] = 0xFFFFFFu;
    };
    spot(2, 2);
    spot(1, 20);
    // The second worker's table has dilate off; the exact areas and perimeters below belong to
    // that table.
    const analysis::chain::ChainResult r = analysis::chain::run(p, analysis::chain::secondWorker());
    ASSERT_EQ(r.grains.size(), 2u);
    EXPECT_EQ(r.grains[0].area, 12);
    EXPECT_EQ(r.grains[0].bboxX, 2u);
    EXPECT_EQ(r.grains[0].bboxY, 2u);
    // The mean of columns 2 to 5 is 3.5 and that of rows 2 to 4 is 3. The perimeter is 2 * (4 + 3)
    // = 14.
    EXPECT_DOUBLE_EQ(r.grains[0].centroidX, 3.5);
    EXPECT_DOUBLE_EQ(r.grains[0].centroidY, 3.0);
    EXPECT_EQ(r.grains[0].perimeter, 14);
    // Columns 2 to 4 remain of the second spot, so it is 3x3: area 9 and perimeter 12.
    EXPECT_EQ(r.grains[1].area, 9);
    EXPECT_EQ(r.grains[1].bboxX, 2u);
    EXPECT_EQ(r.grains[1].bboxW, 3u);
    EXPECT_EQ(r.grains[1].perimeter, 12);
}

} // namespace
