// SPDX-License-Identifier: GPL-3.0-or-later
// The results of a pair as data: both pictures' figures, grains and size distribution, the
// parameters they were found with, and the evolution through the rain. Every report (text,
// JSON, CSV) of the window, graniva-cli and batch is rendered from these.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis/chain/ChainParams.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/measure/Bootstrap.h"
#include "analysis/measure/Distribution.h"
#include "analysis/measure/EditNote.h"
#include "analysis/measure/Grains.h"
#include "analysis/rundir/RunFiles.h"

namespace analysis::results {

// Why a picture has no figures.
struct Problem {
    enum class Kind {
        UnreadablePicture, // detail: the reason, naming the file
        UnreadableResults, // detail: the report file that does not hold four numbers
        MissingResults,    // detail: the report file that is not there
        UnwritableResults, // detail: why the worker could not write its files (a full disk)
    };
    Kind kind = Kind::UnreadablePicture;
    std::string detail;
};

struct PictureResult {
    std::string path;
    std::optional<Problem> problem; // set: nothing below is meaningful
    rundir::Report report;        // regions, biggest, radius, mean
    int smallest = 0;
    int threshold = 0;              // the level t actually used
    chain::Population histogram{};
    std::vector<measure::Grain> grains;
    measure::Distribution distribution;
    std::optional<measure::PercentileIntervals> intervals; // of the distribution's D16, D50, D84
    chain::ChainParams params;
    // The pixel size a GeoTIFF states, when it is in metres: offered as the scale, never applied.
    std::optional<double> geotiffMmPerPx;
    // Set when the grains were corrected by hand: every report of these figures says so.
    std::optional<measure::EditNote> edits;

    bool ok() const { return !problem; }
};

// The figures of a chain run (its grains are moved out).
PictureResult pictureResult(chain::ChainResult&& run);
// A picture that has no figures.
PictureResult failedPicture(const std::string& path, Problem problem, const chain::ChainParams& params);

// after / before x 100, truncated toward zero, in 64 bits (21 / 5 gives 420); none when before is 0.
std::optional<long long> evolutionPercent(double after, double before);

// One evolution figure, or why there is none.
struct Ratio {
    enum class Gap { None, NoBefore, NoAfter, ZeroBefore };
    std::optional<long long> percent;
    Gap gap = Gap::None;
};

struct Evolution {
    Ratio population, biggest, mean, d50BAxis;
};

Evolution evolutionOf(const PictureResult& before, const PictureResult& after);

struct PairResult {
    std::array<PictureResult, 2> pictures;
    std::optional<double> scaleMmPerPx;
    Evolution evolution;
};

PairResult pairResult(std::array<PictureResult, 2> pictures, std::optional<double> scaleMmPerPx);

} // namespace analysis::results
