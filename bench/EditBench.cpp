// SPDX-License-Identifier: GPL-3.0-or-later
// Corrections by hand on a 12 MP picture with about 50 000 grains (4000 x 3000): the time of one
// edit of each kind, with what the window shows after it (the grain table in id order, the size
// distribution and its percentile intervals), against the chain that found the grains. Each
// edit is undone outside the timing, so every iteration edits the same picture.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditedRun.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/edit/GrainRemeasure.h"
#include "analysis/measure/Bootstrap.h"
#include "LabelledScene.h"
#include "cli/Synth.h"

namespace {

using analysis::edit::EditKind;
using analysis::edit::EditOp;
using analysis::edit::PixelPoint;

const LabelledScene& scene()
{
    static const LabelledScene s = [] {
        synth::Options o;
        o.width = 4000;
        o.height = 3000;
        o.grains = 100000;
        o.minRadius = 3;
        o.maxRadius = 5;
        o.seed = 1;
        return labelledScene(o);
    }();
    return s;
}

PixelPoint pixelOf(const analysis::chain::ChainResult& run, const analysis::measure::Grain& g)
{
    return analysis::edit::pixelOfGrain(run.labels, g);
}

// A grain near the middle of the picture, and the next one in the table (its neighbour in the row).
const analysis::measure::Grain& middleGrain(const analysis::chain::ChainResult& run, std::size_t offset = 0)
{
    return run.grains[run.grains.size() / 2 + offset];
}

EditOp opOf(EditKind kind, const analysis::chain::ChainResult& run, analysis::edit::GrainEditor& editor)
{
    const analysis::measure::Grain& g = middleGrain(run);
    switch (kind) {
    case EditKind::Delete:
        return {kind, {pixelOf(run, g)}};
    case EditKind::Merge:
        return {kind, {pixelOf(run, g), pixelOf(run, middleGrain(run, 1))}};
    case EditKind::Split:
        for (std::size_t k = run.grains.size() / 2; k < run.grains.size(); ++k) {
            const analysis::measure::Grain& big = run.grains[k];
            const int x = static_cast<int>(big.bboxX + big.bboxW / 2);
            const EditOp op{kind, {{x, static_cast<int>(big.bboxY)}, {x, static_cast<int>(big.bboxY + big.bboxH - 1)}}};
            if (big.area > 150 && editor.apply(op).empty()) {
                editor.undo();
                return op;
            }
        }
        break;
    case EditKind::Add:
        for (int y = 1500; y < 2900; y += 3)
            for (int x = 2000; x < 2100; x += 3) {
                const EditOp op{kind, {{x, y}, {x + 12, y}, {x + 12, y + 10}, {x, y + 10}}};
                if (editor.apply(op).empty()) {
                    editor.undo();
                    return op;
                }
            }
        break;
    }
    return {kind, {}};
}

void BM_Chain(benchmark::State& state)
{
    benchmarkLabelledRun(state, scene());
}

void BM_Edit(benchmark::State& state)
{
    const LabelledScene& s = scene();
    const auto kind = static_cast<EditKind>(state.range(0));
    analysis::edit::GrainEditor editor(s.run.labels, s.run.grains, analysis::edit::editAreaOf(s.run.params));
    const EditOp op = opOf(kind, s.run, editor);
    analysis::chain::ChainResult figures;
    figures.params = s.run.params;
    for (auto _ : state) {
        if (const std::string why = editor.apply(op); !why.empty()) {
            state.SkipWithError(why.c_str());
            break;
        }
        analysis::edit::setGrainFigures(figures, editor.grains());
        const auto intervals = analysis::measure::percentileIntervals(figures.grains, figures.distribution);
        benchmark::DoNotOptimize(intervals);
        state.PauseTiming();
        editor.undo();
        state.ResumeTiming();
    }
    state.SetLabel(analysis::edit::editKindName(kind));
    state.counters["grains"] = static_cast<double>(s.run.grains.size());
}

BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Edit)
    ->Arg(static_cast<int>(EditKind::Delete))
    ->Arg(static_cast<int>(EditKind::Merge))
    ->Arg(static_cast<int>(EditKind::Split))
    ->Arg(static_cast<int>(EditKind::Add))
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
