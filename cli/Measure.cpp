// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Measure.h"

#include <cstdio>

#include "analysis/io/Paths.h"
#include "analysis/io/TextOut.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/Results.h"
#include "analysis/results/ResultJson.h"
#include "analysis/results/StageFiles.h"
#include "cli/Arguments.h"
#include "cli/EditsOption.h"
#include "cli/ExportOption.h"
#include "cli/GeoTiffNote.h"
#include "cli/ParamsOptions.h"

namespace cli {

namespace {

// Runs one picture through the detection chain and reports its figures on standard output as text
// or JSON. Options are checked and edit files read before the analysis; the edits are then
// replayed on the run, the figures built from it, the requested files written and the report
// printed last. A picture that cannot be read, or a file that cannot be written, still gets a
// report but makes the command fail. The picture goes by number 1 in the edit, stage, table and
// export calls.
struct MeasureOptions {
    bool json = false;
    std::string stagesDir, grainsDir;
    ParamsOptions params;
    ExportOption exports;
    EditsOption edits;
    std::string picture;
};

// Reading starts at args[1]. A lone "-" counts as the picture, because an option needs at least
// one character after the dash.
MeasureOptions parseOptions(const std::vector<std::string>& args)
{
    MeasureOptions o;
    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The shared option groups come first, and the || stops at the first one that accepts the
        // argument, so a single group consumes it.
        if (o.params.take(args, i) || o.exports.take(args, i) || o.edits.take(args, i, "--edits", 1))
            continue;
        if (a == "--json")
            o.json = true;
        else if (a == "--stages")
            o.stagesDir = directoryValue(args, i);
        else if (a == "--grains")
            o.grainsDir = directoryValue(args, i);
        else if (a.size() > 1 && a[0] == '-')
            throw UsageError{"unknown option " + a};
        else
            positional.push_back(a);
    }
    if (positional.size() != 1)
        throw UsageError{"measure takes one picture"};
    // Both wait for the end of the loop: the export options may come in any order, and edit files
    // are read only once the command line is known to be well formed.
    o.exports.check();
    o.edits.load();
    o.picture = positional[0];
    return o;
}

// "D16 / D50 / D84" of a distribution's percentiles, in pixels or, with a scale, millimetres.
std::string percentilesText(const analysis::measure::Percentiles& p, const std::optional<double>& scale)
{
    // Without a scale the factor is 1, which leaves pixels; at 0.5 mm per pixel, a percentile of
    // 40 px becomes 20 mm.
    const auto at = [&](int percent) {
        return analysis::io::fixed3(p[analysis::measure::percentileIndex(percent)] * scale.value_or(1.0));
    };
    return at(16) + " / " + at(50) + " / " + at(84) + (scale ? " mm" : " px");
}

// A picture with a problem gets its path and the error only, as its figures would mean nothing.
std::string figuresText(const analysis::results::PictureResult& r, const std::optional<double>& scale)
{
    std::string out = "picture: " + analysis::io::escapeInvalidUtf8(r.path) + "\n";
    if (!r.ok())
        return out + "error: " + analysis::io::escapeInvalidUtf8(r.problem->detail) + "\n";
    const analysis::measure::Distribution& d = r.distribution;
    out += std::string("detector: ") + analysis::chain::detectorName(r.params.detector) + "\n";
    out += "grains: " + std::to_string(r.grains.size()) + " (" + std::to_string(d.count) + " of at least " +
           std::to_string(d.minGrainPx) + " px in the distribution; " + std::to_string(d.edgeGrains) +
           (d.includesEdgeGrains ? " cut by the edge, counted)\n" : " cut by the edge, left out)\n");
    // Either set of percentiles can be absent, and its line is then left out.
    if (d.bAxis)
        out += "b-axis D16 / D50 / D84: " + percentilesText(*d.bAxis, scale) + "\n";
    if (d.equivDiameter)
        out += "equivalent diameter D16 / D50 / D84: " + percentilesText(*d.equivDiameter, scale) + "\n";
    if (r.edits)
        out += analysis::results::editedLine(*r.edits, analysis::results::Language::English) + "\n";
    return out;
}

// Writes the stage files, the grain table and the export in that order, stopping at the first
// failure. The stage files are attempted even for a picture with a problem; the table and the
// export need a good result.
bool writeOutputs(const MeasureOptions& o, const analysis::chain::ChainResult& run,
                  const analysis::results::PictureResult& r, const std::optional<double>& scale)
{
    std::string error;
    bool ok = true;
    if (!o.stagesDir.empty())
        ok = makeDirectory(o.stagesDir, error) && analysis::results::writeStageFiles(run, 1, o.stagesDir, error);
    if (ok && !o.grainsDir.empty() && r.ok()) {
        const std::string path = analysis::io::joinPath(o.grainsDir, analysis::results::grainsCsvName(1),
                                                        analysis::io::Separator::Always);
        ok = makeDirectory(o.grainsDir, error) &&
             analysis::rundir::writeFileAtomic(path, analysis::results::grainsCsv(r.grains, scale), &error);
    }
    // Covers the stage files and the table only. The export prints its own error, so that one must
    // not be printed again here.
    if (!ok) {
        printError(error);
        return false;
    }
    // True when no export is wanted or there is nothing to export; otherwise the export decides.
    return !o.exports.wanted() || !r.ok() || o.exports.write(1, run, r.grains, scale);
}

} // namespace

int measureCommand(const std::vector<std::string>& args)
{
    const MeasureOptions o = parseOptions(args);
    const analysis::results::AnalysisParams params = o.params.resolve();
    // Tested on the resolved parameters, so a scale from the parameter file silences the note as
    // well as --scale does.
    if (!params.scaleMmPerPx)
        printGeoTiffNote(o.picture);
    analysis::chain::ChainOptions chainOptions;
    // Stage pictures are requested only when they will be written, and labels only when an export
    // or an edit file needs them.
    chainOptions.keepStages = !o.stagesDir.empty();
    chainOptions.paintRegions = !o.stagesDir.empty();
    chainOptions.keepLabels = o.exports.wanted() || o.edits.any();
    analysis::chain::ChainResult run = analysis::chain::runFile(o.picture, params.pictures[0], chainOptions);
    // Saved here because run is handed over by std::move below, after which its flag should not be
    // relied on.
    const bool read = run.ok;
    o.edits.apply(1, run);
    // Takes the run's grains; its rasters stay for the stage files.
    const analysis::results::PictureResult figures = analysis::results::pictureResult(std::move(run));
    const bool written = writeOutputs(o, run, figures, params.scaleMmPerPx);
    const std::string out = o.json ? analysis::results::pictureJson(figures, params.scaleMmPerPx) + "\n"
                                   : figuresText(figures, params.scaleMmPerPx);
    // Written by length, so the text is never taken as a format string.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return read && written ? kOk : kFailed;
}

} // namespace cli
