// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a manifest over several runs (a cluster engine's array of jobs) and joining their
// output folders. Each run leaves batch.json beside its summary.csv: which manifest, which
// shard, and the manifest index of each summary row, so the rows can be merged back in order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/batch/BatchManifest.h"
#include "analysis/io/Csv.h"

namespace analysis::batch {

struct Shard {
    std::size_t index = 1; // 1-based
    std::size_t count = 1;

    // Pair i (0-based, in manifest order) belongs to this shard.
    bool has(std::size_t i) const { return i % count == index - 1; }
};

// "I/N" with 1 <= I <= N.
bool parseShard(const std::string& text, Shard& shard);

// What batch.json records.
struct RunIndex {
    std::size_t manifestPairs = 0;
    std::string manifestDigest; // tells the shards of one manifest from those of another
    Shard shard;
    std::vector<std::size_t> rows; // the manifest index of each summary row
};

std::string manifestDigest(const std::vector<PairEntry>& pairs);

std::string indexJson(const RunIndex& index);
bool parseIndex(const std::string& json, RunIndex& index);

// Removes summary.csv and batch.json (and temporary files left by a killed run): the two are
// there only once a run has finished.
void clearRunFiles(const std::string& outDir);

// Writes batch.json, then summary.csv (header and `rows`, with the millimetre columns when the
// run had a scale), atomically.
bool writeRunFiles(const std::string& outDir, const RunIndex& index, const std::vector<io::csv::Record>& rows,
                   bool withScale, std::string& error);

// Joins shard folders (any order) into outDir/summary.csv in manifest order, with a batch.json
// of the whole manifest. False, with why, when a folder has no finished run in it, when the
// folders come from different manifests, when some were run with a scale and some without, or
// when a pair is in two folders or in none.
// `anyFailed`: some row has an error.
bool mergeShards(const std::vector<std::string>& shardDirs, const std::string& outDir, bool& anyFailed,
                 std::string& error);

} // namespace analysis::batch
