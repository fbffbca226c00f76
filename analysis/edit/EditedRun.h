// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the chain brought in line with the corrections made to its grains: the grain table,
// the statistics and population the reports give, the size distribution, the region picture
// and the label picture, and the note that says they were corrected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditOps.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/measure/EditNote.h"
#include "analysis/results/Results.h"

namespace analysis::edit {

// Where a run's grains may lie: its detector's empty frame and its region of interest.
EditArea editAreaOf(const chain::ChainParams& params);

// The operations by kind, and the file they came from (none: not saved yet).
measure::EditNote editNoteOf(const std::vector<EditOp>& operations, const std::string& file = {},
                             std::optional<std::uint64_t> fileHash = std::nullopt);

// The grain table's figures: statistics, population and distribution of `grains` with the
// run's settings.
void setGrainFigures(chain::ChainResult& run, std::vector<measure::Grain> grains);

// Puts the editor's grains and label picture into `run` (which the editor was made from, its
// first new id `firstNewId`) and repaints its region picture, if it has one.
void putEdits(GrainEditor&& editor, int firstNewId, chain::ChainResult& run, measure::EditNote note);

// A picture's figures from its edited grain table: the report, the histogram, the distribution
// and its intervals, marked with `note` (unmarked when it counts no operation).
void putEditedGrains(results::PictureResult& picture, std::vector<measure::Grain> grains, const measure::EditNote& note);

} // namespace analysis::edit
