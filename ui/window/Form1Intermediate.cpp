// SPDX-License-Identifier: GPL-3.0-or-later
// "Intermedaire": both pictures of the current project through the chain again with the
// settings in force, and every intermediate picture written into a folder the user chooses.
#include "ui/window/Form1.h"

#include <QDir>
#include <QFile>
#include <QStatusBar>

#include "analysis/results/PairRun.h"
#include "analysis/results/StageFiles.h"
#include "analysis/io/TextOut.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/CorePath.h"
#include "ui/base/WaitCursor.h"

// Runs both pictures of the current project through the analysis again and writes the stages kept
// from it into the chosen folder. Without a loaded project or a chosen folder, a five-second
// status message is all that happens. The string why steers the rest: while it is empty the work
// goes on, and once set it ends up in the status bar and a message box. lastResults and processed
// stay as they were.
void Form1::traitementIntermediaires()
{
    if (!projectLoaded()) {
        statusBar()->showMessage(tr("Aucun projet ouvert : ouvrez d'abord un projet"), 5000);
        return;
    }
    const QString folder = modalDialogs->getExistingDirectory(this, tr("Enregistrer les images intermédiaires dans"), QString());
    if (folder.isEmpty()) {
        statusBar()->showMessage(tr("Enregistrement abandonné"), 5000);
        return;
    }

    std::string why;
    {
        // Lives only to the end of this block, so it is gone before the message box below opens.
        WaitCursor wait;
        analysis::rundir::ProjectPictures input;
        input.paths = picturePaths_;
        analysis::results::PairOptions options;
        options.keepStages = true;
        const std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(input, settings.params, options);
        const std::string dir = corePath(folder);
        if (!QDir().mkpath(folder))
            why = "cannot create the folder '" + dir + "'";
        // A failure at k = 0 fills why, so picture 2 is not attempted.
        for (int k = 0; k < 2 && why.empty(); ++k) {
            const analysis::chain::ChainResult& run = runs[static_cast<std::size_t>(k)];
            if (!run.ok)
                why = run.error;
            else
                analysis::results::writeStageFiles(run, k + 1, dir, why);
        }
    }
    if (!why.empty()) {
        const QString text =
            tr("Images intermédiaires non enregistrées : %1").arg(QString::fromStdString(analysis::io::escapeInvalidUtf8(why)));
        statusBar()->showMessage(text);
        modalDialogs->warning(this, tr("Intermedaire"), text, {tr("OK")}, 0, 0);
        return;
    }
    statusBar()->showMessage(tr("Images intermédiaires enregistrées dans %1").arg(folder), 5000);
}
