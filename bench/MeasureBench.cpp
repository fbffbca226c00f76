// SPDX-License-Identifier: GPL-3.0-or-later
// What the per-grain measurements cost: the chain on a 4000x3000 synthetic picture with and
// without them (the ratio is printed at the end), the per-grain table of a 12 MP picture
// with tens of thousands of grains, formatted and written, and the bootstrap intervals of the
// percentiles against the analysis of the picture whose grains they resample.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "RatioReporter.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/measure/Bootstrap.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/rundir/RunFiles.h"
#include "cli/Synth.h"

namespace {

const ImgCouleur& picture(unsigned grains)
{
    static std::map<unsigned, ImgCouleur> pictures;
    auto it = pictures.find(grains);
    if (it == pictures.end()) {
        synth::Options o;
        o.width = 4000;
        o.height = 3000;
        o.grains = grains;
        o.seed = 1;
        it = pictures.emplace(grains, synth::make(o).picture).first;
    }
    return it->second;
}

void runChain(benchmark::State& state, bool measure)
{
    const ImgCouleur& p = picture(3000);
    analysis::chain::ChainOptions options;
    options.measure = measure;
    for (auto _ : state) {
        analysis::chain::ChainResult r = analysis::chain::run(p, analysis::chain::firstWorker(), options);
        benchmark::DoNotOptimize(r.stat.total);
    }
}

void BM_Chain_Measured(benchmark::State& state) { runChain(state, true); }
void BM_Chain_Unmeasured(benchmark::State& state) { runChain(state, false); }
BENCHMARK(BM_Chain_Measured)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Chain_Unmeasured)->Unit(benchmark::kMillisecond)->MinTime(3.0);

const std::vector<analysis::measure::Grain>& manyGrains()
{
    // A 12 MP picture of 60000 drawn grains takes minutes to draw; the grains of one of 20000,
    // repeated, make a table as long.
    static const std::vector<analysis::measure::Grain> grains = [] {
        const std::vector<analysis::measure::Grain> found =
            analysis::chain::run(picture(20000), analysis::chain::firstWorker()).grains;
        std::vector<analysis::measure::Grain> table;
        while (!found.empty() && table.size() < 60000)
            table.insert(table.end(), found.begin(), found.end());
        return table;
    }();
    return grains;
}

void BM_GrainsCsv_Write(benchmark::State& state)
{
    const std::vector<analysis::measure::Grain>& grains = manyGrains();
    const std::string path = (std::filesystem::temp_directory_path() / "graniva-bench-grains.csv").string();
    for (auto _ : state) {
        std::string error;
        if (!analysis::rundir::writeFileAtomic(path, analysis::results::grainsCsv(grains, 0.1), &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["grains"] = static_cast<double>(grains.size());
    analysis::rundir::removeFile(path);
}
BENCHMARK(BM_GrainsCsv_Write)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bootstrap intervals on the grains of a 12 MP picture against that picture's analysis: 40000
// small separate grains (its cost grows with the grains), and the 3000 of BM_Chain_Measured.
const ImgCouleur& densePicture()
{
    static const ImgCouleur p = [] {
        synth::Options o;
        o.width = 4000;
        o.height = 3000;
        o.grains = 40000;
        o.minRadius = 3;
        o.maxRadius = 6;
        o.touchingShare = 0;
        o.seed = 1;
        return synth::make(o).picture;
    }();
    return p;
}

const analysis::chain::ChainResult& denseRun()
{
    static const analysis::chain::ChainResult run = analysis::chain::run(densePicture(), analysis::chain::firstWorker());
    return run;
}

void BM_Chain_Dense(benchmark::State& state)
{
    const ImgCouleur& p = densePicture();
    for (auto _ : state) {
        analysis::chain::ChainResult r = analysis::chain::run(p, analysis::chain::firstWorker());
        benchmark::DoNotOptimize(r.stat.total);
    }
    state.counters["grains"] = static_cast<double>(denseRun().distribution.count);
}
BENCHMARK(BM_Chain_Dense)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void bootstrap(benchmark::State& state, const std::vector<analysis::measure::Grain>& grains)
{
    const analysis::measure::Distribution d = analysis::measure::distributionOf(grains, 20);
    for (auto _ : state) {
        std::optional<analysis::measure::PercentileIntervals> i = analysis::measure::percentileIntervals(grains, d);
        benchmark::DoNotOptimize(i);
    }
    state.counters["grains"] = static_cast<double>(d.count);
}

void BM_Bootstrap_Dense(benchmark::State& state) { bootstrap(state, denseRun().grains); }
void BM_Bootstrap_Measured(benchmark::State& state)
{
    static const std::vector<analysis::measure::Grain> grains =
        analysis::chain::run(picture(3000), analysis::chain::firstWorker()).grains;
    bootstrap(state, grains);
}
BENCHMARK(BM_Bootstrap_Dense)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Bootstrap_Measured)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("chain with / without measurements", "BM_Chain_Measured", "BM_Chain_Unmeasured", 1.15);
    reporter.ratio("bootstrap / analysis, 12 MP, 40000 grains", "BM_Bootstrap_Dense", "BM_Chain_Dense", 0.05);
    reporter.ratio("bootstrap / analysis, 12 MP, 3000 grains", "BM_Bootstrap_Measured", "BM_Chain_Measured", 0.05);
    benchmark::Shutdown();
    return 0;
}
