// SPDX-License-Identifier: GPL-3.0-or-later
// One pair of a batch and its folder: result.json (what `analyse --json` prints for it) and,
// on request, its two grain tables. Every file is written atomically and result.json last, so
// a complete result.json says the whole folder is there: --resume skips such a pair.
#pragma once

#include <array>
#include <string>

#include "analysis/batch/BatchManifest.h"
#include "analysis/chain/ChainWorkspace.h"
#include "analysis/results/ParamsFile.h"

namespace analysis::batch {

struct Settings {
    results::AnalysisParams params;
    bool grains = false; // write grains1.csv and grains2.csv
};

// outDir/<the pair's folder name>
std::string pairFolder(const std::string& outDir, const PairEntry& pair);

// True when the pair's result.json is whole and was made from the pair's pictures with these
// settings (parameters, scale, and the grain tables of its read pictures when asked for) and
// with the pair's edit files as they are now (a picture given one, or another one, or whose file
// changed since, is to be done again, whether its edits were applied or refused). With
// `text`, its content is left there.
bool resultComplete(const std::string& outDir, const PairEntry& pair, const Settings& settings,
                    std::string* text = nullptr);

struct PairOutcome {
    bool ok = false;   // both pictures read and every file written
    std::string error; // otherwise why: the pictures' errors, or the file that could not be written
};

// Analyses the pair as `analyse` does (both pictures at once, in two threads), replays each
// picture's edit file (one refused leaves that picture without figures, with the reason), and writes its
// folder: the old result.json and any temporary file left by a killed run go first, then the
// grain tables (or none), then result.json. The workspaces, when given, lend their buffers.
PairOutcome runPair(const PairEntry& pair, const Settings& settings, const std::string& outDir,
                    std::array<chain::Workspace, 2>* workspaces = nullptr);

} // namespace analysis::batch
