// SPDX-License-Identifier: GPL-3.0-or-later
// The photo-like scene: repeatable for a seed, its truth is what the pixels each stone owns
// measure (one piece per stone), and it has what makes a photograph hard: stones lighter and
// darker than the sand, colour, shadows in the gaps, textured sand, uneven light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "cli/Synth.h"
#include "image/ImgCouleur.h"

namespace {

synth::Options photoOptions(unsigned seed = 3)
{
    synth::Options o;
    o.scene = synth::Scene::Photo;
    o.width = 640;
    o.height = 480;
    o.grains = 90;
    o.seed = seed;
    return o;
}

double greyOf(std::uint32_t p)
{
    return ((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3.0;
}

// What the label picture says of one grain: its pixel sums, whether it has a 4-neighbour of
// another grain, and how many 4-connected pieces it is made of.
struct Measured {
    long n = 0;
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    bool touching = false;
    int pieces = 0;
};

std::vector<Measured> measureLabels(const std::vector<int>& labels, int w, int h, int ids)
{
    std::vector<Measured> m(static_cast<std::size_t>(ids) + 1);
    std::vector<int> parent(labels.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int a) {
        while (parent[static_cast<std::size_t>(a)] != a)
            a = parent[static_cast<std::size_t>(a)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(a)])];
        return a;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int k = y * w + x, id = labels[static_cast<std::size_t>(k)];
            if (!id)
                continue;
            Measured& g = m[static_cast<std::size_t>(id)];
            ++g.n;
            g.sx += x, g.sy += y, g.sxx += 1.0 * x * x, g.syy += 1.0 * y * y, g.sxy += 1.0 * x * y;
            for (const int other : {x + 1 < w ? k + 1 : -1, y + 1 < h ? k + w : -1, x > 0 ? k - 1 : -1, y > 0 ? k - w : -1}) {
                if (other < 0 || !labels[static_cast<std::size_t>(other)])
                    continue;
                if (labels[static_cast<std::size_t>(other)] != id)
                    g.touching = true;
                else
                    parent[static_cast<std::size_t>(find(k))] = find(other);
            }
        }
    for (std::size_t k = 0; k < labels.size(); ++k)
        if (labels[k] && find(static_cast<int>(k)) == static_cast<int>(k))
            ++m[static_cast<std::size_t>(labels[k])].pieces;
    return m;
}

} // namespace

TEST(SynthPhoto, SameSeedSameSceneOtherSeedAnother)
{
    const synth::Result a = synth::make(photoOptions(7)), b = synth::make(photoOptions(7)), c = synth::make(photoOptions(8));
    ASSERT_EQ(a.picture.pixelCount(), 640u * 480u);
    EXPECT_TRUE(std::equal(a.picture.data, a.picture.data + a.picture.pixelCount(), b.picture.data));
    EXPECT_EQ(a.labels, b.labels);
    EXPECT_EQ(synth::grainTruthCsv(a.grains), synth::grainTruthCsv(b.grains));
    EXPECT_FALSE(std::equal(a.picture.data, a.picture.data + a.picture.pixelCount(), c.picture.data));
    EXPECT_NE(synth::grainTruthCsv(a.grains), synth::grainTruthCsv(c.grains));
}

// Each truth row against the pixels its grain owns in the labels: same area, centre and axes
// (each pixel a unit square), one 4-connected piece, touching exactly when a 4-neighbour belongs
// to another grain; and every label that is drawn has its row. The bright scene's labels too.
TEST(SynthPhoto, TruthIsWhatEachGrainsPixelsMeasure)
{
    struct Case {
        const char* name;
        synth::Scene scene;
        unsigned grains;
        double touching;
        synth::Outline outline;
    };
    for (const Case& t : {Case{"scattered", synth::Scene::Photo, 90, 0.0, synth::Outline::Wobbly},
                          Case{"packed", synth::Scene::Photo, 400, 0.9, synth::Outline::Wobbly},
                          Case{"ellipses", synth::Scene::Photo, 120, 0.5, synth::Outline::Ellipse},
                          Case{"bright", synth::Scene::Bright, 90, 0.4, synth::Outline::Wobbly}}) {
        synth::Options o = photoOptions();
        o.scene = t.scene;
        o.grains = t.grains;
        o.touching = t.touching;
        o.outline = t.outline;
        const synth::Result r = synth::make(o);
        ASSERT_EQ(r.labels.size(), r.picture.pixelCount()) << t.name;
        const int ids = *std::max_element(r.labels.begin(), r.labels.end());
        ASSERT_EQ(static_cast<std::size_t>(ids), r.grains.size()) << t.name << ": a row per id drawn";
        EXPECT_GE(r.grains.size(), t.grains * 8 / 10) << t.name << ": most grains find room";
        const std::vector<Measured> m = measureLabels(r.labels, r.picture.width, r.picture.height, ids);
        int touching = 0;
        for (const synth::Grain& g : r.grains) {
            const Measured& p = m[static_cast<std::size_t>(g.id)];
            ASSERT_EQ(g.pixels, p.n) << t.name << " grain " << g.id;
            const double cx = p.sx / p.n, cy = p.sy / p.n;
            EXPECT_NEAR(g.cx, cx, 1e-9) << t.name << " grain " << g.id;
            EXPECT_NEAR(g.cy, cy, 1e-9) << t.name << " grain " << g.id;
            const double a = p.sxx / p.n - cx * cx + 1.0 / 12, b = p.syy / p.n - cy * cy + 1.0 / 12, c = p.sxy / p.n - cx * cy;
            const double spread = std::sqrt((a - b) * (a - b) / 4 + c * c);
            EXPECT_NEAR(g.minorAxis, 4 * std::sqrt((a + b) / 2 - spread), 1e-6 * g.majorAxis) << t.name << " grain " << g.id;
            EXPECT_NEAR(g.majorAxis, 4 * std::sqrt((a + b) / 2 + spread), 1e-6 * g.majorAxis) << t.name << " grain " << g.id;
            EXPECT_EQ(g.touching, p.touching) << t.name << " grain " << g.id;
            if (t.scene == synth::Scene::Photo) {
                EXPECT_EQ(p.pieces, 1) << t.name << " grain " << g.id;
            }
            touching += g.touching;
        }
        if (t.touching == 0.0) {
            EXPECT_EQ(touching, 0) << t.name;
        } else {
            EXPECT_GT(touching, static_cast<int>(r.grains.size()) / 4) << t.name;
        }
    }
}

TEST(SynthPhoto, LabelPictureHoldsTheIds)
{
    const synth::Result r = synth::make(photoOptions());
    const ImgCouleur labels = synth::labelPicture(r);
    ASSERT_EQ(labels.pixelCount(), r.labels.size());
    for (std::size_t k = 0; k < r.labels.size(); ++k)
        ASSERT_EQ(labels.data[k], static_cast<std::uint32_t>(r.labels[k])) << k;
}

// The sand and the stones as a photograph of sediment shows them, judged on the picture and the
// labels: what makes detection hard must be there.
TEST(SynthPhoto, LooksLikeAPhotographOfSediment)
{
    synth::Options o = photoOptions();
    o.grains = 160;
    o.touching = 0.4;
    o.minRadius = 5;
    const synth::Result r = synth::make(o);
    const int w = r.picture.width, h = r.picture.height;
    const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x); };
    // The sand by its distance to the nearest stone pixel (a square neighbourhood).
    const auto stoneWithin = [&](int x, int y, int reach) {
        for (int v = std::max(0, y - reach); v <= std::min(h - 1, y + reach); ++v)
            for (int u = std::max(0, x - reach); u <= std::min(w - 1, x + reach); ++u)
                if (r.labels[at(u, v)])
                    return true;
        return false;
    };
    std::vector<double> openSand;
    double nearSum = 0, nearCount = 0;
    for (int y = 0; y < h; y += 2)
        for (int x = 0; x < w; x += 2) {
            if (r.labels[at(x, y)])
                continue;
            const double g = greyOf(r.picture.data[at(x, y)]);
            if (x > 0 && y > 0 && r.labels[at(x - 1, y - 1)])
                nearSum += g, ++nearCount; // just down and right of a stone: in its shadow
            else if (!stoneWithin(x, y, 10))
                openSand.push_back(g);
        }
    ASSERT_GT(openSand.size(), 1000u);
    ASSERT_GT(nearCount, 100);
    std::vector<double> sorted = openSand;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
    const double sandMedian = sorted[sorted.size() / 2];
    EXPECT_LT(nearSum / nearCount, 0.75 * sandMedian) << "shadows next to the stones";

    double mean = 0, var = 0;
    for (const double g : openSand)
        mean += g / static_cast<double>(openSand.size());
    for (const double g : openSand)
        var += (g - mean) * (g - mean) / static_cast<double>(openSand.size());
    EXPECT_GT(std::sqrt(var), 6.0) << "textured sand";

    // Stones lighter and darker than the sand, and coloured ones.
    std::vector<double> sum(r.grains.size() + 1, 0), spread(r.grains.size() + 1, 0);
    for (std::size_t k = 0; k < r.labels.size(); ++k)
        if (const int id = r.labels[k]) {
            const std::uint32_t p = r.picture.data[k];
            const int red = p >> 16 & 0xFF, green = p >> 8 & 0xFF, blue = p & 0xFF;
            sum[static_cast<std::size_t>(id)] += greyOf(p);
            spread[static_cast<std::size_t>(id)] += std::max({red, green, blue}) - std::min({red, green, blue});
        }
    int lighter = 0, darker = 0, coloured = 0;
    for (const synth::Grain& g : r.grains) {
        const double n = static_cast<double>(g.pixels);
        lighter += sum[static_cast<std::size_t>(g.id)] / n > sandMedian + 15;
        darker += sum[static_cast<std::size_t>(g.id)] / n < sandMedian - 15;
        coloured += spread[static_cast<std::size_t>(g.id)] / n > 30;
    }
    const int n = static_cast<int>(r.grains.size());
    EXPECT_GT(lighter, n / 6);
    EXPECT_GT(darker, n / 6);
    EXPECT_GT(coloured, n / 10);

    // Uneven light: the open sand of the brightest and the darkest corner differ.
    const auto cornerMean = [&](int cx, int cy) {
        double s = 0, c = 0;
        for (int y = cy; y < cy + 60; ++y)
            for (int x = cx; x < cx + 60; ++x)
                if (!stoneWithin(x, y, 12))
                    s += greyOf(r.picture.data[at(x, y)]), ++c;
        return s / c;
    };
    const double centre = cornerMean(w / 2 - 30, h / 2 - 30);
    for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{w - 60, 0}, std::pair{0, h - 60}, std::pair{w - 60, h - 60}})
        EXPECT_LT(cornerMean(cx, cy), centre) << "corner " << cx << "," << cy << " darker than the middle";
}
