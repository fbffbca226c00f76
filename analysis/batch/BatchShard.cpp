// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchShard.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include <nlohmann/json.hpp>

#include "analysis/io/Paths.h"
#include "analysis/batch/BatchSummary.h"
#include "analysis/rundir/RunFiles.h"
#include "image/FileIO.h"

namespace analysis::batch {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Saves the index and summary of a finished batch run, reads them back, and joins several such
// folders into one. The two files are tied by position: entry k of the index's rows is the
// manifest index of data row k of the summary, and the merge rests on that pairing. mergeShards
// reads each folder through readShard, checks that they agree, gathers the rows in a map keyed by
// manifest index, and only then writes, so a refused merge leaves the output folder untouched.
// Manifest indexes are 0-based in the files and 1-based in the messages.
std::string inFolder(const std::string& folder, const std::string& name)
{
    return io::joinPath(folder, name, io::Separator::Always);
}

bool parseCount(const std::string& text, std::size_t& value)
{
    // Nine digits at most keeps the value under 1000000000, which fits even a 32-bit unsigned
    // long, so stoul cannot throw. The digit test also refuses the signs and leading spaces that
    // stoul would accept.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<std::size_t>(std::stoul(text));
    return true;
}

// The summary rows of one finished run, with their manifest indexes.
struct ShardRows {
    RunIndex index;
    std::vector<io::csv::Record> rows;
    bool withScale = false; // the summary has the millimetre columns
};

bool readShard(const std::string& dir, ShardRows& shard, std::string& error)
{
    std::string json, text, why;
    if (!fileio::readAll(inFolder(dir, kIndexName).c_str(), json, why) ||
        !fileio::readAll(inFolder(dir, kSummaryName).c_str(), text, why)) {
        error = "'" + dir + "' holds no finished batch run (" + why + ")";
        return false;
    }
    if (!parseIndex(json, shard.index)) {
        error = "'" + inFolder(dir, kIndexName) + "' is not a batch index";
        return false;
    }
    std::vector<io::csv::ParsedRecord> records;
    // A summary without records has no header, so it counts as unparsed; the tests below read
    // records[0] only once this holds.
    const bool parsed = io::csv::parse(text, records, why) && !records.empty();
    // The header is the only sign of a scale: it must equal one of the two column lists exactly,
    // names and order included.
    shard.withScale = parsed && records[0].fields == summaryColumns(true);
    if (!parsed || (!shard.withScale && records[0].fields != summaryColumns()) ||
        records.size() - 1 != shard.index.rows.size()) {
        error = "'" + inFolder(dir, kSummaryName) + "' is not the summary its batch.json describes";
        return false;
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        // mergeShards reads cell 3 of each row without a check of its own, so a short row has to
        // be stopped here.
        if (records[r].fields.size() != summaryColumns(shard.withScale).size()) {
            error = "'" + inFolder(dir, kSummaryName) + "' line " + std::to_string(records[r].line) +
                    " does not hold a summary row";
            return false;
        }
        // Record r lands at position r - 1, beside the index entry of the same position.
        shard.rows.push_back(std::move(records[r].fields));
    }
    return true;
}

} // namespace

bool parseShard(const std::string& text, Shard& shard)
{
    const std::size_t slash = text.find('/');
    Shard s;
    // "3/8" gives index 3 and count 8; "0/4", "5/4" and "1/2/3" are refused, the last because
    // "2/3" is not all digits. The two bounds together also make count at least 1, so Shard::has
    // never divides by zero.
    if (slash == std::string::npos || !parseCount(text.substr(0, slash), s.index) ||
        !parseCount(text.substr(slash + 1), s.count) || s.index < 1 || s.index > s.count)
        return false;
    // The caller's shard changes only on success.
    shard = s;
    return true;
}

std::string manifestDigest(const std::vector<PairEntry>& pairs)
{
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    const auto add = [&](const std::string& s) {
        // The added null character marks where a field ends: without it "ab", "c" and "a", "bc"
        // would give the same digest.
        for (const char c : s + '\0') {
            // Plain char may be signed; without the cast a byte above 127 would be sign-extended
            // and the digest would depend on the platform.
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    };
    // The order of the pairs enters the digest too, as it must: the rows are known by their
    // position in the manifest.
    for (const PairEntry& p : pairs) {
        add(p.name);
        add(p.before);
        add(p.after);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

std::string indexJson(const RunIndex& index)
{
    Json j;
    j["manifest_pairs"] = index.manifestPairs;
    j["manifest_digest"] = index.manifestDigest;
    j["shard"] = std::to_string(index.shard.index) + "/" + std::to_string(index.shard.count);
    j["rows"] = index.rows;
    return j.dump() + "\n";
}

bool parseIndex(const std::string& json, RunIndex& index)
{
    // With exceptions turned off a syntax error gives a discarded value, which is not an object,
    // so the next test refuses both broken JSON and JSON of another kind.
    const Json j = Json::parse(json, nullptr, false);
    if (!j.is_object())
        return false;
    // A missing key and a value of the wrong type both throw a Json::exception. The fields are
    // read into a local, so `index` is untouched on failure.
    try {
        RunIndex r;
        r.manifestPairs = j.at("manifest_pairs").get<std::size_t>();
        r.manifestDigest = j.at("manifest_digest").get<std::string>();
        r.rows = j.at("rows").get<std::vector<std::size_t>>();
        if (!parseShard(j.at("shard").get<std::string>(), r.shard))
            return false;
        index = std::move(r);
        return true;
    } catch (const Json::exception&) {
        return false;
    }
}

void clearRunFiles(const std::string& outDir)
{
    rundir::removeFile(inFolder(outDir, kSummaryName));
    rundir::removeFile(inFolder(outDir, kIndexName));
    rundir::sweepTemporaryFiles(outDir);
}

bool writeRunFiles(const std::string& outDir, const RunIndex& index, const std::vector<io::csv::Record>& rows,
                   bool withScale, std::string& error)
{
    // The first failure stops the chain, so a summary is never written after an index that could
    // not be.
    return rundir::writeFileAtomic(inFolder(outDir, kIndexName), indexJson(index), &error) &&
           rundir::writeFileAtomic(inFolder(outDir, kSummaryName), summaryText(rows, withScale), &error);
}

bool mergeShards(const std::vector<std::string>& shardDirs, const std::string& outDir, bool& anyFailed,
                 std::string& error)
{
    anyFailed = false;
    std::vector<ShardRows> shards(shardDirs.size());
    for (std::size_t s = 0; s < shardDirs.size(); ++s)
        if (!readShard(shardDirs[s], shards[s], error))
            return false;
    if (shards.empty()) {
        error = "no shard folder to merge";
        return false;
    }
    RunIndex merged;
    merged.manifestPairs = shards[0].index.manifestPairs;
    merged.manifestDigest = shards[0].index.manifestDigest;
    // The pointers lead into `shards`, which must not grow or shrink until the rows have been
    // moved out. The map's key order is what puts the rows back in manifest order.
    std::map<std::size_t, std::pair<io::csv::Record*, std::size_t>> byIndex; // row, and its folder
    for (std::size_t s = 0; s < shards.size(); ++s) {
        ShardRows& shard = shards[s];
        if (shard.index.manifestPairs != merged.manifestPairs || shard.index.manifestDigest != merged.manifestDigest) {
            error = "'" + shardDirs[s] + "' and '" + shardDirs[0] + "' are runs of different manifests";
            return false;
        }
        if (shard.withScale != shards[0].withScale) {
            error = "'" + shardDirs[s] + "' and '" + shardDirs[0] + "' were run one with a scale and one without";
            return false;
        }
        for (std::size_t r = 0; r < shard.rows.size(); ++r) {
            const std::size_t i = shard.index.rows[r];
            // With this bound and the refusal of duplicates below, the keys are distinct and in
            // range, so comparing counts after the loop is enough to prove that no pair is
            // missing.
            if (i >= merged.manifestPairs) {
                error = "'" + shardDirs[s] + "' names a pair the manifest does not have";
                return false;
            }
            // try_emplace keeps the entry already there, so on a duplicate `it` still tells which
            // folder brought the pair first.
            const auto [it, fresh] = byIndex.try_emplace(i, &shard.rows[r], s);
            if (!fresh) {
                error = "pair " + std::to_string(i + 1) + " of the manifest is in both '" +
                        shardDirs[it->second.second] + "' and '" + shardDirs[s] + "'";
                return false;
            }
        }
    }
    if (byIndex.size() != merged.manifestPairs) {
        std::string missing;
        std::size_t shown = 0;
        // At most ten missing pairs are named: with 12 missing, ten numbers are listed and, as 12
        // is above 10, ", ..." follows.
        for (std::size_t i = 0; i < merged.manifestPairs && shown < 10; ++i)
            if (!byIndex.count(i)) {
                missing += (shown++ ? ", " : "") + std::to_string(i + 1);
            }
        error = std::to_string(merged.manifestPairs - byIndex.size()) + " pairs of the manifest are in no folder (pair " +
                missing + (merged.manifestPairs - byIndex.size() > shown ? ", ..." : "") + "): is a shard missing?";
        return false;
    }
    std::vector<io::csv::Record> rows;
    for (auto& [i, entry] : byIndex) {
        // merged.shard keeps its default 1/1, which is right for a whole manifest.
        merged.rows.push_back(i);
        // The error cell has to be looked at before the row is moved away below.
        anyFailed = anyFailed || !(*entry.first)[3].empty();
        rows.push_back(std::move(*entry.first));
    }
    std::error_code ec;
    fs::create_directories(fs::u8path(outDir), ec);
    return writeRunFiles(outDir, merged, rows, shards[0].withScale, error);
}

} // namespace analysis::batch
