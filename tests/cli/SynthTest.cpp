// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic pictures: the sample project's picture does not move, the grouped layout draws
// the share of touching grains it is asked for, and the truth per grain is what a measurement of
// the picture finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Synth.h"
#include "image/ImgCouleur.h"
#include "morpho/MaskComponents.h"

namespace {

// Grain pixels are drawn at grey 123 and above, the ground at 90 and below.
GreyImage grainMask(const ImgCouleur& picture)
{
    GreyImage mask(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const std::uint32_t p = picture.data[k];
        mask.data[k] = ((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3 > 106 ? 255 : 0;
    }
    return mask;
}

double touchingShare(const synth::Result& r)
{
    double touching = 0;
    for (const synth::Grain& g : r.grains)
        touching += g.touching;
    return touching / static_cast<double>(r.grains.size());
}

} // namespace

TEST(Synth, SampleProjectPictureUnchanged)
{
    // VX_project/synth-avant.ppm and .csv were drawn by `graniva-cli synth --size 384x384
    // --grains 45 --seed 11` before the grouped layout and the shape options existed.
    synth::Options o;
    o.width = 384;
    o.height = 384;
    o.grains = 45;
    o.seed = 11;
    const synth::Result r = synth::make(o);
    ImgCouleur sample;
    ASSERT_TRUE(sample.loadPPM(GRANIVA_SOURCE_DIR "/VX_project/synth-avant.ppm"));
    ASSERT_EQ(sample.pixelCount(), r.picture.pixelCount());
    EXPECT_TRUE(std::equal(sample.data, sample.data + sample.pixelCount(), r.picture.data));
    std::FILE* f = std::fopen(GRANIVA_SOURCE_DIR "/VX_project/synth-avant.csv", "rb");
    ASSERT_NE(f, nullptr);
    std::string csv;
    for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f))
        csv += static_cast<char>(c);
    std::fclose(f);
    EXPECT_EQ(synth::truthCsv(r.grains), csv);
}

TEST(Synth, GroupedLayoutDrawsTheShareOfTouchingGrainsAskedFor)
{
    for (const double share : {0.0, 1.0 / 3.0, 0.6}) {
        synth::Options o;
        o.width = 900;
        o.height = 700;
        o.grains = 180;
        o.touching = share;
        const synth::Result r = synth::make(o);
        EXPECT_GE(r.grains.size(), 170u) << share; // a few may find no room
        EXPECT_NEAR(touchingShare(r), share, 0.06) << share;
        if (share == 0.0)
            EXPECT_EQ(r.groups, static_cast<int>(r.grains.size()));
        else
            EXPECT_LT(r.groups, static_cast<int>(r.grains.size()));
    }
}

TEST(Synth, TruthIsWhatTheGrainPixelsMeasure)
{
    // Lone grains only, so that each region of the picture is one grain: same pixel count, and
    // the b-axis measured from the region's second moments, each pixel a unit square.
    synth::Options o;
    o.width = 700;
    o.height = 500;
    o.grains = 70;
    o.touching = 0.0;
    o.minAspect = 0.4;
    const synth::Result r = synth::make(o);
    const GreyImage mask = grainMask(r.picture);
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    ASSERT_EQ(found.components.size(), r.grains.size());
    for (std::size_t k = 0; k < found.components.size(); ++k) {
        const morpho::MaskComponent& c = found.components[k];
        double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        for (std::uint32_t i = 0; i < c.runCount; ++i) {
            const morpho::MaskRun& run = found.runs[c.firstRun + i];
            for (double x = run.begin; x < run.end; ++x) {
                n += 1, sx += x, sy += run.y, sxx += x * x, syy += run.y * static_cast<double>(run.y), sxy += x * run.y;
            }
        }
        const double cx = sx / n, cy = sy / n;
        const synth::Grain* g = nullptr;
        for (const synth::Grain& t : r.grains)
            if (std::hypot(t.cx - cx, t.cy - cy) < 1e-6)
                g = &t;
        ASSERT_NE(g, nullptr) << "no grain centred at " << cx << ", " << cy;
        EXPECT_EQ(g->pixels, static_cast<long>(n));
        const double a = sxx / n - cx * cx + 1.0 / 12, b = syy / n - cy * cy + 1.0 / 12, m = sxy / n - cx * cy;
        const double minor = 4 * std::sqrt((a + b) / 2 - std::sqrt((a - b) * (a - b) / 4 + m * m));
        EXPECT_NEAR(g->minorAxis, minor, 1e-6 * minor) << g->id;
        EXPECT_GE(g->majorAxis, g->minorAxis);
    }
}

TEST(Synth, EllipsesHaveTheAspectAskedFor)
{
    // True ellipses of aspect 0.5: the moments give axes in that ratio and an area of
    // pi / 4 times their product, once the grain is large enough for its pixels not to matter.
    synth::Options o;
    o.width = 800;
    o.height = 600;
    o.grains = 40;
    o.touching = 0.0;
    o.outline = synth::Outline::Ellipse;
    o.minAspect = o.maxAspect = 0.5;
    o.minRadius = 12;
    const synth::Result r = synth::make(o);
    ASSERT_GE(r.grains.size(), 30u);
    for (const synth::Grain& g : r.grains) {
        EXPECT_NEAR(g.minorAxis / g.majorAxis, 0.5, 0.05) << g.id;
        EXPECT_NEAR(static_cast<double>(g.pixels), 3.14159265 / 4 * g.majorAxis * g.minorAxis, 0.04 * g.pixels) << g.id;
    }
}

TEST(Synth, GrainTruthTableHasOneLinePerGrain)
{
    synth::Options o;
    o.width = 300;
    o.height = 200;
    o.grains = 15;
    o.touching = 0.4;
    const synth::Result r = synth::make(o);
    const std::string csv = synth::grainTruthCsv(r.grains);
    ASSERT_EQ(csv.rfind("id,centre_x,centre_y,area_px,major_axis_px,minor_axis_px,touching\n", 0), 0u);
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), r.grains.size() + 1);
    char line[160];
    std::snprintf(line, sizeof line, "\n%d,%.3f,%.3f,%ld,%.3f,%.3f,%d\n", r.grains[0].id, r.grains[0].cx, r.grains[0].cy,
                  r.grains[0].pixels, r.grains[0].majorAxis, r.grains[0].minorAxis, r.grains[0].touching ? 1 : 0);
    EXPECT_NE(csv.find(line), std::string::npos);
}
