// SPDX-License-Identifier: GPL-3.0-or-later
// summary.csv: one row per pair in manifest order, with the figures of its result.json.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/batch/BatchManifest.h"
#include "analysis/io/Csv.h"

namespace analysis::batch {

// name,before,after,error, five figures and D50_b_axis of each picture (in pixels), the four
// evolutions; with a scale, D50_b_axis_mm_1 and D50_b_axis_mm_2 after them. Scripts read the
// columns by these names, so the columns without a scale never change.
const io::csv::Record& summaryColumns(bool withScale = false);

// A pair's row: its name and pictures as the manifest gives them, then the figures of its
// result.json text (as `analyse --json` prints it); a figure that does not exist (an unread
// picture, a ratio with nothing before) is an empty cell and D50 has three decimals. The error
// cell joins the pictures' errors. Without a result (`resultJson` null), `failure` is the error.
io::csv::Record summaryRecord(const PairEntry& pair, const std::string* resultJson, const std::string& failure,
                              bool withScale = false);

// The columns that hold text (the name, the pictures, the error): written so that a spreadsheet
// does not run them (io::csv::textField). The others hold numbers.
inline constexpr std::size_t kSummaryTextColumns = 4;

// summary.csv's text: the header, then the rows.
std::string summaryText(const std::vector<io::csv::Record>& rows, bool withScale);

} // namespace analysis::batch
