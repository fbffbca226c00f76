// SPDX-License-Identifier: GPL-3.0-or-later
// The result bundle of a pair: the files a result folder holds and the content of those that
// are text (report, JSON, grain tables, parameter file). The pictures, charts and the PDF
// report are drawn by the window, which writes them under the names given here.
#pragma once

#include <string>
#include <vector>

#include "analysis/results/ParamsFile.h"
#include "analysis/results/ReportText.h"
#include "analysis/results/Results.h"

namespace analysis::results {
inline constexpr const char* kReportText = "report.txt";
inline constexpr const char* kResultJson = "result.json";
inline constexpr const char* kParams = "params.json";
inline constexpr const char* kReportPdf = "report.pdf";
inline constexpr const char* kHistogramPng = "histogram.png";
inline constexpr const char* kHistogramPdf = "histogram.pdf";
inline constexpr const char* kCurvesPng = "distribution.png";
inline constexpr const char* kCurvesPdf = "distribution.pdf";
// Picture 1 (before rain) or 2 (after rain): its grey picture and its region picture.
std::string greyPngName(int picture);
std::string regionsPngName(int picture);
struct BundleFile {
    std::string name;
    std::string bytes;
};

// Every file name of a bundle, in the order they are written.
std::vector<std::string> bundleFileNames();
// Picture 1 or 2's edit file: a bundle holds it only when that picture was corrected by hand.
std::string editsJsonName(int picture);
// bundleFileNames and both edit files: every name a bundle may hold.
std::vector<std::string> bundleFileNamesWithEdits();

// The parameters a pair was found with: each picture's own and the pair's scale.
AnalysisParams paramsOfPair(const PairResult& pair);

// The parameters as report lines: a title, one line per picture, the scale.
std::vector<ReportLine> parameterLines(const AnalysisParams& params, Language language);

// The text files of the bundle: report.txt (the statistics report, then a blank line and the
// parameters), result.json, grains1.csv, grains2.csv (none for a picture without figures) and
// params.json.
std::vector<BundleFile> bundleTextFiles(const PairResult& pair, Language language);

// Writes one file into `dir` atomically; on failure `error` names the file and the reason.
bool writeBundleFile(const std::string& dir, const BundleFile& file, std::string& error);

} // namespace analysis::results
