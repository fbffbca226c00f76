// SPDX-License-Identifier: GPL-3.0-or-later
// --export DIR and --export-ids, shared by analyse and measure: each read picture's outlines
// (k-grains.geojson), overlay (k-overlay.png) and label picture (k-labels.tif) into DIR.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "analysis/measure/Grains.h"

namespace cli {

struct ExportOption {
    std::string dir;  // empty: no export
    bool ids = false;

    // Takes args[i] when it is one of the options (i moves past its value); a UsageError for
    // --export without a folder.
    bool take(const std::vector<std::string>& args, std::size_t& i);
    bool wanted() const { return !dir.empty(); }
    // Checked once all the options are read: --export-ids needs --export.
    void check() const;

    // Picture k (1 or 2) of a read run whose label picture was kept; the grain table is the one
    // the reports use. Reports a failure and returns false.
    bool write(int picture, const analysis::chain::ChainResult& run, const std::vector<analysis::measure::Grain>& grains,
               const std::optional<double>& scale) const;
};

} // namespace cli
