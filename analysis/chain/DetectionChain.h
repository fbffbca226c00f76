// SPDX-License-Identifier: GPL-3.0-or-later
// The detection chain: from one colour picture to its grey picture, its region picture, the
// statistics of its regions and its population histogram. The two workers and the command-line
// tool run this same function and differ only in their parameter table.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "analysis/chain/ChainParams.h"
#include "analysis/measure/Distribution.h"
#include "analysis/measure/EditNote.h"
#include "analysis/measure/Grains.h"
#include "analysis/rundir/RunFiles.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "morpho/Stat.h"

namespace analysis::chain {

inline constexpr int kBins = 15;
using Population = std::array<unsigned, kBins>;

// One intermediate picture of a detector that is not the top-hat chain; `name` is the stem of
// its file ("gaps" is written as N-gaps.pgm).
struct StageStep {
    std::string name;
    GreyImage picture;
};

// Every intermediate raster, kept on request. The top-hat chain fills the named rasters but
// `steps`; the photo detector fills `grey`, `steps`, `mask` and `regions`.
struct Stages {
    GreyImage grey;       // (R + G + B) / 3
    GreyImage stretched;  // anamorphose
    GreyImage tophat;     // top-hat with the square element, polarity 0
    GreyImage maskTopHat; // top-hat > threshold
    GreyImage maskLevel;  // stretched > t (after the dilation when there is one)
    GreyImage mask;       // sum of both masks with the border cleared (touching grains
                          // separated when asked), before labelling
    ImgCouleur regions;   // the labelled picture
    std::vector<StageStep> steps;
};

struct ChainResult {
    bool ok = false;      // false: the picture could not be read; nothing else is meaningful
    std::string error;    // why, naming the file
    std::string path;     // the picture's path as given
    GreyImage grey;
    ImgCouleur regions;
    Stat stat;
    Population population{};
    GreyImage populationPicture; // 256 x 256, mirrored bars
    LabelImage labels;           // with keepLabels: each grain's id on its pixels, 0 elsewhere
    int threshold = 0;           // the level t actually used
    std::vector<measure::Grain> grains;   // one per region of `stat`, same order (when measured)
    measure::Distribution distribution;   // of `grains`
    ChainParams params;                    // what the chain ran with
    std::unique_ptr<Stages> stages;
    std::optional<measure::EditNote> edits; // set once the grains were corrected by hand

    rundir::Report report() const;
};

struct Workspace;

// The steps of one run, in the order they begin.
enum class Stage { Reading, Filtering, Labelling, Measuring, Writing };
inline constexpr int kStageCount = 5;

struct ChainOptions {
    bool keepStages = false;
    // Called right before and after the labelling step, which draws region colours from the
    // shared generator; a caller that wants reproducible colours serialises this step.
    std::function<void()> beforeLabelling;
    std::function<void()> afterLabelling;
    bool measure = true; // per-grain measurements and the size distribution
    // false: no region picture (the figures are the same); for callers that write none.
    bool paintRegions = true;
    // true: the label picture (the exports need it), ids as in `grains`.
    bool keepLabels = false;
    // Buffers kept between runs (see ChainWorkspace.h); none: fresh ones, each freed as soon
    // as it has served.
    Workspace* workspace = nullptr;

    // Called as each stage begins, on the thread that runs the chain (the window's progress).
    std::function<void(Stage)> progress = nullptr;
};

// Both throw std::invalid_argument, naming the key and its range, for parameters that
// invalidChainParams refuses (ChainParamsLimits.h).
// Runs the chain on a picture already in memory (an empty picture gives empty results).
ChainResult run(const ImgCouleur& picture, const ChainParams& params, const ChainOptions& options = {});

// Reads the picture with decodeGreyPicture (the grey run() makes of decodePicture's picture),
// then runs the chain. A picture that cannot be read gives ok = false and the reason.
ChainResult runFile(const std::string& path, const ChainParams& params, const ChainOptions& options = {});

// Bin k (1..15) takes regions of more than 1000(k-1) and at most 1000k pixels; regions above
// 15000 pixels go into bin 15.
Population populationOf(const Stat& stat);
// 256 x 256 black picture, bin k a white bar in column 15k of length min(10 count, 256) rising
// from the bottom row.
GreyImage populationPictureOf(const Population& population);

// Writes the four result files of a read picture into `files` atomically and removes a stale
// error file (a report of grains corrected by hand has a fifth line that says so). For an unread picture, removes the four result files and writes the error file.
// False, with a reason, when a file cannot be written.
bool writeResults(const ChainResult& result, const rundir::WorkerFiles& files, std::string* error = nullptr);

// The whole run of one worker, without its token: reads its line of `<runDir>cur_proj`, runs
// the chain and writes its files into `runDir`. A missing line or unread picture leaves the
// error file. Returns false, with a reason, when something could not be written (for instance
// no run directory). With `figures`, the run's result without its pictures is left there.
bool runWorker(const ChainParams& params, const std::string& runDir = rundir::kRunDir,
               std::string* error = nullptr, const ChainOptions& options = {}, ChainResult* figures = nullptr);

} // namespace analysis::chain
