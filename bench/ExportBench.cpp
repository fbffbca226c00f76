// SPDX-License-Identifier: GPL-3.0-or-later
// The exports of a 12 MP picture's grains (4000 x 3000, tens of thousands of grains): the outlines
// traced and written as GeoJSON, the label picture as a TIFF, the overlay drawn and written as
// PNG, each against the chain that found the grains.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "analysis/chain/DetectionChain.h"
#include "analysis/export/GrainsGeoJson.h"
#include "analysis/export/OverlayPicture.h"
#include "LabelledScene.h"
#include "cli/Synth.h"
#include "image/LabelTiff.h"
#include "image/PngWriter.h"

namespace {

// Built on the first call and kept for the whole process. The benchmarks call this ahead of their
// timing loop, so drawing the picture and the chain's first run on it stay out of the figures.
const LabelledScene& scene()
{
    static const LabelledScene s = [] {
        synth::Options o;
        o.width = 4000;
        o.height = 3000;
        o.grains = 30000;
        o.seed = 1;
        return labelledScene(o);
    }();
    return s;
}

// The same name gives the same path, so each iteration writes over the last one's file and one
// remove at the end clears it.
std::string scratch(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

void BM_Chain(benchmark::State& state)
{
    benchmarkLabelledRun(state, scene());
}

// The text is built in memory and goes to no file, so unlike the two benchmarks below this figure
// holds no disk time.
void BM_Export_GeoJson(benchmark::State& state)
{
    const LabelledScene& s = scene();
    for (auto _ : state) {
        const std::string json = analysis::exports::grainsGeoJson(s.run.labels, s.run.grains, {"bench", {}, {}});
        benchmark::DoNotOptimize(json.data());
        state.counters["bytes"] = static_cast<double>(json.size());
    }
}

void BM_Export_LabelTiff(benchmark::State& state)
{
    const LabelledScene& s = scene();
    std::string error;
    for (auto _ : state)
        if (!writeLabelTiff(scratch("graniva-bench-labels.tif").c_str(), s.run.labels, error))
            state.SkipWithError(error.c_str());
    // After the loop, so outside the timing; a file that is not there is no error for remove.
    std::filesystem::remove(scratch("graniva-bench-labels.tif"));
}

// Drawing and encoding both sit inside the loop: the figure is their sum.
void BM_Export_OverlayPng(benchmark::State& state)
{
    const LabelledScene& s = scene();
    std::string error;
    for (auto _ : state) {
        const ImgCouleur overlay = analysis::exports::overlayPicture(s.picture, s.run.labels, s.run.grains, true);
        if (!writePng(scratch("graniva-bench-overlay.png").c_str(), overlay, error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove(scratch("graniva-bench-overlay.png"));
}

BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Export_GeoJson)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Export_LabelTiff)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Export_OverlayPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

// Outside the unnamed namespace, since it defines main, which must be global.
BENCHMARK_MAIN();
