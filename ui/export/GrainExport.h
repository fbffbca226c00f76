// SPDX-License-Identifier: GPL-3.0-or-later
// Fichier › Exporter: both pictures of the current project through the chain again with the
// settings in force, the corrections made by hand replayed on them, and each one's grains
// written for other tools into a folder the user chooses (1-grains.geojson, 1-overlay.png,
// 1-labels.tif, then 2-...), as graniva-cli analyse --edits1 --edits2 --export writes them.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>
#include <string>

#include "analysis/results/ParamsFile.h"

class ModalDialogs;
class QStatusBar;
class QWidget;

class GrainExport {
    Q_DECLARE_TR_FUNCTIONS(GrainExport)
public:
    GrainExport(QWidget* window, ModalDialogs& dialogs, QStatusBar* bar) : window_(window), dialogs_(dialogs), bar_(bar) {}

    // What is exported beside the pictures and settings: each picture's edit file (empty: not
    // corrected), and whether the overlay carries the grain ids.
    struct Choices {
        std::array<std::string, 2> editFiles;
        bool ids = false;
    };

    // Asks for the folder, writes, and says how it went in the status bar (and a warning box on
    // failure).
    void exportChosen(bool projectLoaded, const std::array<std::string, 2>& paths,
                      const analysis::results::AnalysisParams& params, const Choices& choices);

    // Why the files could not all be written into `folder` (empty: they were).
    static std::string write(const QString& folder, const std::array<std::string, 2>& paths,
                             const analysis::results::AnalysisParams& params, const Choices& choices);

private:
    QWidget* window_;
    ModalDialogs& dialogs_;
    QStatusBar* bar_;
};
