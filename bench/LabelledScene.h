// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic picture with the chain's run on it, its label picture kept: the scene of the
// benchmarks that work on found grains (exports, corrections).
#pragma once

#include <benchmark/benchmark.h>

#include "analysis/chain/DetectionChain.h"
#include "cli/Synth.h"
#include "image/ImgCouleur.h"

struct LabelledScene {
    ImgCouleur picture;
    analysis::chain::ChainResult run;
};

// The chain's run on a picture as the scene's was made: the first worker's settings, labels kept.
inline analysis::chain::ChainResult labelledRun(const ImgCouleur& picture)
{
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    return analysis::chain::run(picture, analysis::chain::firstWorker(), options);
}

inline LabelledScene labelledScene(const synth::Options& drawn)
{
    LabelledScene made{synth::make(drawn).picture, {}};
    made.run = labelledRun(made.picture);
    return made;
}

// Times that run on the scene: the yardstick the benchmark's other figures stand beside.
inline void benchmarkLabelledRun(benchmark::State& state, const LabelledScene& s)
{
    for (auto _ : state) {
        analysis::chain::ChainResult r = labelledRun(s.picture);
        benchmark::DoNotOptimize(r.labels.data);
    }
    state.counters["grains"] = static_cast<double>(s.run.grains.size());
}
