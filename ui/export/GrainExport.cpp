// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/GrainExport.h"

#include <QDir>
#include <QStatusBar>

#include "ui/i18n/UiLanguage.h"
#include "analysis/edit/EditFile.h"
#include "analysis/edit/EditReplay.h"
#include "analysis/export/ExportFiles.h"
#include "analysis/io/TextOut.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/ResultBundle.h"
#include "ui/base/CorePath.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/WaitCursor.h"

namespace {

// The picture's edit file replayed on its run; false with the reason when it cannot be.
bool replayed(const std::string& text, int picture, analysis::chain::ChainResult& run, std::string& why)
{
    // No edit file means nothing to correct: the run stays as computed and this counts as success.
    if (text.empty())
        return true;
    analysis::edit::EditFile file;
    const std::string name = analysis::results::editsJsonName(picture);
    if (!analysis::edit::parseEditFile(text, file, why)) {
        why = "edit file '" + name + "': " + why;
        return false;
    }
    return analysis::edit::replayEdits(file, name, run, why);
}

} // namespace

// Runs both pictures through the chain, then for each one replays its edits and writes its files.
// The first reason met ends the loop and is returned; files already written for the first picture
// stay in the folder when the second fails.
std::string GrainExport::write(const QString& folder, const std::array<std::string, 2>& paths,
                               const analysis::results::AnalysisParams& params, const Choices& choices)
{
    // Lives until this function returns, so it is gone before exportChosen opens a warning box.
    WaitCursor wait;
    analysis::rundir::ProjectPictures input;
    input.paths = paths;
    analysis::results::PairOptions options;
    options.paintRegions = false;
    // The label pictures must survive the run because writeExport takes them below.
    options.keepLabels = true;
    std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(input, params, options);
    const std::string dir = corePath(folder);
    if (!QDir().mkpath(folder))
        return "cannot create the folder '" + dir + "'";
    std::string why;
    // An empty reason is what keeps the loop going and what means success at the end, so each
    // failing step has to leave text in it. Pictures are numbered from 1 in file names, hence k +
    // 1.
    for (int k = 0; k < 2 && why.empty(); ++k) {
        analysis::chain::ChainResult& run = runs[static_cast<std::size_t>(k)];
        if (!run.ok)
            why = run.error;
        else if (replayed(choices.editFiles[static_cast<std::size_t>(k)], k + 1, run, why))
            analysis::exports::writeExport(dir, k + 1, run.path, run.labels, run.grains, {params.scaleMmPerPx, choices.ids},
                                           why);
    }
    return why;
}

// Leaves early, with only a status message, when no project is open or no folder is chosen; the
// chain does not run before both are settled.
void GrainExport::exportChosen(bool projectLoaded, const std::array<std::string, 2>& paths,
                               const analysis::results::AnalysisParams& params, const Choices& choices)
{
    if (!projectLoaded) {
        bar_->showMessage(tr("Aucun projet ouvert : ouvrez d'abord un projet"), 5000);
        return;
    }
    const QString folder = dialogs_.getExistingDirectory(window_, tr("Exporter les grains dans"), QString());
    // The dialog returns an empty path when the user cancels.
    if (folder.isEmpty()) {
        bar_->showMessage(tr("Export abandonné"), 5000);
        return;
    }
    const std::string why = write(folder, paths, params, choices);
    if (!why.empty()) {
        const QString text =
            tr("Grains non exportés : %1").arg(uilang::reasonText(why));
        // Shown without a time limit, unlike the other messages, so the reason remains on the bar
        // after the box is closed.
        bar_->showMessage(text);
        dialogs_.warning(window_, tr("Exporter"), text, {tr("OK")}, 0, 0);
        return;
    }
    bar_->showMessage(tr("Grains exportés dans %1 (contours GeoJSON, superposition PNG, étiquettes TIFF)").arg(folder), 5000);
}
