// SPDX-License-Identifier: GPL-3.0-or-later
// An edit file replayed on a run of the chain: refused unless the run is of the same picture
// (size and hash of its grey picture) found with the same detection settings, and then applied
// whole or not at all.
#pragma once

#include <string>

#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditFile.h"

namespace analysis::edit {

// The first detection setting that differs between the settings the edits were made with and
// those of the run ("element 13, not 15"); empty when none does. The smallest grain counted
// and the edge grains only choose among the grains, so they may differ.
std::string settingsDifference(const chain::ChainParams& made, const chain::ChainParams& now);

// Replays `file` (read from `name`) on `run`, which must have been read and have kept its grey
// and label pictures. False, with the reason naming the file, and `run` unchanged otherwise.
bool replayEdits(const EditFile& file, const std::string& name, chain::ChainResult& run, std::string& error);

// The edit file of a run's picture with these operations.
EditFile editFileFor(const chain::ChainResult& run, std::vector<EditOp> operations);

} // namespace analysis::edit
