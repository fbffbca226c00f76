// SPDX-License-Identifier: GPL-3.0-or-later
// The photo detector on small drawn scenes: stones of several colours on a dark, textured
// ground, one pair touching; dark and light stones lying in light textured sand; packed grains
// parted by thin dark gaps; patches of shadow between stones; and the size hints against the
// estimate. The grains' mask around enclosed cracks and pockets. And a crop of a real photograph
// of packed gravel where a small stone presses against a larger one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "analysis/chain/PhotoDetector.h"
#include "analysis/chain/PhotoGaps.h"
#include "analysis/chain/PhotoRegions.h"
#include "analysis/chain/PhotoScale.h"
#include "image/PictureDecoder.h"
#include "morpho/MaskComponents.h"

namespace {

struct Disc {
    int cx, cy, r;
    std::uint32_t colour;
};

std::uint32_t rgb(int r, int g, int b)
{
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(b);
}

// Dark ground with a fine texture, stones in a grid with a touching pair in the middle row.
struct Scene {
    ImgCouleur picture;
    std::vector<Disc> discs;
};

Scene drawScene(bool stoneCutByTheTopEdge = false)
{
    const int size = 320;
    Scene s{ImgCouleur(size, size), {}};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (std::size_t k = 0; k < s.picture.pixelCount(); ++k) {
        const int v = 45 + noise(random);
        s.picture.data[k] = rgb(v, v, v + 5);
    }
    const std::uint32_t colours[] = {rgb(210, 200, 180), rgb(160, 110, 90), rgb(110, 140, 190), rgb(190, 190, 120)};
    int n = 0;
    for (int gy = 0; gy < 4; ++gy)
        for (int gx = 0; gx < 4; ++gx) {
            if (gy == 2 && gx >= 1 && gx <= 2)
                continue; // room for the touching pair
            s.discs.push_back({40 + gx * 78, 40 + gy * 78, 18 + (n * 5) % 11, colours[n % 4]});
            ++n;
        }
    // Two stones of different colour overlapping by a fifth of their diameter.
    s.discs.push_back({130, 196, 24, colours[0]});
    s.discs.push_back({168, 196, 24, colours[2]});
    if (stoneCutByTheTopEdge)
        s.discs.push_back({160, 0, 22, colours[3]});
    for (const Disc& d : s.discs)
        for (int y = std::max(0, d.cy - d.r); y <= d.cy + d.r; ++y)
            for (int x = d.cx - d.r; x <= d.cx + d.r; ++x)
                if ((x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r) {
                    const int v = noise(random) / 3;
                    const std::uint32_t c = d.colour;
                    s.picture.data[y * size + x] =
                        rgb(static_cast<int>(c >> 16 & 0xFF) + v, static_cast<int>(c >> 8 & 0xFF) + v, static_cast<int>(c & 0xFF) + v);
                }
    return s;
}

// The 4-connected region holding each disc's centre (-1: none).
std::vector<int> regionOfEachDisc(const GreyImage& mask, const std::vector<Disc>& discs)
{
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    std::vector<int> region(mask.pixelCount(), -1);
    for (std::size_t c = 0; c < found.components.size(); ++c)
        for (std::uint32_t k = 0; k < found.components[c].runCount; ++k) {
            const morpho::MaskRun& r = found.runs[found.components[c].firstRun + k];
            for (std::uint32_t x = r.begin; x < r.end; ++x)
                region[r.y * static_cast<std::uint32_t>(mask.width) + x] = static_cast<int>(c);
        }
    std::vector<int> out;
    for (const Disc& d : discs)
        out.push_back(region[static_cast<std::size_t>(d.cy * mask.width + d.cx)]);
    return out;
}

TEST(PhotoDetector, FindsEachStoneWholeAndCutsTheTouchingPair)
{
    const Scene scene = drawScene();
    std::vector<analysis::chain::StageStep> steps;
    const GreyImage mask = analysis::chain::photoGrainMask(scene.picture, {}, &steps);
    ASSERT_EQ(mask.width, scene.picture.width);
    EXPECT_FALSE(steps.empty());
    const std::vector<int> regions = regionOfEachDisc(mask, scene.discs);
    // Every stone lies in a region of its own.
    const std::set<int> distinct(regions.begin(), regions.end());
    EXPECT_EQ(distinct.count(-1), 0u);
    EXPECT_EQ(distinct.size(), scene.discs.size());
    EXPECT_NE(regions[regions.size() - 1], regions[regions.size() - 2]);
    // And nothing else is a grain: as many regions of a stone's size as stones.
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    int large = 0;
    for (const morpho::MaskComponent& c : found.components)
        large += c.area >= 200;
    EXPECT_EQ(large, static_cast<int>(scene.discs.size()));
    // Whole: the stones' regions cover most of each disc.
    for (const morpho::MaskComponent& c : found.components)
        if (c.area >= 200) {
            EXPECT_GE(c.area, 0.7 * 3.14159 * 18 * 18);
        }
}

TEST(PhotoDetector, BorderIsClearedAndAnEmptyPictureGivesAnEmptyMask)
{
    const Scene scene = drawScene();
    const GreyImage mask = analysis::chain::photoGrainMask(scene.picture, {});
    for (int x = 0; x < mask.width; ++x) {
        EXPECT_EQ(mask.data[x], 0);
        EXPECT_EQ(mask.data[(mask.height - 1) * mask.width + x], 0);
    }
    const GreyImage none = analysis::chain::photoGrainMask(ImgCouleur(), {});
    EXPECT_EQ(none.pixelCount(), 0u);
}

// The ground runs along the whole frame: no strip of grain may appear there (the filters' frame
// once read as a gap or a grain), while a stone cut by the edge keeps its part up to the edge.
TEST(PhotoDetector, NothingAlongTheFrameButTheStoneItCuts)
{
    const Scene scene = drawScene(true);
    const GreyImage mask = analysis::chain::photoGrainMask(scene.picture, {});
    const Disc& cut = scene.discs.back();
    const int band = 8, w = mask.width, h = mask.height;
    int strayPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inBand = x < band || y < band || x >= w - band || y >= h - band;
            // The outline may pass the drawn edge by a few pixels (regions grow back over a rim).
            const bool nearCut = std::abs(x - cut.cx) <= cut.r + 4 && y <= cut.r + 4;
            strayPixels += inBand && !nearCut && mask.data[y * w + x] != 0;
        }
    EXPECT_EQ(strayPixels, 0);
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    const std::vector<int> regions = regionOfEachDisc(mask, {Disc{cut.cx, 2, 0, 0}, Disc{cut.cx, cut.r / 2, 0, 0}});
    ASSERT_GE(regions[0], 0);
    EXPECT_EQ(regions[0], regions[1]);
    EXPECT_GE(found.components[static_cast<std::size_t>(regions[0])].area, 0.7 * 3.14159 * cut.r * cut.r / 2);
}

TEST(PhotoDetector, HintsOverrideTheEstimatedWidth)
{
    const Scene scene = drawScene();
    // The stones are 36 to 56 pixels across; the estimate lies near them.
    const double estimated = analysis::chain::typicalGrainWidth(scene.picture, {});
    EXPECT_GT(estimated, 25);
    EXPECT_LT(estimated, 90);
    struct Case {
        analysis::chain::PhotoHints hints;
        double want;
    };
    for (const Case& c : {Case{{10, 40}, 20}, Case{{12, 0}, 24}, Case{{0, 300}, 150}}) {
        SCOPED_TRACE(c.want);
        EXPECT_DOUBLE_EQ(analysis::chain::typicalGrainWidth(scene.picture, c.hints), c.want);
    }
    // Hinted grains eight times wider than the stones: the stones are then below the smallest
    // grain and none is kept whole as its own region.
    const GreyImage coarse = analysis::chain::photoGrainMask(scene.picture, {0, 1600});
    const GreyImage fine = analysis::chain::photoGrainMask(scene.picture, {});
    EXPECT_NE(morpho::findMaskComponents(coarse).components.size(), morpho::findMaskComponents(fine).components.size());
}

// Paints the scene's discs lit from the upper left: a stone darkens by up to `shade` towards its
// lower right, with the noise over `noiseDivisor` on it; discs are cut by the picture's sides.
void paintLitStones(Scene& s, std::mt19937& random, std::uniform_int_distribution<int>& noise, int noiseDivisor, int shade)
{
    const int w = s.picture.width;
    for (const Disc& d : s.discs)
        for (int y = d.cy - d.r; y <= d.cy + d.r; ++y)
            for (int x = std::max(0, d.cx - d.r); x <= std::min(w - 1, d.cx + d.r); ++x)
                if ((x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r) {
                    const int v = noise(random) / noiseDivisor - shade * ((x - d.cx) + (y - d.cy)) / (2 * d.r);
                    const std::uint32_t c = d.colour;
                    s.picture.data[y * w + x] = rgb(std::clamp(static_cast<int>(c >> 16 & 0xFF) + v, 0, 255),
                                                    std::clamp(static_cast<int>(c >> 8 & 0xFF) + v, 0, 255),
                                                    std::clamp(static_cast<int>(c & 0xFF) + v, 0, 255));
                }
}

// Light sand with a coarse speckle, and stones darker and lighter than it lying apart in it.
Scene drawSandScene()
{
    const int size = 320;
    Scene s{ImgCouleur(size, size), {}};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> noise(-25, 25);
    for (std::size_t k = 0; k < s.picture.pixelCount(); ++k) {
        const int v = noise(random);
        s.picture.data[k] = rgb(190 + v, 165 + v, 120 + v);
    }
    const std::uint32_t colours[] = {rgb(60, 58, 62), rgb(210, 208, 204), rgb(150, 90, 75), rgb(95, 112, 98)};
    for (int gy = 0; gy < 4; ++gy)
        for (int gx = 0; gx < 4; ++gx) {
            const int n = gy * 4 + gx;
            s.discs.push_back({40 + gx * 78, 40 + gy * 78, 14 + (n * 5) % 13, colours[(n + gy) % 4]});
        }
    paintLitStones(s, random, noise, 4, 20);
    return s;
}

// Packed pale grains of nearly one colour in a grid of 40-pixel cells, parted by 3-pixel dark gaps;
// with `touchingRow`, the grains of one row touch without a gap, so their colour runs from edge
// to edge as a matrix's would.
ImgCouleur drawPackedGrains(bool touchingRow = false, int width = 320)
{
    const int height = 320, cell = 40, gap = 3;
    ImgCouleur picture(width, height);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-10, 10);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool inGap = (x % cell < gap && !(touchingRow && y / cell == 3)) || y % cell < gap;
            const int v = noise(random) + (x / cell + y / cell) % 3 * 6;
            picture.data[y * width + x] = inGap ? rgb(35 + v / 2, 30 + v / 2, 28) : rgb(200 + v, 192 + v, 180 + v);
        }
    return picture;
}

// The picture with its left part in a shadow that lets a share of the light through, its edge
// softened over a few pixels.
ImgCouleur halfInShadow(const ImgCouleur& picture, double share, int edge)
{
    ImgCouleur out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double t = std::clamp((x - edge + 3) / 6.0, 0.0, 1.0);
            const double light = share + (1 - share) * t;
            const std::uint32_t c = picture.data[y * picture.width + x];
            out.data[y * picture.width + x] = rgb(static_cast<int>((c >> 16 & 0xFF) * light), static_cast<int>((c >> 8 & 0xFF) * light),
                                                  static_cast<int>((c & 0xFF) * light));
        }
    return out;
}

// Packed grains, the left half in a deep shadow: each grain is found whole on both sides, but
// along the shadow's edge (the light is read over a few grain widths) and the picture's.
TEST(PhotoDetector, FindsGrainsInShadowAsInTheLight)
{
    const ImgCouleur picture = halfInShadow(drawPackedGrains(false, 960), 0.2, 481);
    const GreyImage mask = analysis::chain::photoGrainMask(picture, {});
    std::vector<Disc> centres;
    for (int gy = 1; gy < 7; ++gy)
        for (int gx = 1; gx < 23; ++gx)
            if (gx < 8 || gx > 15)
                centres.push_back({21 + gx * 40, 21 + gy * 40, 0, 0});
    const std::vector<int> regions = regionOfEachDisc(mask, centres);
    const std::set<int> distinct(regions.begin(), regions.end());
    EXPECT_EQ(distinct.count(-1), 0u);
    EXPECT_EQ(distinct.size(), centres.size());
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    for (std::size_t k = 0; k < centres.size(); ++k) {
        if (regions[k] < 0)
            continue;
        EXPECT_GE(found.components[static_cast<std::size_t>(regions[k])].area, 900u) << k; // a grain is 37 x 37
    }
}

// Dense stones on sand, moved below so that the matrix test can use them.
Scene drawDenseStonesOnSand();

// The picture under light that falls off to a share of itself across it, and tinted warm.
ImgCouleur unevenlyLit(const ImgCouleur& picture, double darkestShare)
{
    ImgCouleur out(picture.width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const double light = darkestShare + (1 - darkestShare) * x / (picture.width - 1);
            const std::uint32_t c = picture.data[y * picture.width + x];
            out.data[y * picture.width + x] = rgb(std::min(255, static_cast<int>((c >> 16 & 0xFF) * light * 1.1)),
                                                  static_cast<int>((c >> 8 & 0xFF) * light),
                                                  static_cast<int>((c & 0xFF) * light * 0.8));
        }
    return out;
}

// What the ground is: a matrix (sand) or the dark gaps, whatever the light, a colour cast, or
// which covers more (the detector keeps the matrix as a step on a matrix).
TEST(PhotoDetector, TellsAMatrixFromGaps)
{
    struct Case {
        const char* what;
        ImgCouleur picture;
        bool matrix;
    };
    const Case cases[] = {
        {"stones in sand", drawSandScene().picture, true},
        {"stones in sand, lit unevenly", unevenlyLit(drawSandScene().picture, 0.5), true},
        {"stones covering more than the sand", drawDenseStonesOnSand().picture, true},
        {"packed grains of one colour", drawPackedGrains(), false},
        {"packed grains, a row of them touching", drawPackedGrains(true), false},
        {"packed grains lit unevenly", unevenlyLit(drawPackedGrains(true), 0.45), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<analysis::chain::StageStep> steps;
        analysis::chain::photoGrainMask(c.picture, {}, &steps);
        const bool matrix = std::any_of(steps.begin(), steps.end(), [](const auto& s) { return s.name == "matrix"; });
        EXPECT_EQ(matrix, c.matrix);
    }
}

// Stones darker than the sand are stones, not gaps; the sand is no grain; each stone whole.
TEST(PhotoDetector, FindsDarkAndLightStonesInSand)
{
    const Scene scene = drawSandScene();
    const GreyImage mask = analysis::chain::photoGrainMask(scene.picture, {});
    const std::vector<int> regions = regionOfEachDisc(mask, scene.discs);
    const std::set<int> distinct(regions.begin(), regions.end());
    EXPECT_EQ(distinct.count(-1), 0u);
    EXPECT_EQ(distinct.size(), scene.discs.size());
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    for (std::size_t k = 0; k < scene.discs.size(); ++k) {
        if (regions[k] < 0)
            continue;
        SCOPED_TRACE(k);
        const double disc = 3.14159 * scene.discs[k].r * scene.discs[k].r;
        const double area = static_cast<double>(found.components[static_cast<std::size_t>(regions[k])].area);
        EXPECT_GE(area, 0.7 * disc);
        EXPECT_LE(area, 1.3 * disc);
    }
    int large = 0;
    for (const morpho::MaskComponent& c : found.components)
        large += c.area >= 150;
    EXPECT_EQ(large, static_cast<int>(scene.discs.size()));
}

// Grey stones covering more of the picture than the smooth brown sand around them, as a gravel
// bar seen from above: a row of touching stones runs from edge to edge, the others lie apart.
Scene drawDenseStonesOnSand()
{
    const int size = 304, cell = 38;
    Scene s{ImgCouleur(size, size), {}};
    std::mt19937 random(13);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (std::size_t k = 0; k < s.picture.pixelCount(); ++k) {
        const int v = noise(random);
        s.picture.data[k] = rgb(165 + v, 145 + v, 128 + v);
    }
    for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
            s.discs.push_back({cell / 2 + gx * cell, cell / 2 + gy * cell, gy == 4 ? 20 : 17, rgb(135, 138, 146)});
    paintLitStones(s, random, noise, 1, 12);
    return s;
}

// The stones are found, each apart from the rest, and the sand, though rarer than the stones'
// grey, is no grain.
TEST(PhotoDetector, FindsStonesThatCoverMoreThanTheSand)
{
    const Scene scene = drawDenseStonesOnSand();
    const GreyImage mask = analysis::chain::photoGrainMask(scene.picture, {});
    const std::vector<int> regions = regionOfEachDisc(mask, scene.discs);
    std::set<int> apart;
    for (std::size_t k = 0; k < scene.discs.size(); ++k) {
        EXPECT_GE(regions[k], 0) << k;
        if (scene.discs[k].r == 17)
            apart.insert(regions[k]);
    }
    EXPECT_EQ(apart.size(), 56u);
    std::size_t sandInGrains = 0, sand = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const bool inStone = std::any_of(scene.discs.begin(), scene.discs.end(), [&](const Disc& d) {
                return (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= (d.r + 2) * (d.r + 2);
            });
            if (inStone)
                continue;
            ++sand;
            sandInGrains += mask.data[y * mask.width + x] != 0;
        }
    EXPECT_LT(static_cast<double>(sandInGrains), 0.05 * static_cast<double>(sand));
}

// Two working regions side by side brought back by whole and fractional factors (and a full size
// a little past the working picture's cover): one 4-connected region each, 4-apart, border clear.
TEST(PhotoDetector, FullResolutionMaskKeepsOneRegionPerLabelAtAnyFactor)
{
    analysis::chain::PhotoRegions r;
    r.width = 10;
    r.height = 8;
    r.labels.assign(12 * 10, 0);
    for (int y = 0; y < 7; ++y) // the last working row stays 0
        for (int x = 0; x < 10; ++x)
            r.labels[static_cast<std::size_t>((y + 1) * 12 + x + 1)] = x < 5 ? 1 : 2;
    for (const double factor : {1.0, 1.37, 2.0, 2.5, 3.8}) {
        SCOPED_TRACE(factor);
        const int w = static_cast<int>(10 * factor) + 1, h = static_cast<int>(8 * factor) + 1;
        const GreyImage mask = analysis::chain::fullResolutionMask(r, factor, w, h);
        ASSERT_EQ(mask.width, w);
        const morpho::MaskComponents parts = morpho::findMaskComponents(mask);
        ASSERT_EQ(parts.components.size(), 2u);
        for (const morpho::MaskComponent& c : parts.components) {
            EXPECT_GE(c.left, 1u);
            EXPECT_GE(c.top, 1u);
            EXPECT_LE(c.right, static_cast<std::uint32_t>(w - 1));
            // each keeps its working half, less the line between them
            EXPECT_GE(static_cast<double>(c.right - c.left), 5 * factor - 4);
        }
        // nothing below the working rows that hold the regions
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(mask.data[static_cast<std::size_t>(static_cast<int>(7.5 * factor) * w + x)], 0) << x;
    }
}

// Packed pale stones on dark gaps, lit from the upper left so that each darkens by half towards
// its lower right, and pitted: a dozen dark spots a few pixels wide on each.
Scene drawShadedPackedStones()
{
    const int size = 360;
    Scene s{ImgCouleur(size, size), {}};
    std::mt19937 random(17);
    std::uniform_int_distribution<int> noise(-40, 40);
    for (std::size_t k = 0; k < s.picture.pixelCount(); ++k) {
        const int v = 30 + noise(random) / 8;
        s.picture.data[k] = rgb(v, v, v + 3);
    }
    for (int gy = 0; gy < 6; ++gy)
        for (int gx = 0; gx < 6; ++gx)
            s.discs.push_back({32 + gx * 59 + (gy % 2) * 12, 32 + gy * 59, 26 + (gx + gy) % 3, rgb(215, 208, 196)});
    paintLitStones(s, random, noise, 4, 110);
    std::uniform_int_distribution<int> offset(-22, 22), radius(1, 3);
    for (const Disc& d : s.discs)
        for (int pit = 0; pit < 12; ++pit) {
            const int px = d.cx + offset(random), py = d.cy + offset(random), r = radius(random);
            for (int y = py - r; y <= py + r; ++y)
                for (int x = px - r; x <= px + r; ++x)
                    if (x >= 0 && y >= 0 && x < size && y < size && (x - px) * (x - px) + (y - py) * (y - py) <= r * r &&
                        (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) < d.r * d.r) {
                        std::uint32_t& c = s.picture.data[y * size + x];
                        c = rgb(static_cast<int>(c >> 16 & 0xFF) * 2 / 3, static_cast<int>(c >> 8 & 0xFF) * 2 / 3,
                                static_cast<int>(c & 0xFF) * 2 / 3);
                    }
        }
    return s;
}

// The picture through a camera's tone curve: each channel v to 255 (v / 255)^gamma.
ImgCouleur underToneCurve(const ImgCouleur& picture, double gamma)
{
    ImgCouleur out(picture.width, picture.height);
    auto curve = [&](std::uint32_t v) { return static_cast<int>(std::lround(255 * std::pow(v / 255.0, gamma))); };
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const std::uint32_t c = picture.data[k];
        out.data[k] = rgb(curve(c >> 16 & 0xFF), curve(c >> 8 & 0xFF), curve(c & 0xFF));
    }
    return out;
}

// Whether a camera renders mid-tones lighter or darker, no pit or shaded side becomes a gap: each
// stone stays one region, most of its disc (with the plain top-hat's gaps, the darker rendering
// cut the stones into ten pieces more).
TEST(PhotoDetector, FindsPittedStonesWholeUnderMildToneCurves)
{
    const Scene scene = drawShadedPackedStones();
    for (const double gamma : {0.8, 1.0, 1.25}) {
        SCOPED_TRACE(gamma);
        const GreyImage mask = analysis::chain::photoGrainMask(underToneCurve(scene.picture, gamma), {});
        const std::vector<int> regions = regionOfEachDisc(mask, scene.discs);
        const std::set<int> distinct(regions.begin(), regions.end());
        EXPECT_EQ(distinct.count(-1), 0u);
        EXPECT_EQ(distinct.size(), scene.discs.size());
        const morpho::MaskComponents found = morpho::findMaskComponents(mask);
        int pieces = 0;
        for (const morpho::MaskComponent& c : found.components)
            pieces += c.area >= 100;
        EXPECT_EQ(pieces, static_cast<int>(scene.discs.size())) << "no stone in pieces";
        for (std::size_t k = 0; k < regions.size(); ++k)
            if (regions[k] >= 0) {
                EXPECT_GE(found.components[static_cast<std::size_t>(regions[k])].area, 0.6 * 3.14159 * 26 * 26) << k;
            }
    }
}

} // namespace

namespace {

// A crop of the packed gravel photograph: a small stone pressed against the larger one below it,
// parted from it by their edge and no gap. The distance to the gaps has one centre for both, the
// flooding cost a basin for each. The width is the whole photograph's estimate (the crop alone
// holds too few stones for a granulometry); the areas are the reference segmentation's.
TEST(PhotoDetector, PartsASmallStonePressedAgainstALargerOne)
{
    ImgCouleur picture;
    std::string error;
    ASSERT_TRUE(decodePicture(GRANIVA_SOURCE_DIR "/tests/analysis/data/barton_creek_crop.jpg", picture, &error)) << error;
    const GreyImage mask = analysis::chain::photoGrainMask(picture, {103, 103});
    const struct {
        int x, y;
        double area;
    } small{191, 178, 1868}, large{230, 310, 35044};
    const std::vector<int> regions = regionOfEachDisc(mask, {{small.x, small.y, 0, 0}, {large.x, large.y, 0, 0}});
    ASSERT_GE(regions[0], 0);
    ASSERT_GE(regions[1], 0);
    EXPECT_NE(regions[0], regions[1]);
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    const double smallArea = static_cast<double>(found.components[static_cast<std::size_t>(regions[0])].area);
    EXPECT_GT(smallArea, 0.6 * small.area);
    EXPECT_LT(smallArea, 1.4 * small.area);
    EXPECT_GT(static_cast<double>(found.components[static_cast<std::size_t>(regions[1])].area), 0.8 * large.area);
}

} // namespace

namespace {

// Pale stones in a grid on dark textured ground, and in the ground small patches of a given
// tone, a seventh of a stone wide.
struct PatchScene {
    Scene scene;
    std::vector<Disc> patches;
};

PatchScene drawStonesAndPatches(int patchTone)
{
    const int size = 360;
    PatchScene c{{ImgCouleur(size, size), {}}, {}};
    Scene& s = c.scene;
    std::mt19937 random(23);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (std::size_t k = 0; k < s.picture.pixelCount(); ++k) {
        const int v = 40 + noise(random);
        s.picture.data[k] = rgb(v, v, v + 4);
    }
    for (int gy = 0; gy < 3; ++gy)
        for (int gx = 0; gx < 3; ++gx)
            s.discs.push_back({60 + gx * 120, 60 + gy * 120, 42, rgb(205, 198, 185)});
    paintLitStones(s, random, noise, 3, 0);
    for (int gy = 0; gy < 2; ++gy)
        for (int gx = 0; gx < 2; ++gx)
            c.patches.push_back({120 + gx * 120, 120 + gy * 120, 6, rgb(patchTone, patchTone, patchTone)});
    for (const Disc& d : c.patches)
        for (int y = d.cy - d.r; y <= d.cy + d.r; ++y)
            for (int x = d.cx - d.r; x <= d.cx + d.r; ++x)
                if ((x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r)
                    s.picture.data[y * size + x] = d.colour;
    return c;
}

// Between packed stones, a long thin crack enclosed in a grain is part of it; a pocket of gap as
// wide as a gap, enclosed by grains, stays gap; as does a crack that runs out into the gaps.
// Only enclosed spots below a fixed area were grain before, so the crack parted its stone in two.
TEST(PhotoDetector, GrainsTakeInEnclosedCracksButNotEnclosedGaps)
{
    const int size = 200;
    const double width = 100;
    GreyImage gaps(size, size, 255);
    auto set = [&](int x0, int y0, int x1, int y1, unsigned char v) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                gaps.data[static_cast<std::size_t>(y * size + x)] = v;
    };
    set(10, 10, 190, 190, 0);       // one grain
    set(30, 50, 170, 53, 255);      // an enclosed crack, 3 wide and 140 long
    set(80, 120, 110, 150, 255);    // an enclosed pocket, 30 wide
    set(150, 100, 190, 103, 255);   // a crack open to the gaps
    for (const bool onMatrix : {false, true}) {
        SCOPED_TRACE(onMatrix);
        const GreyImage grains = analysis::chain::photoGrains(gaps, width, onMatrix);
        auto grain = [&](int x, int y) { return grains.data[static_cast<std::size_t>(y * size + x)] != 0; };
        EXPECT_EQ(grain(100, 51), !onMatrix); // on a matrix, a thin line of it parts two stones
        EXPECT_FALSE(grain(95, 135));
        EXPECT_FALSE(grain(185, 101));
        EXPECT_TRUE(grain(100, 90));
        EXPECT_FALSE(grain(5, 5));
    }
}

// A small patch in a gap, far darker than the stones, is shadow; one of the same size that
// keeps a stone's light in the shade is a small stone.
TEST(PhotoDetector, DropsPatchesOfShadowButNotASmallStoneInTheShade)
{
    const struct {
        int tone;
        bool kept;
    } cases[] = {{75, false}, {90, false}, {140, true}, {170, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tone);
        const PatchScene scene = drawStonesAndPatches(c.tone);
        const GreyImage mask = analysis::chain::photoGrainMask(scene.scene.picture, {});
        for (const int region : regionOfEachDisc(mask, scene.patches))
            EXPECT_EQ(region >= 0, c.kept);
        for (const int region : regionOfEachDisc(mask, scene.scene.discs))
            EXPECT_GE(region, 0);
    }
}

} // namespace
