// SPDX-License-Identifier: GPL-3.0-or-later
// The intermediate pictures of a chain run kept with keepStages, as files: graniva-cli's
// --stages and the window's "Intermedaire" write the same ones.
#pragma once

#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"

namespace analysis::results {

// The names written for picture 1 or 2 by the top-hat chain, in the order they are written.
std::vector<std::string> stageFileNames(int picture);
// The names written for these stages (of either detector).
std::vector<std::string> stageFileNames(int picture, const chain::Stages& stages);

// Writes the stages of `run` (picture 1 or 2) into `dir`, each file whole or not at all. A run
// that read no picture has none and writes nothing. False, with the reason naming the file,
// at the first file that cannot be written.
bool writeStageFiles(const chain::ChainResult& run, int picture, const std::string& dir, std::string& error);

} // namespace analysis::results
