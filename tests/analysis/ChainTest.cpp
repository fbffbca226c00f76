// SPDX-License-Identifier: GPL-3.0-or-later
// The detection chain: what it recovers from pictures with a known answer, and where the two
// workers' parameter tables make them differ.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TempDir.h"

#include "cli/Synth.h"
#include "analysis/chain/DetectionChain.h"

namespace {

// A flat picture of one grey level.
ImgCouleur flat(unsigned w, unsigned h, int level)
{
    ImgCouleur p(w, h);
    const std::uint32_t v = static_cast<std::uint32_t>(level);
    std::fill_n(p.data, p.pixelCount(), v << 16 | v << 8 | v);
    return p;
}

void put(ImgCouleur& p, int x, int y, int level)
{
    const std::uint32_t v = static_cast<std::uint32_t>(level);
    p.data[static_cast<std::size_t>(y) * p.width + x] = v << 16 | v << 8 | v;
}

void fillRect(ImgCouleur& p, int x0, int y0, int w, int h, int level)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            put(p, x, y, level);
}

unsigned char at(const GreyImage& g, int x, int y)
{
    return g.data[static_cast<std::size_t>(y) * g.width + x];
}

TEST(Chain, IsolatedSynthGrainsAreFoundOneRegionEach)
{
    for (unsigned seed : {1u, 7u, 42u}) {
        synth::Options o;
        o.width = 300;
        o.height = 240;
        o.grains = 40;
        o.seed = seed;
        o.touchingShare = 0.0;
        const synth::Result truth = synth::make(o);
        ASSERT_GT(truth.grains.size(), 20u);
        for (int worker : {1, 2}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " worker " + std::to_string(worker));
            const analysis::chain::ChainResult r = analysis::chain::run(truth.picture, analysis::chain::workerParams(worker));
            ASSERT_TRUE(r.ok);
            EXPECT_EQ(r.stat.getNbRegion(), static_cast<int>(truth.grains.size()));
            // Each grain's centre lies in a region of its own colour.
            std::set<std::uint32_t> colours;
            for (const synth::Grain& g : truth.grains) {
                const std::uint32_t c =
                    r.regions.data[static_cast<std::size_t>(g.cy + 0.5) * r.regions.width + static_cast<std::size_t>(g.cx + 0.5)];
                EXPECT_NE(c, kBackgroundGrey) << "grain " << g.id;
                colours.insert(c);
            }
            EXPECT_EQ(colours.size(), truth.grains.size());
        }
    }
}

TEST(Chain, TouchingGrainsMergeButTheCountStaysNearTheTruth)
{
    // Touching grains become one region, so the count lies between the number of groups of
    // touching grains and the number of grains; we accept 10 % of slack below the groups.
    synth::Options o;
    o.width = 400;
    o.height = 300;
    o.grains = 60;
    o.seed = 5;
    o.touchingShare = 0.3;
    const synth::Result truth = synth::make(o);
    ASSERT_LT(truth.groups, static_cast<int>(truth.grains.size())) << "the fixture must have touching grains";
    for (int worker : {1, 2}) {
        const analysis::chain::ChainResult r = analysis::chain::run(truth.picture, analysis::chain::workerParams(worker));
        EXPECT_GE(r.stat.getNbRegion(), truth.groups * 9 / 10) << "worker " << worker;
        EXPECT_LE(r.stat.getNbRegion(), static_cast<int>(truth.grains.size())) << "worker " << worker;
    }
}

// The fixtures below hold large areas at 0 and 255 (never single pins, whose top-hat would
// show), so the stretch is the identity and levels can be named directly.

TEST(Chain, TopHatThresholdIsStrictlyAbove)
{
    // A black field in a white picture (mode 255): a small spot in the field stays under both
    // level thresholds, so only the top-hat (spot - 0) can keep it.
    struct Case {
        int worker;
        int spot;
        bool kept;
    };
    for (const Case c : {Case{1, 50, false}, Case{1, 51, true}, Case{2, 60, false}, Case{2, 61, true}}) {
        SCOPED_TRACE("worker " + std::to_string(c.worker) + " spot " + std::to_string(c.spot));
        ImgCouleur p = flat(80, 80, 255);
        fillRect(p, 20, 20, 30, 30, 0);
        fillRect(p, 33, 33, 3, 2, c.spot);
        analysis::chain::ChainOptions keep;
        keep.keepStages = true;
        const analysis::chain::ChainResult r = analysis::chain::run(p, analysis::chain::workerParams(c.worker), keep);
        ASSERT_EQ(at(r.stages->stretched, 34, 33), c.spot) << "the stretch must be the identity here";
        ASSERT_EQ(at(r.stages->tophat, 34, 33), c.spot);
        EXPECT_EQ(at(r.stages->maskLevel, 34, 33), 0);
        EXPECT_EQ(at(r.stages->maskTopHat, 34, 33), c.kept ? 255 : 0);
        EXPECT_EQ(at(r.stages->mask, 34, 33), c.kept ? 255 : 0);
        // Worker 2 also keeps the white ground itself (255 > 250) as one region.
        EXPECT_EQ(r.stat.getNbRegion(), (c.kept ? 1 : 0) + (c.worker == 2 ? 1 : 0));
    }
}

TEST(Chain, LevelThresholdIsModeForFirstAndModeMinusFiveForSecond)
{
    // Mode 100; in a black field two 15x15 blocks, one at the threshold t and one at t + 1.
    // They are wider than the top-hat's element, so only the level threshold decides.
    struct Case {
        int worker;
        int atT;
    };
    for (const Case c : {Case{1, 100}, Case{2, 95}}) {
        SCOPED_TRACE("worker " + std::to_string(c.worker));
        ImgCouleur p = flat(120, 80, 100);
        fillRect(p, 10, 20, 50, 40, 0);
        fillRect(p, 14, 24, 15, 15, c.atT);
        fillRect(p, 34, 24, 15, 15, c.atT + 1);
        fillRect(p, 90, 30, 16, 16, 255);
        analysis::chain::ChainOptions keep;
        keep.keepStages = true;
        const analysis::chain::ChainResult r = analysis::chain::run(p, analysis::chain::workerParams(c.worker), keep);
        EXPECT_EQ(r.threshold, c.atT);
        EXPECT_EQ(at(r.stages->maskLevel, 21, 31), 0);
        EXPECT_EQ(at(r.stages->maskLevel, 41, 31), 255);
        EXPECT_EQ(at(r.stages->tophat, 41, 31), 0);
    }
}

TEST(Chain, SecondWorkersThresholdIsClampedAtZero)
{
    // Mode 2 after stretching: s - 5 would be negative; t = 0 keeps every level above 0.
    ImgCouleur p = flat(40, 40, 2);
    fillRect(p, 10, 10, 4, 4, 1);
    fillRect(p, 20, 20, 4, 4, 0);
    put(p, 0, 0, 255);
    const analysis::chain::ChainResult r = analysis::chain::run(p, analysis::chain::secondWorker());
    EXPECT_EQ(r.threshold, 0);
    const analysis::chain::ChainResult first = analysis::chain::run(p, analysis::chain::firstWorker());
    EXPECT_EQ(first.threshold, 2);
}

TEST(Chain, ThresholdsAt255KeepNothingAndPastItAreRefused)
{
    // Levels are compared as bytes; a threshold past 255 must not wrap round to a small level:
    // the chain refuses it, as every reader does.
    // A white 4x4 spot on black (mode 0, stretch the identity): the spot's top-hat is 255.
    ImgCouleur p = flat(60, 60, 0);
    fillRect(p, 20, 20, 4, 4, 255);
    struct Case {
        unsigned topHat;
        int offset; // t = 0 + offset
        int regions;
    };
    for (const Case c : {Case{0, 255, 1}, Case{254, 255, 1}, Case{255, 255, 0}, Case{255, 254, 1}}) {
        SCOPED_TRACE("top-hat " + std::to_string(c.topHat) + " offset " + std::to_string(c.offset));
        const analysis::chain::ChainParams params{2, c.topHat, c.offset, false};
        const analysis::chain::ChainResult r = analysis::chain::run(p, params);
        EXPECT_EQ(r.threshold, c.offset); // the level actually used
        EXPECT_EQ(r.stat.getNbRegion(), c.regions);
    }
    for (const Case c : {Case{256, 0, 0}, Case{300, 255, 0}, Case{0, 256, 0}, Case{0, INT_MAX, 0}}) {
        SCOPED_TRACE("top-hat " + std::to_string(c.topHat) + " offset " + std::to_string(c.offset));
        EXPECT_THROW(analysis::chain::run(p, analysis::chain::ChainParams{2, c.topHat, c.offset, false}),
                     std::invalid_argument);
    }
}

// An element the dialog cannot offer is the caller's mistake: refused with its key and range
// before the picture is read, not a 17 GB allocation reported as an unreadable picture.
TEST(Chain, RefusesParametersBeforeReadingThePicture)
{
    TempDir dir;
    const std::string picture = dir.write("spot.ppm", "P6\n2 1\n255\n" + std::string(6, '\x80'));
    analysis::chain::ChainParams huge = analysis::chain::firstWorker();
    huge.element = 65537;
    for (const std::string& path : {picture, dir / "missing.ppm"}) {
        SCOPED_TRACE(path);
        try {
            (void)analysis::chain::runFile(path, huge);
            ADD_FAILURE() << "the element was taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "element: an odd number from 1 to 255 is needed");
        }
    }
    huge.element = 255; // the dialog's largest still runs
    EXPECT_TRUE(analysis::chain::runFile(picture, huge).ok);
}

TEST(Chain, OnlyTheFirstWorkerShrinksTheLevelMask)
{
    // A 15x15 bright block in a black field: too wide for the top-hat, so its region is its
    // level mask: 15x15 for worker 2, 13x13 after worker 1's 3x3 minimum filter.
    ImgCouleur p = flat(80, 60, 100);
    fillRect(p, 10, 10, 30, 30, 0);
    fillRect(p, 17, 17, 15, 15, 120);
    const analysis::chain::ChainResult one = analysis::chain::run(p, analysis::chain::firstWorker());
    const analysis::chain::ChainResult two = analysis::chain::run(p, analysis::chain::secondWorker());
    ASSERT_EQ(one.stat.getNbRegion(), 1);
    EXPECT_EQ(one.stat.getBigger(), 13 * 13);
    // Worker 2 also keeps the ground at the mode (it is above s - 5), found first in row order.
    ASSERT_EQ(two.stat.getNbRegion(), 2);
    EXPECT_EQ(two.stat.regions[1].getNbPixel(), 15 * 15);
}

TEST(Chain, NothingDetectedGivesTheEmptyReport)
{
    const analysis::chain::ChainResult r = analysis::chain::run(flat(30, 30, 77), analysis::chain::firstWorker());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.report(), (analysis::rundir::Report{0, 0, 1, 0}));
    for (std::size_t i = 0; i < r.populationPicture.pixelCount(); ++i)
        ASSERT_EQ(r.populationPicture.data[i], 0) << "pixel " << i;
    EXPECT_EQ(r.regions.width, 30);
}

TEST(Population, BinEdges)
{
    struct Case {
        int pixels;
        int bin; // 1-based
    };
    for (const Case c : {Case{2, 1}, Case{1000, 1}, Case{1001, 2}, Case{2000, 2}, Case{14001, 15}, Case{15000, 15},
                         Case{15001, 15}, Case{400000, 15}}) {
        Stat s;
        s.addRegion(region(c.pixels));
        const analysis::chain::Population p = analysis::chain::populationOf(s);
        for (int k = 1; k <= analysis::chain::kBins; ++k)
            EXPECT_EQ(p[static_cast<std::size_t>(k - 1)], k == c.bin ? 1u : 0u) << c.pixels << " pixels, bin " << k;
    }
}

TEST(Population, BarsStandOnTheBottomRowInColumnsFifteenApart)
{
    analysis::chain::Population counts{};
    counts[0] = 1;   // bin 1: 10 pixels high in column 15
    counts[4] = 25;  // bin 5: 250 pixels in column 75
    counts[14] = 26; // bin 15: full height in column 225
    const GreyImage pic = analysis::chain::populationPictureOf(counts);
    ASSERT_EQ(pic.width, 256);
    ASSERT_EQ(pic.height, 256);
    auto columnHeight = [&](int x) {
        int lit = 0;
        for (int y = 0; y < 256; ++y)
            lit += at(pic, x, y) == 255;
        return lit;
    };
    EXPECT_EQ(columnHeight(15), 10);
    EXPECT_EQ(at(pic, 15, 255), 255);
    EXPECT_EQ(at(pic, 15, 245), 0);
    EXPECT_EQ(at(pic, 15, 246), 255);
    EXPECT_EQ(columnHeight(75), 250);
    EXPECT_EQ(columnHeight(225), 256);
    long lit = 0;
    for (std::size_t i = 0; i < pic.pixelCount(); ++i)
        lit += pic.data[i] == 255;
    EXPECT_EQ(lit, 10 + 250 + 256) << "nothing drawn outside the three bars";
}

TEST(Synth, SameSeedSamePictureOtherSeedOther)
{
    synth::Options o;
    o.width = 120;
    o.height = 90;
    o.grains = 12;
    const synth::Result a = synth::make(o), b = synth::make(o);
    o.seed = 2;
    const synth::Result c = synth::make(o);
    ASSERT_EQ(a.picture.pixelCount(), b.picture.pixelCount());
    EXPECT_TRUE(std::equal(a.picture.data, a.picture.data + a.picture.pixelCount(), b.picture.data));
    EXPECT_FALSE(std::equal(a.picture.data, a.picture.data + a.picture.pixelCount(), c.picture.data));
    EXPECT_EQ(synth::truthCsv(a.grains), synth::truthCsv(b.grains));
    long owned = 0;
    for (const synth::Grain& g : a.grains)
        owned += g.pixels;
    EXPECT_GT(owned, 0);
    EXPECT_LT(owned, static_cast<long>(a.picture.pixelCount()));
}

} // namespace

// The progress callback: each stage once, in the order the run goes through them.
TEST(ChainProgress, StagesComeInOrder)
{
    using analysis::chain::Stage;
    TempDir dir;
    synth::Options o;
    o.width = 160;
    o.height = 120;
    o.grains = 12;
    o.seed = 3;
    const std::string picture = dir / "grains.ppm";
    ASSERT_TRUE(synth::make(o).picture.savePPM(picture.c_str()));
    const std::string run = dir.str() + "/";

    const struct {
        const char* name;
        std::string curProj; // the run directory's cur_proj
        bool measure;
        std::vector<Stage> expected;
    } cases[] = {
        {"whole run", picture + "\n" + picture + "\n", true,
         {Stage::Reading, Stage::Filtering, Stage::Labelling, Stage::Measuring, Stage::Writing}},
        {"without measurements", picture + "\n" + picture + "\n", false,
         {Stage::Reading, Stage::Filtering, Stage::Labelling, Stage::Writing}},
        {"unreadable picture", dir / "missing.ppm" + "\n\n", true, {Stage::Reading, Stage::Writing}},
        {"no line for the worker", "\n", true, {Stage::Writing}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("cur_proj", c.curProj);
        std::vector<Stage> seen;
        analysis::chain::ChainOptions options;
        options.measure = c.measure;
        options.progress = [&seen](Stage s) { seen.push_back(s); };
        analysis::chain::runWorker(analysis::chain::firstWorker(), run, nullptr, options);
        EXPECT_EQ(seen, c.expected);
    }
    // Straight from memory, there is nothing to read or write.
    std::vector<Stage> seen;
    analysis::chain::ChainOptions options;
    options.progress = [&seen](Stage s) { seen.push_back(s); };
    analysis::chain::run(synth::make(o).picture, analysis::chain::secondWorker(), options);
    EXPECT_EQ(seen, (std::vector<Stage>{Stage::Filtering, Stage::Labelling, Stage::Measuring}));
}
