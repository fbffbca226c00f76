// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Analyse.h"

#include <cstdio>
#include <optional>

#include "analysis/io/Paths.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/ResultJson.h"
#include "analysis/results/StageFiles.h"
#include "cli/Arguments.h"
#include "cli/EditsOption.h"
#include "cli/ExportOption.h"
#include "cli/GeoTiffNote.h"
#include "cli/ParamsOptions.h"
#include "image/PictureDecoder.h"

namespace cli {

namespace {

// An empty directory name means that kind of output was not asked for: writeFiles tests just that,
// and directoryValue refuses an empty name from the command line. The seed is optional so that a
// given 0 stays distinct from no --seed at all.
struct AnalyseOptions {
    bool json = false;
    std::string outDir, stagesDir, grainsDir;
    std::optional<unsigned> seed;
    analysis::results::Language language = analysis::results::Language::French;
    ParamsOptions params;
    ExportOption exports;
    EditsOption edits;
    std::vector<std::string> positional;
};

// Scans from args[1]. An option with a value moves i onto that value through valueOf, and the
// loop's ++i then steps past it: with {"analyse", "--seed", "7", "a", "b"}, i goes 1, 2 (the
// value), 3, 4, which leaves a and b as positional.
AnalyseOptions parseOptions(const std::vector<std::string>& args)
{
    AnalyseOptions o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (o.params.take(args, i) || o.exports.take(args, i) || o.edits.take(args, i, "--edits1", 1) ||
            o.edits.take(args, i, "--edits2", 2))
            continue;
        if (a == "--json") {
            o.json = true;
        } else if (a == "--out") {
            o.outDir = directoryValue(args, i);
        } else if (a == "--stages") {
            o.stagesDir = directoryValue(args, i);
        } else if (a == "--grains") {
            o.grainsDir = directoryValue(args, i);
        } else if (a == "--seed") {
            unsigned v = 0;
            if (!parseUnsigned(valueOf(args, i), v))
                throw UsageError{"--seed needs a number from 0 to 4294967295"};
            o.seed = v;
        } else if (a == "--lang") {
            const std::string v = valueOf(args, i);
            if (v != "fr" && v != "en")
                throw UsageError{"--lang takes fr or en"};
            o.language = v == "en" ? analysis::results::Language::English : analysis::results::Language::French;
            setMessageLanguage(o.language);
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" or an empty argument is not an option here and falls through to the
            // positional ones.
            throw UsageError{"unknown option " + a};
        } else {
            o.positional.push_back(a);
        }
    }
    if (o.positional.empty() || o.positional.size() > 2)
        throw UsageError{"analyse takes a project file or two pictures"};
    // Run after the loop, so that they see every option whatever the order on the command line.
    o.exports.check();
    o.edits.load();
    return o;
}

// A project file, or the two pictures given directly. One picture alone is a usage error: read
// as a project, its bytes would be taken for paths.
analysis::rundir::ProjectPictures picturesOf(const std::vector<std::string>& positional)
{
    if (positional.size() == 2) {
        analysis::rundir::ProjectPictures p;
        p.paths = {positional[0], positional[1]};
        return p;
    }
    // The size is thrown away: whether it can be read at all tells a picture from a project file.
    unsigned long long w = 0, h = 0;
    if (readPictureSize(positional[0].c_str(), w, h))
        throw UsageError{"analyse takes a project file or two pictures; '" + positional[0] +
                         "' is a picture: give the picture after rain too"};
    return analysis::rundir::readProject(positional[0]);
}

// Writes one kind of output for both pictures into `dir`; false (reported) on any failure.
template <typename Write>
bool writeBoth(const std::string& dir, Write write)
{
    std::string error;
    if (!makeDirectory(dir, error)) {
        printError(error);
        return false;
    }
    bool ok = true;
    // The second picture is still tried when the first fails. write gets the index 0 or 1 and must
    // fill error before it returns false, since that text is printed.
    for (int k = 0; k < 2; ++k)
        if (!write(k, error)) {
            printError(error);
            ok = false;
        }
    return ok;
}

// Each kind of output is tried even after an earlier one failed: ok &= f() evaluates f() in every
// case, where ok && f() would skip it. Index k is 0 or 1, while file names and exports use the
// picture number k + 1.
bool writeFiles(const AnalyseOptions& o, const std::array<analysis::chain::ChainResult, 2>& runs,
                const analysis::results::PairResult& pair)
{
    bool ok = true;
    if (!o.outDir.empty())
        ok &= writeBoth(o.outDir, [&](int k, std::string& error) {
            return analysis::chain::writeResults(runs[k], analysis::rundir::workerFiles(k + 1, o.outDir), &error);
        });
    if (!o.stagesDir.empty())
        ok &= writeBoth(o.stagesDir, [&](int k, std::string& error) {
            return analysis::results::writeStageFiles(runs[k], k + 1, o.stagesDir, error);
        });
    if (!o.grainsDir.empty())
        ok &= writeBoth(o.grainsDir, [&](int k, std::string& error) {
            const analysis::results::PictureResult& r = pair.pictures[k];
            const std::string path = analysis::io::joinPath(
                o.grainsDir, analysis::results::grainsCsvName(k + 1), analysis::io::Separator::Always);
            if (!r.ok()) { // no table for a picture that was not read, not even an old one
                analysis::rundir::removeFile(path);
                // The missing table is no write failure; analyseCommand judges the reading itself,
                // from runs[k].ok.
                return true;
            }
            return analysis::rundir::writeFileAtomic(
                path, analysis::results::grainsCsv(r.grains, pair.scaleMmPerPx), &error);
        });
    // Only for the pictures that were read: the other one's error is reported already.
    if (o.exports.wanted())
        for (int k = 0; k < 2; ++k)
            if (pair.pictures[k].ok())
                ok &= o.exports.write(k + 1, runs[k], pair.pictures[k].grains, pair.scaleMmPerPx);
    return ok;
}

} // namespace

// A UsageError from the parsing or from picturesOf leaves through here uncaught, before anything
// is analysed or written.
int analyseCommand(const std::vector<std::string>& args)
{
    const AnalyseOptions o = parseOptions(args);
    const analysis::results::AnalysisParams params = o.params.resolve();
    const analysis::rundir::ProjectPictures input = picturesOf(o.positional);

    // The chain is told up front what the later steps ask for: the first flag follows --stages,
    // the last is set when exports or edits are in use.
    std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(
        input, params, {!o.stagesDir.empty(), o.seed, true, o.exports.wanted() || o.edits.any()});
    const bool read = runs[0].ok && runs[1].ok;
    // Edits have to come before pairResultOf, which takes the grains out of runs: that way the
    // report, the tables and the exports all work from the edited runs.
    for (int k = 0; k < 2; ++k)
        o.edits.apply(k + 1, runs[static_cast<std::size_t>(k)]);
    // The runs keep their rasters and statistics for the files; their grains move to the pair.
    const analysis::results::PairResult pair = analysis::results::pairResultOf(runs, params);
    // Said on standard error too, in the message language, whatever the report's language.
    for (const analysis::results::PictureResult& picture : pair.pictures)
        if (picture.problem)
            printError(picture.problem->detail);
    if (!params.scaleMmPerPx)
        for (const analysis::results::PictureResult& picture : pair.pictures)
            printGeoTiffNote(picture.path);
    // Files go first, then the report, which is printed even when a picture was not read or a file
    // could not be written; the exit code is then kFailed.
    const bool written = writeFiles(o, runs, pair);
    const std::string out =
        o.json ? analysis::results::resultJson(pair) : analysis::results::reportText(pair, o.language);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return read && written ? kOk : kFailed;
}

} // namespace cli
