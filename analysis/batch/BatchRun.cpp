// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchRun.h"

#include "analysis/batch/BatchSummary.h"

namespace analysis::batch {

// Keeps the indexes of the whole manifest, not positions within the shard, since finishRun uses
// them to look up both pairs and failures.
std::vector<std::size_t> shardPairs(std::size_t pairCount, const Shard& shard)
{
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < pairCount; ++i)
        if (shard.has(i))
            selected.push_back(i);
    return selected;
}

bool finishRun(const std::string& outDir, const std::vector<PairEntry>& pairs, const std::vector<std::size_t>& selected,
               const Shard& shard, const Settings& settings, const std::map<std::size_t, std::string>& failures,
               bool& anyFailed, std::string& error)
{
    // Counts and digests the whole manifest, even when the shard takes only part of it.
    RunIndex index{pairs.size(), manifestDigest(pairs), shard, selected};
    const bool withScale = settings.params.scaleMmPerPx.has_value();
    std::vector<io::csv::Record> rows;
    anyFailed = false;
    for (const std::size_t i : selected) {
        std::string text;
        // Read back from disk even for pairs this run has just analysed, so fresh and resumed
        // pairs give their rows in the same way.
        const bool complete = resultComplete(outDir, pairs[i], settings, &text);
        const auto failure = failures.find(i);
        rows.push_back(summaryRecord(pairs[i], complete ? &text : nullptr,
                                     failure != failures.end() ? failure->second : "not analysed", withScale));
        // Field 3 of a row is its error, empty when there is none.
        anyFailed = anyFailed || !rows.back()[3].empty();
    }
    return writeRunFiles(outDir, index, rows, withScale, error);
}

} // namespace analysis::batch
