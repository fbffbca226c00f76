// SPDX-License-Identifier: GPL-3.0-or-later
// "Enregistrer" and "Enregistrer sous...": the bundle of the last processing into a folder,
// every file written whole or not at all.
#include "ui/window/Form1.h"

#include <QDir>
#include <QFile>
#include <QStatusBar>

#include "analysis/results/ResultBundle.h"
#include "analysis/io/TextOut.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/CorePath.h"
#include "ui/export/ResultExport.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/dialog.h"

// Saves the results held in lastResults, and refuses with a status message while there are none.
// fileSave reuses saveFolder_ and falls back to fileSaveAs when it is empty; both end in
// saveResults, which collects the figures, pictures and paths, then writes the files one by one.
void Form1::saySaveNeedsResults()
{
    statusBar()->showMessage(tr("Rien à enregistrer : lancez d'abord Traitement > Proceder"), 5000);
}

void Form1::fileSave()
{
    if (!lastResults) {
        saySaveNeedsResults();
        return;
    }
    if (saveFolder_.isEmpty()) {
        fileSaveAs();
        return;
    }
    saveResults(saveFolder_);
}

void Form1::fileSaveAs()
{
    if (!lastResults) {
        saySaveNeedsResults();
        return;
    }
    const QString folder = modalDialogs->getExistingDirectory(this, tr("Enregistrer les résultats dans"), saveFolder_);
    if (folder.isEmpty()) {
        statusBar()->showMessage(tr("Enregistrement abandonné"), 5000);
        return;
    }
    // The folder is remembered only after a successful save, so a failed attempt leaves the
    // earlier saveFolder_ in force.
    if (saveResults(folder))
        saveFolder_ = folder;
}

bool Form1::saveResults(const QString& folder)
{
    // Checked here too, since this method is public and dereferences lastResults below.
    if (!lastResults) {
        saySaveNeedsResults();
        return false;
    }
    ExportInput input;
    // Points into lastResults without copying it, so lastResults must not be reset while input is
    // in use.
    input.pair = &*lastResults;
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        input.grey[i] = resultDialog->resultGrey(k);
        input.regions[i] = resultDialog->resultRegions(k);
        input.picturePaths[i] = imagePath[k];
    }
    input.projectFile = QString::fromStdString(analysis::io::escapeInvalidUtf8(projectFile_));
    input.when = QDateTime::currentDateTime();
    input.language = uilang::reportLanguage();

    // Empty means no failure so far; the first step that fails fills it, and the loop stops there.
    std::string why;
    if (!QDir().mkpath(folder))
        why = "cannot create the folder '" + corePath(folder) + "'";
    const std::string dir = corePath(folder);
    if (why.empty())
        for (const analysis::results::BundleFile& file : exportFiles(input))
            if (!analysis::results::writeBundleFile(dir, file, why))
                break;
    if (!why.empty()) {
        const QString text = tr("Résultats non enregistrés : %1").arg(QString::fromStdString(analysis::io::escapeInvalidUtf8(why)));
        // No timeout is given, so this text stays until another message replaces it, unlike the
        // five-second success message.
        statusBar()->showMessage(text);
        modalDialogs->warning(this, tr("Enregistrer"), text, {tr("OK")}, 0, 0);
        return false;
    }
    statusBar()->showMessage(tr("Résultats enregistrés dans %1").arg(folder), 5000);
    return true;
}
