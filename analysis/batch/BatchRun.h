// SPDX-License-Identifier: GPL-3.0-or-later
// A batch run's output folder as a whole: which pairs a run takes, and summary.csv rebuilt at
// the end from the pairs' result.json files (so a run killed and resumed any number of times
// ends with the summary an uninterrupted run writes).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "analysis/batch/BatchManifest.h"
#include "analysis/batch/BatchPair.h"
#include "analysis/batch/BatchShard.h"

namespace analysis::batch {

// The manifest indexes of the pairs of `shard`, in manifest order.
std::vector<std::size_t> shardPairs(std::size_t pairCount, const Shard& shard);

// Writes batch.json and summary.csv for the `selected` pairs (manifest indexes, in order), each
// row from the pair's result.json; a pair without a complete one is a row whose error is its
// entry in `failures` (or says it was not analysed). `anyFailed`: some row has an error.
bool finishRun(const std::string& outDir, const std::vector<PairEntry>& pairs, const std::vector<std::size_t>& selected,
               const Shard& shard, const Settings& settings, const std::map<std::size_t, std::string>& failures,
               bool& anyFailed, std::string& error);

} // namespace analysis::batch
