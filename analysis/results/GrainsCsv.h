// SPDX-License-Identifier: GPL-3.0-or-later
// The per-grain table as CSV (grains1.csv, grains2.csv): UTF-8, LF after every line, a header,
// one row per grain, '.' as decimal mark, integers as integers and every other figure with
// three decimals. With a scale, four millimetre columns follow; last, touches_edge (1 for a grain
// cut by the edge of the picture or of the region of interest, else 0).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/measure/Grains.h"

namespace analysis::results {

std::string grainsCsvHeader(bool scaled);
// One row, its line end included.
void appendGrainRow(std::string& out, const measure::Grain& grain, std::optional<double> scaleMmPerPx);
std::string grainsCsv(const std::vector<measure::Grain>& grains, std::optional<double> scaleMmPerPx);

// The file names in an output folder, for picture 1 or 2.
std::string grainsCsvName(int picture);

} // namespace analysis::results
