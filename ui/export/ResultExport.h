// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a result folder holds, as bytes ready to be written: the text files from
// analysis/ and what only Qt can draw (the result pictures as PNG, the charts as PNG and PDF,
// the PDF report).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <vector>

#include "analysis/results/ReportText.h"
#include "analysis/results/ResultBundle.h"
#include "analysis/results/Results.h"
#include "ui/charts/Chart.h"

struct ExportInput {
    const analysis::results::PairResult* pair = nullptr;
    // Full size, picture 0 before rain and 1 after; a null picture has no file.
    std::array<QImage, 2> grey, regions;
    QString projectFile;
    std::array<QString, 2> picturePaths;
    QDateTime when;
    analysis::results::Language language = analysis::results::Language::French;
    // Each picture's edit file, when it was corrected by hand (empty otherwise): saved as
    // edits1.json / edits2.json, which the reports then name.
    std::array<std::string, 2> editFiles;
};

// Empty when the picture cannot be encoded (a PNG file is never empty).
QByteArray pngBytes(const QImage& image);
// A chart drawn on a picture of `size`, or on one landscape A4 page.
QByteArray chartPng(const chart::Chart& chart, QSize size);
QByteArray chartPdf(const chart::Chart& chart);

// Every file of the bundle, in the order of analysis::results::bundleFileNamesWithEdits (those
// without content left out: a picture that was not read, a picture not corrected by hand); or, when a picture or chart cannot be encoded, why.
struct ExportedFiles {
    std::vector<analysis::results::BundleFile> files;
    std::string error;
};
ExportedFiles exportFiles(const ExportInput& input);
