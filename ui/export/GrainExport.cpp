// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/GrainExport.h"

#include <QDir>
#include <QStatusBar>

#include "ui/i18n/UiLanguage.h"
#include "analysis/export/ExportFiles.h"
#include "analysis/io/TextOut.h"
#include "analysis/results/PairRun.h"
#include "ui/base/CorePath.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/WaitCursor.h"

std::string GrainExport::write(const QString& folder, const std::array<std::string, 2>& paths,
                               const analysis::results::AnalysisParams& params)
{
    WaitCursor wait;
    analysis::rundir::ProjectPictures input;
    input.paths = paths;
    analysis::results::PairOptions options;
    options.paintRegions = false;
    options.keepLabels = true;
    const std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(input, params, options);
    const std::string dir = corePath(folder);
    if (!QDir().mkpath(folder))
        return "cannot create the folder '" + dir + "'";
    std::string why;
    for (int k = 0; k < 2 && why.empty(); ++k) {
        const analysis::chain::ChainResult& run = runs[static_cast<std::size_t>(k)];
        if (!run.ok)
            why = run.error;
        else
            analysis::exports::writeExport(dir, k + 1, run.path, run.labels, run.grains, {params.scaleMmPerPx, false}, why);
    }
    return why;
}

void GrainExport::exportChosen(bool projectLoaded, const std::array<std::string, 2>& paths,
                               const analysis::results::AnalysisParams& params)
{
    if (!projectLoaded) {
        bar_->showMessage(tr("Aucun projet ouvert : ouvrez d'abord un projet"), 5000);
        return;
    }
    const QString folder = dialogs_.getExistingDirectory(window_, tr("Exporter les grains dans"), QString());
    if (folder.isEmpty()) {
        bar_->showMessage(tr("Export abandonné"), 5000);
        return;
    }
    const std::string why = write(folder, paths, params);
    if (!why.empty()) {
        const QString text =
            tr("Grains non exportés : %1").arg(uilang::reasonText(why));
        bar_->showMessage(text);
        dialogs_.warning(window_, tr("Exporter"), text, {tr("OK")}, 0, 0);
        return;
    }
    bar_->showMessage(tr("Grains exportés dans %1 (contours GeoJSON, superposition PNG, étiquettes TIFF)").arg(folder), 5000);
}
