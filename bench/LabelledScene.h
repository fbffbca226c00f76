// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic picture with the chain's run on it, its label picture kept: the scene of the
// benchmarks that work on found grains (exports, corrections).
#pragma once

#include "analysis/chain/DetectionChain.h"
#include "cli/Synth.h"
#include "image/ImgCouleur.h"

struct LabelledScene {
    ImgCouleur picture;
    analysis::chain::ChainResult run;
};

inline LabelledScene labelledScene(const synth::Options& drawn)
{
    LabelledScene made{synth::make(drawn).picture, {}};
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    made.run = analysis::chain::run(made.picture, analysis::chain::firstWorker(), options);
    return made;
}
