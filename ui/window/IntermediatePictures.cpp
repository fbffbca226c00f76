// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/IntermediatePictures.h"

#include <QDir>
#include <QStatusBar>

#include "analysis/io/TextOut.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/StageFiles.h"
#include "ui/base/CorePath.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/WaitCursor.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"

std::string IntermediatePictures::write(const QString& folder) const
{
    std::string why;
    WaitCursor wait;
    analysis::rundir::ProjectPictures input;
    input.paths = session_.picturePaths();
    analysis::results::PairOptions options;
    options.keepStages = true;
    const std::array<analysis::chain::ChainResult, 2> runs =
        analysis::results::runPair(input, window_.settings.params, options);
    const std::string dir = corePath(folder);
    if (!QDir().mkpath(folder))
        why = "cannot create the folder '" + dir + "'";
    for (int k = 0; k < 2 && why.empty(); ++k) {
        const analysis::chain::ChainResult& run = runs[static_cast<std::size_t>(k)];
        if (!run.ok)
            why = run.error;
        else
            analysis::results::writeStageFiles(run, k + 1, dir, why);
    }
    return why;
}

void IntermediatePictures::saveAll()
{
    QStatusBar* bar = window_.statusBar();
    if (!session_.projectLoaded()) {
        bar->showMessage(tr("Aucun projet ouvert : ouvrez d'abord un projet"), 5000);
        return;
    }
    const QString folder = window_.modalDialogs->getExistingDirectory(
        &window_, tr("Enregistrer les images intermédiaires dans"), QString());
    if (folder.isEmpty()) {
        bar->showMessage(tr("Enregistrement abandonné"), 5000);
        return;
    }
    const std::string why = write(folder);
    if (!why.empty()) {
        const QString text = tr("Images intermédiaires non enregistrées : %1")
                                 .arg(QString::fromStdString(analysis::io::escapeInvalidUtf8(why)));
        bar->showMessage(text);
        window_.modalDialogs->warning(&window_, tr("Intermedaire"), text, {tr("OK")}, 0, 0);
        return;
    }
    bar->showMessage(tr("Images intermédiaires enregistrées dans %1").arg(folder), 5000);
}
