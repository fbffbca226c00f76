// SPDX-License-Identifier: GPL-3.0-or-later
// How well touching grains are separated, against the truth of synthetic pictures: for several
// densities, with a third of the grains in touching pairs and clusters, the grain count and the
// D50 of the b-axis found without and with the separation, on the detection chain's mask and on
// the ideal mask (every grain pixel), and the separation's time against the chain's.
//   split_accuracy [--size WxH] [--seeds N] [--min-dynamic H] [--relative-dynamic R] [--touching F]
//                  [--min-radius R] [--shapes wobbly|ellipses]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/measure/Distribution.h"
#include "analysis/measure/Grains.h"
#include "cli/Synth.h"
#include "image/ImgCouleur.h"
#include "morpho/GrainSeparation.h"
#include "morpho/MaskComponents.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"

namespace {

constexpr long kMinGrainPixels = 20; // grains below it are not counted, as in the size distribution

struct Settings {
    unsigned width = 1600, height = 1200;
    unsigned seeds = 3;
    double touching = 1.0 / 3.0;
    int minRadius = 3; // the generator's default
    synth::Outline outline = synth::Outline::Wobbly;
    morpho::SplitOptions split;
};

struct Figures {
    double count = 0; // grains of at least kMinGrainPixels
    double d50 = 0;   // of their b-axes, in pixels
};

// The analysis layer's own figures: every region measured, the grains of at least
// kMinGrainPixels counted, the D50 of their b-axes. The mask is a copy: labelling clears it.
Figures measureMask(GreyImage mask)
{
    Stat stat;
    std::vector<RegionMoments> moments;
    ImgCouleur::Colorisation(mask, stat, &moments);
    const analysis::measure::Distribution d =
        analysis::measure::distributionOf(analysis::measure::measureGrains(moments), kMinGrainPixels);
    return {static_cast<double>(d.count), d.d50BAxis().value_or(0)};
}

Figures measureTruth(const std::vector<synth::Grain>& grains)
{
    std::vector<double> axes;
    for (const synth::Grain& g : grains)
        if (g.pixels >= kMinGrainPixels)
            axes.push_back(g.minorAxis);
    std::sort(axes.begin(), axes.end());
    return {static_cast<double>(axes.size()), axes.empty() ? 0 : analysis::measure::percentile(axes, 50)};
}

// Every grain pixel and nothing else: the grains are drawn at grey 123 and above, the ground at
// 90 and below.
GreyImage idealMask(const ImgCouleur& picture)
{
    GreyImage mask(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const std::uint32_t p = picture.data[k];
        const unsigned grey = ((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3;
        mask.data[k] = grey > 106 ? 255 : 0;
    }
    mask.traceBordure(5);
    return mask;
}

// Touching grains that the separation kept apart, by b-axis: a grain is apart when the region
// holding its centre holds no other grain's centre.
constexpr double kAxisBins[] = {8, 12, 20};
constexpr int kBinCount = 4;

struct ApartCounts {
    long touching[kBinCount] = {}, apart[kBinCount] = {};
};

int axisBin(double axis)
{
    int k = 0;
    while (k < kBinCount - 1 && axis >= kAxisBins[k])
        ++k;
    return k;
}

void countApart(const GreyImage& mask, const std::vector<synth::Grain>& grains, ApartCounts& counts)
{
    const morpho::MaskComponents found = morpho::findMaskComponents(mask);
    const std::size_t w = static_cast<std::size_t>(mask.width);
    std::vector<int> region(mask.pixelCount(), -1);
    for (std::size_t c = 0; c < found.components.size(); ++c)
        for (std::uint32_t k = 0; k < found.components[c].runCount; ++k) {
            const morpho::MaskRun& r = found.runs[found.components[c].firstRun + k];
            std::fill(region.begin() + static_cast<std::ptrdiff_t>(r.y * w + r.begin),
                      region.begin() + static_cast<std::ptrdiff_t>(r.y * w + r.end), static_cast<int>(c));
        }
    auto regionAt = [&](const synth::Grain& g) {
        return region[static_cast<std::size_t>(std::lround(g.cy)) * w + static_cast<std::size_t>(std::lround(g.cx))];
    };
    std::vector<int> centres(found.components.size(), 0);
    for (const synth::Grain& g : grains)
        if (regionAt(g) >= 0)
            ++centres[static_cast<std::size_t>(regionAt(g))];
    for (const synth::Grain& g : grains) {
        if (!g.touching || g.pixels < kMinGrainPixels)
            continue;
        const int bin = axisBin(g.minorAxis);
        ++counts.touching[bin];
        counts.apart[bin] += regionAt(g) >= 0 && centres[static_cast<std::size_t>(regionAt(g))] == 1;
    }
}

// Processor time, not wall-clock time: the machine may be shared, and both steps run on this
// one thread.
double seconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

struct Row {
    Figures truth, plain, split;
    double touchingShare = 0;
    double chainSeconds = 0, splitSeconds = 0;
    int chainRegions = 0; // keeps the timed chain's result
};

void add(Figures& sum, const Figures& f)
{
    sum.count += f.count;
    sum.d50 += f.d50;
}

Row measure(const synth::Result& picture, const Settings& s, bool ideal, ApartCounts& apart)
{
    Row row;
    row.truth = measureTruth(picture.grains);
    long touching = 0;
    for (const synth::Grain& g : picture.grains)
        touching += g.touching;
    row.touchingShare = picture.grains.empty() ? 0 : static_cast<double>(touching) / static_cast<double>(picture.grains.size());

    GreyImage mask;
    if (ideal) {
        mask = idealMask(picture.picture);
    } else {
        analysis::chain::ChainOptions keep;
        keep.keepStages = true;
        mask = analysis::chain::run(picture.picture, analysis::chain::firstWorker(), keep).stages->mask;
        const std::clock_t start = std::clock(); // timed again without the stage copies
        row.chainRegions = analysis::chain::run(picture.picture, analysis::chain::firstWorker()).stat.getNbRegion();
        row.chainSeconds = seconds(start);
    }
    row.plain = measureMask(mask);
    const std::clock_t start = std::clock();
    morpho::separateTouchingGrains(mask, s.split);
    row.splitSeconds = seconds(start);
    row.split = measureMask(mask);
    countApart(mask, picture.grains, apart);
    return row;
}

std::string error(double found, double truth)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+6.1f%%", truth > 0 ? 100.0 * (found - truth) / truth : 0.0);
    return text;
}

void usage()
{
    std::fprintf(stderr, "usage: split_accuracy [--size WxH] [--seeds N] [--min-dynamic H] [--relative-dynamic R] "
                         "[--touching F] [--min-radius R] [--shapes wobbly|ellipses]\n");
    std::exit(2);
}

Settings parse(int argc, char** argv)
{
    Settings s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            usage();
        const char* v = argv[++i];
        if (a == "--size") {
            if (std::sscanf(v, "%ux%u", &s.width, &s.height) != 2)
                usage();
        } else if (a == "--seeds") {
            s.seeds = static_cast<unsigned>(std::atoi(v));
        } else if (a == "--min-dynamic") {
            s.split.minDynamic = std::atof(v);
        } else if (a == "--relative-dynamic") {
            s.split.relativeDynamic = std::atof(v);
        } else if (a == "--min-radius") {
            s.minRadius = std::atoi(v);
        } else if (a == "--touching") {
            s.touching = std::atof(v);
        } else if (a == "--shapes") {
            s.outline = std::strcmp(v, "ellipses") == 0 ? synth::Outline::Ellipse : synth::Outline::Wobbly;
        } else {
            usage();
        }
    }
    return s;
}

void printHeading(const Settings& s)
{
    std::printf("%ux%u pictures, %u seeds each, %.0f%% of the grains drawn touching, %s outlines, radius from %d px, "
                "min dynamic %.2f px or %.2f of the peak; grains of at least %ld px counted\n",
                s.width, s.height, s.seeds, 100 * s.touching, s.outline == synth::Outline::Ellipse ? "ellipse" : "wobbly",
                s.minRadius, s.split.minDynamic, s.split.relativeDynamic, kMinGrainPixels);
    std::printf("%-6s %8s %8s | %8s %8s | %8s %8s %8s %8s | %8s %8s %8s %8s | %s\n", "mask", "grains/MP", "touching",
                "count", "D50", "count", "error", "D50", "error", "count", "error", "D50", "error", "split/chain cpu time");
    std::printf("%-6s %8s %8s | %17s | %35s | %35s |\n", "", "", "", "truth", "without separation", "with separation");
}

synth::Options pictureOptions(const Settings& s, unsigned perMegapixel, unsigned seed)
{
    const double megapixels = s.width * static_cast<double>(s.height) / 1e6;
    synth::Options o;
    o.width = s.width;
    o.height = s.height;
    o.grains = static_cast<unsigned>(perMegapixel * megapixels);
    o.seed = seed;
    o.touching = s.touching;
    o.outline = s.outline;
    o.minAspect = 0.5;
    o.minRadius = s.minRadius;
    return o;
}

// The figures of every seed's picture added up, at one density.
Row sumOverSeeds(const Settings& s, bool ideal, unsigned perMegapixel, ApartCounts& apart)
{
    Row total;
    for (unsigned seed = 1; seed <= s.seeds; ++seed) {
        const Row r = measure(synth::make(pictureOptions(s, perMegapixel, seed)), s, ideal, apart);
        add(total.truth, r.truth);
        add(total.plain, r.plain);
        add(total.split, r.split);
        total.touchingShare += r.touchingShare;
        total.chainSeconds += r.chainSeconds;
        total.splitSeconds += r.splitSeconds;
    }
    return total;
}

// One line of the table: the sums divided by the number of seeds; the time ratio only for the
// chain's mask, the ideal one is not timed.
void printRow(const Settings& s, bool ideal, unsigned perMegapixel, const Row& total)
{
    const double n = s.seeds;
    const Figures t{total.truth.count / n, total.truth.d50 / n}, p{total.plain.count / n, total.plain.d50 / n},
        q{total.split.count / n, total.split.d50 / n};
    char ratio[32] = "";
    if (!ideal)
        std::snprintf(ratio, sizeof ratio, "%.3f", total.splitSeconds / total.chainSeconds);
    std::printf("%-6s %8u %7.0f%% | %8.1f %8.2f | %8.1f %8s %8.2f %8s | %8.1f %8s %8.2f %8s | %s\n",
                ideal ? "ideal" : "chain", perMegapixel, 100 * total.touchingShare / n, t.count, t.d50, p.count,
                error(p.count, t.count).c_str(), p.d50, error(p.d50, t.d50).c_str(), q.count,
                error(q.count, t.count).c_str(), q.d50, error(q.d50, t.d50).c_str(), ratio);
}

std::string binLabel(int k)
{
    char bin[32];
    if (k == 0)
        std::snprintf(bin, sizeof bin, "< %g", kAxisBins[0]);
    else if (k == kBinCount - 1)
        std::snprintf(bin, sizeof bin, ">= %g", kAxisBins[k - 1]);
    else
        std::snprintf(bin, sizeof bin, "%g - %g", kAxisBins[k - 1], kAxisBins[k]);
    return bin;
}

// apart[0] on the ideal mask, apart[1] on the chain's.
void printApart(const ApartCounts (&apart)[2])
{
    std::printf("\ntouching grains kept apart by the separation, all densities, by b-axis (px):\n%-6s", "mask");
    for (int k = 0; k < kBinCount; ++k)
        std::printf(" %18s", binLabel(k).c_str());
    std::printf("\n");
    for (int m = 0; m < 2; ++m) {
        std::printf("%-6s", m == 0 ? "ideal" : "chain");
        for (int k = 0; k < kBinCount; ++k) {
            const long kept = apart[m].apart[k], touching = apart[m].touching[k];
            char cell[32];
            std::snprintf(cell, sizeof cell, "%ld/%ld (%.0f%%)", kept, touching,
                          touching ? 100.0 * static_cast<double>(kept) / static_cast<double>(touching) : 0.0);
            std::printf(" %18s", cell);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    const Settings s = parse(argc, argv);
    printHeading(s);
    ApartCounts apart[2];
    for (const bool ideal : {true, false})
        for (const unsigned perMegapixel : {100u, 200u, 400u, 700u})
            printRow(s, ideal, perMegapixel, sumOverSeeds(s, ideal, perMegapixel, apart[ideal ? 0 : 1]));
    printApart(apart);
    return 0;
}
