// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/ResultBundle.h"

#include "analysis/io/Paths.h"
#include "analysis/results/GrainsCsv.h"
#include "analysis/results/ResultJson.h"
#include "analysis/rundir/RunFiles.h"
#include "analysis/io/TextOut.h"

namespace analysis::results {

// Names the files of a result bundle and builds the content of the text ones in memory.
// bundleTextFiles renders the report, the JSON, the grain tables and the parameter file from one
// PairResult and returns them as pairs of name and bytes. Nothing reaches the disk until
// writeBundleFile is called for one of them. The parameter lines take the same route as the
// report: paramsOfPair gathers the settings, and parameterLines joins them with the words of the
// chosen language.
std::string greyPngName(int picture)
{
    return "grey" + std::to_string(picture) + ".png";
}

std::string regionsPngName(int picture)
{
    return "regions" + std::to_string(picture) + ".png";
}

namespace {

// Fragments of the parameter lines. They carry their own commas and spaces, so a line is made by
// plain joining, and a part that is left out takes its comma with it.
struct ParamWords {
    const char* title;
    const char* picture[2];
    const char* threshold;
    const char* element;
    const char* offset;
    const char* dilate;
    const char* split;
    const char* minGrain;
    const char* yes;
    const char* no;
    const char* scale;
    const char* pixels;
    const char* mmPerPx;
    const char* photo;        // the photo detector's line, before its grain diameters
    const char* estimated;
    const char* diameterRange[2]; // "MIN", then " to ", "MAX", " pixels"
    const char* edgeGrainsCounted;
    const char* roi[2];           // then the number of corners, then the rest
};

const ParamWords kFrenchParams{
    "Paramètres:",
    {"Image avant pluies: ", "Image après pluies: "},
    "seuil du chapeau haut de forme ",
    ", élément ",
    ", décalage du niveau ",
    ", dilatation ",
    ", grains collés séparés ",
    ", plus petit grain compté (en pixels) ",
    "oui",
    "non",
    "Echelle: ",
    "pixels",
    " mm par pixel",
    "méthode photographie, diamètre des grains ",
    "estimé",
    {" à ", " pixels"},
    ", grains coupés par le bord comptés",
    {", zone d'intérêt (polygone de ", " sommets)"},
};

// Filled by position like the French table: a new member of ParamWords needs an entry at the same
// place in both.
const ParamWords kEnglishParams{
    "Settings:",
    {"Picture before rain: ", "Picture after rain: "},
    "top-hat threshold ",
    ", element ",
    ", level offset ",
    ", dilation ",
    ", touching grains separated ",
    ", smallest grain counted (in pixels) ",
    "yes",
    "no",
    "Scale: ",
    "pixels",
    " mm per pixel",
    "photo method, grain diameter ",
    "estimated",
    {" to ", " pixels"},
    ", grains cut by the edge counted",
    {", region of interest (polygon of ", " corners)"},
};

// "estimated", or the hints as given (0 on one side: that side is estimated).
std::string grainDiameters(const chain::ChainParams& p, const ParamWords& w)
{
    // With no hint at all one word is enough; the general form below would read "estimated to
    // estimated pixels". With a minimum of 0 and a maximum of 40 it gives "estimated to 40
    // pixels".
    if (p.grainMinPx == 0 && p.grainMaxPx == 0)
        return w.estimated;
    const auto side = [&w](int px) { return px > 0 ? std::to_string(px) : std::string(w.estimated); };
    return side(p.grainMinPx) + w.diameterRange[0] + side(p.grainMaxPx) + w.diameterRange[1];
}

// What is said only when set, so that the lines of the defaults read as they always have.
std::string edgeAndRoi(const chain::ChainParams& p, const ParamWords& w)
{
    std::string out = p.includeEdgeGrains ? w.edgeGrainsCounted : "";
    if (!p.roi.empty())
        out += w.roi[0] + std::to_string(p.roi.size()) + w.roi[1];
    return out;
}

// Names only the settings that go with the detector: for Photo the threshold, element, level
// offset and dilation are left out and the grain diameters stand in their place. Separation,
// smallest grain, edge grains and region are handled alike for both.
std::string pictureParamsLine(const chain::ChainParams& p, int k, const ParamWords& w)
{
    const auto yesNo = [&w](bool b) { return std::string(b ? w.yes : w.no); };
    if (p.detector == chain::Detector::Photo)
        return w.picture[k] + (w.photo + grainDiameters(p, w)) + w.split + yesNo(p.split) + w.minGrain +
               std::to_string(p.minGrainPx) + edgeAndRoi(p, w);
    // The inner parentheses are needed: w.picture[k] and w.threshold are both const char* and
    // cannot be added to each other, so a std::string has to be formed first.
    return w.picture[k] + (w.threshold + std::to_string(p.topHatThreshold)) + w.element + std::to_string(p.element) +
           w.offset + std::to_string(p.levelOffset) + w.dilate + yesNo(p.dilate) + w.split + yesNo(p.split) +
           w.minGrain + std::to_string(p.minGrainPx) + edgeAndRoi(p, w);
}

} // namespace

// Lists names, not files known to exist: both grain tables are here, although bundleTextFiles
// makes none for a picture without figures. The edit files are left to bundleFileNamesWithEdits.
std::vector<std::string> bundleFileNames()
{
    return {kReportText,     kResultJson,     grainsCsvName(1),       grainsCsvName(2),
            kParams,         greyPngName(1),  regionsPngName(1), greyPngName(2),
            regionsPngName(2), kHistogramPng, kHistogramPdf, kCurvesPng,
            kCurvesPdf,      kReportPdf};
}

// Any number other than 2 gives the name for picture 1.
std::string editsJsonName(int picture)
{
    return picture == 2 ? "edits2.json" : "edits1.json";
}

std::vector<std::string> bundleFileNamesWithEdits()
{
    std::vector<std::string> names = bundleFileNames();
    names.push_back(editsJsonName(1));
    names.push_back(editsJsonName(2));
    return names;
}

AnalysisParams paramsOfPair(const PairResult& pair)
{
    AnalysisParams params;
    params.pictures = {pair.pictures[0].params, pair.pictures[1].params};
    params.scaleMmPerPx = pair.scaleMmPerPx;
    return params;
}

std::vector<ReportLine> parameterLines(const AnalysisParams& params, Language language)
{
    const ParamWords& w = language == Language::English ? kEnglishParams : kFrenchParams;
    // Without a scale the line reads "Scale: pixels"; an unset scale is never written as a number.
    const std::string scale = params.scaleMmPerPx ? io::shortest(*params.scaleMmPerPx) + w.mmPerPx : w.pixels;
    return {{w.title, true},
            {pictureParamsLine(params.pictures[0], 0, w)},
            {pictureParamsLine(params.pictures[1], 1, w)},
            {w.scale + scale}};
}

std::vector<BundleFile> bundleTextFiles(const PairResult& pair, Language language)
{
    const AnalysisParams params = paramsOfPair(pair);
    // reportText already ends its last line, so this extra line end makes the blank line before
    // the parameters.
    std::string report = reportText(pair, language) + "\n";
    for (const ReportLine& line : parameterLines(params, language))
        report += line.text + "\n";

    std::vector<BundleFile> files{{kReportText, report}, {kResultJson, resultJson(pair)}};
    // The index counts from 0 and the file names from 1, so pictures[0] goes into the table named
    // for 1. A picture with a problem gets no table rather than an empty one, so the result holds
    // three to five files and must be searched by name, not by position.
    for (int k = 0; k < 2; ++k) {
        const PictureResult& picture = pair.pictures[static_cast<std::size_t>(k)];
        if (picture.ok())
            files.push_back({grainsCsvName(k + 1), grainsCsv(picture.grains, pair.scaleMmPerPx)});
    }
    files.push_back({kParams, paramsJson(params)});
    return files;
}

bool writeBundleFile(const std::string& dir, const BundleFile& file, std::string& error)
{
    return rundir::writeFileAtomic(io::joinPath(dir, file.name, io::Separator::Slash), file.bytes, &error);
}

} // namespace analysis::results
