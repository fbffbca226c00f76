// SPDX-License-Identifier: GPL-3.0-or-later
// summary.csv: one row per pair in manifest order, with the figures of its result.json.
#pragma once

#include <string>

#include "analysis/batch/BatchManifest.h"
#include "analysis/io/Csv.h"

namespace analysis::batch {

// name,before,after,error, five figures and D50_b_axis of each picture, the four evolutions.
const io::csv::Record& summaryColumns();

// A pair's row: its name and pictures as the manifest gives them, then the figures of its
// result.json text (as `analyse --json` prints it); a figure that does not exist (an unread
// picture, a ratio with nothing before) is an empty cell and D50 has three decimals. The error
// cell joins the pictures' errors. Without a result (`resultJson` null), `failure` is the error.
io::csv::Record summaryRecord(const PairEntry& pair, const std::string* resultJson, const std::string& failure);

} // namespace analysis::batch
