// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/batch/BatchPair.h"

#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "analysis/edit/EditFile.h"
#include "analysis/edit/EditReplay.h"
#include "analysis/edit/PictureIdentity.h"
#include "analysis/io/JsonMember.h"
#include "analysis/io/Paths.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/ResultJson.h"
#include "analysis/rundir/RunFiles.h"
#include "analysis/io/TextOut.h"
#include "image/FileIO.h"

namespace analysis::batch {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

std::string inFolder(const std::string& folder, const std::string& name)
{
    return io::joinPath(folder, name, io::Separator::Always);
}

// Removes the pair's result.json, so that a run killed before the new one is written leaves
// the pair to be done again, and the temporary files a killed run may have left.
void clearPairFolder(const std::string& folder)
{
    rundir::removeFile(inFolder(folder, kResultName));
    rundir::sweepTemporaryFiles(folder);
}

bool makeFolder(const std::string& folder, std::string& error)
{
    std::error_code ec;
    fs::create_directories(fs::u8path(folder), ec);
    // An existing folder is no error for create_directories, so a resumed batch passes. The second
    // test covers a path that exists but is something else.
    if (ec || !fs::is_directory(fs::u8path(folder))) {
        error = "cannot create the folder '" + folder + "': " + (ec ? ec.message() : "not a folder");
        return false;
    }
    return true;
}

// Gives the reasons of the failed pictures, separated by "; ", or an empty string when both are
// fine; runPair takes the empty string as success.
std::string joinErrors(const results::PairResult& pair)
{
    std::string errors;
    for (const results::PictureResult& p : pair.pictures)
        if (!p.ok())
            errors += (errors.empty() ? "" : "; ") + p.problem->detail;
    return errors;
}

bool writeGrainTables(const std::string& folder, const results::PairResult& pair, bool grains, std::string& error)
{
    for (int k = 0; k < 2; ++k) {
        const results::PictureResult& r = pair.pictures[static_cast<std::size_t>(k)];
        // Pictures are counted from 0 here but from 1 in the table names, so index 0 gives the
        // name for 1.
        const std::string path = inFolder(folder, results::grainsCsvName(k + 1));
        if (!grains || !r.ok()) { // no table but this run's, not even an old one
            rundir::removeFile(path);
            continue;
        }
        if (!rundir::writeFileAtomic(path, results::grainsCsv(r.grains, pair.scaleMmPerPx), &error))
            return false;
    }
    return true;
}

using io::json::member;

bool sameScale(const Json& recorded, const std::optional<double>& scale)
{
    // A recorded null stands for no scale. Numbers must match exactly, so even a tiny change of
    // scale has the pair done again.
    if (!scale)
        return recorded.is_null();
    return recorded.is_number() && recorded.get<double>() == *scale;
}

// The edits recorded for a picture are those of its edit cell, as the file now is.
bool sameEdits(const Json& recorded, const std::string& editFile)
{
    // With no edit file now, only a recorded null matches, so taking the file out of the manifest
    // also has the pair done again.
    if (editFile.empty())
        return recorded.is_null();
    std::string bytes, why;
    if (!recorded.is_object() || !fileio::readAll(editFile.c_str(), bytes, why))
        return false;
    // The hash is taken from the file's present bytes, which shows a change made under the same
    // name. A file that can no longer be read has already counted as a mismatch.
    const std::string hash =
        edit::hashText(edit::fnv1a64(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    return member(recorded, "file") == io::escapeInvalidUtf8(editFile) && member(recorded, "file_fnv1a64") == hash;
}

// Each run that read its picture gets its edit file replayed; a file that cannot be read or
// does not fit leaves that picture without figures, with the reason.
void applyEdits(const PairEntry& pair, std::array<chain::ChainResult, 2>& runs)
{
    for (std::size_t k = 0; k < 2; ++k) {
        chain::ChainResult& run = runs[k];
        // A run that failed earlier keeps its own error; there is nothing to replay on.
        if (pair.edits[k].empty() || !run.ok)
            continue;
        edit::EditFile file;
        std::string error;
        if (!edit::readEditFile(pair.edits[k], file, error) || !edit::replayEdits(file, pair.edits[k], run, error)) {
            // Built afresh, so that no figures of the unedited run are left beside the error; only
            // the path, the parameters and the reason carry over.
            chain::ChainResult refused;
            refused.path = run.path;
            refused.params = run.params;
            refused.error = error;
            run = std::move(refused);
        }
    }
}

} // namespace

std::string pairFolder(const std::string& outDir, const PairEntry& pair)
{
    return inFolder(outDir, pairFolderName(pair.name));
}

// Compares what result.json recorded with what a run would use now, and gives false at the first
// difference. `text` is filled only on success and otherwise left as it was.
bool resultComplete(const std::string& outDir, const PairEntry& pair, const Settings& settings, std::string* text)
{
    const std::string folder = pairFolder(outDir, pair);
    std::string bytes, why;
    // A last byte other than a newline marks the file as cut short, before any parsing.
    if (!fileio::readAll(inFolder(folder, kResultName).c_str(), bytes, why) || bytes.empty() || bytes.back() != '\n')
        return false;
    // With exceptions off, broken text gives a discarded value instead of a throw.
    const Json result = Json::parse(bytes, nullptr, false);
    const Json& pictures = member(result, "pictures");
    if (!pictures.is_array() || pictures.size() != 2 || !member(result, "evolution").is_object() ||
        !sameScale(member(result, "scale_mm_per_px"), settings.params.scaleMmPerPx))
        return false;
    for (std::size_t k = 0; k < 2; ++k) {
        const Json& p = pictures[k];
        const Json& path = member(p, "path");
        const Json& error = member(p, "error");
        // Parsed back so that the comparison is between JSON values, where spacing and the order
        // of members do not matter.
        const Json expected = Json::parse(results::pictureParamsJson(settings.params.pictures[k], false));
        // A recorded error is accepted like a null one: a pair whose picture failed counts as
        // complete and is not tried again while its inputs stay the same.
        if (!path.is_string() || path.get<std::string>() != io::escapeInvalidUtf8(pair.pictures.paths[k]) ||
            !(error.is_null() || error.is_string()) || member(p, "parameters") != expected ||
            !sameEdits(member(p, "edits"), pair.edits[k]))
            return false;
        std::error_code ec;
        // A table is asked for only where writeGrainTables leaves one, that is for a picture
        // without an error.
        if (settings.grains && error.is_null() &&
            !fs::is_regular_file(fs::u8path(inFolder(folder, results::grainsCsvName(static_cast<int>(k) + 1))), ec))
            return false;
    }
    if (text)
        *text = std::move(bytes);
    return true;
}

// The order matters: clear the folder, analyse, replay the edits, draw up the result, return the
// buffers, write. `ok` is set only at the end, so each early return is a failure.
PairOutcome runPair(const PairEntry& pair, const Settings& settings, const std::string& outDir,
                    std::array<chain::Workspace, 2>* workspaces)
{
    PairOutcome outcome;
    const std::string folder = pairFolder(outDir, pair);
    if (!makeFolder(folder, outcome.error))
        return outcome;
    clearPairFolder(folder);

    results::PairOptions options;
    options.paintRegions = false; // a batch writes no pictures
    // Both pictures are analysed at once, so each needs a workspace of its own.
    if (workspaces)
        options.workspaces = {&(*workspaces)[0], &(*workspaces)[1]};
    // One edit file is enough to keep the labels of both pictures, as the option covers the whole
    // pair.
    options.keepLabels = !pair.edits[0].empty() || !pair.edits[1].empty();
    std::array<chain::ChainResult, 2> runs = results::runPair(pair.pictures, settings.params, options);
    // Must come before pairResultOf, so that the result is taken from the edited runs.
    applyEdits(pair, runs);
    const results::PairResult result = results::pairResultOf(runs, settings.params);
    // The buffers go back only after the result has been drawn from the runs; `runs` is not used
    // again after this.
    if (workspaces)
        for (std::size_t k = 0; k < 2; ++k)
            (*workspaces)[k].recycle(runs[k]);

    std::string error;
    // If a table cannot be written, result.json is not attempted, and since the old one is gone
    // the pair stays incomplete.
    if (!writeGrainTables(folder, result, settings.grains, error) ||
        !rundir::writeFileAtomic(inFolder(folder, kResultName), results::resultJson(result), &error)) {
        outcome.error = error;
        return outcome;
    }
    // A picture's error makes the outcome a failure although the files were written, and
    // result.json holds that error for the summary.
    outcome.error = joinErrors(result);
    outcome.ok = outcome.error.empty();
    return outcome;
}

} // namespace analysis::batch
