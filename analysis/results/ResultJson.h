// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON of a pair's results, as graniva-cli analyse prints it and batch keeps it per pair.
#pragma once

#include <string>

#include "analysis/results/Results.h"

namespace analysis::results {

// One line, compact, ending in '\n'. Keys of each picture: path, error, regions, biggest,
// smallest, radius, mean, threshold, histogram, areas (every grain's pixel count in grain
// order), parameters, distribution, percentile_intervals (the bootstrap's 95 % intervals of
// D16, D50, D84 as [low, high]); then evolution (population, biggest, mean, D50_b_axis) and
// scale_mm_per_px. A picture without figures has null figures and its error.
std::string resultJson(const PairResult& pair);

// One picture's object of resultJson, without a line end.
std::string pictureJson(const PictureResult& result, const std::optional<double>& scale);

} // namespace analysis::results
