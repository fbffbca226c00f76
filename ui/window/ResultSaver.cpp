// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/ResultSaver.h"

#include <QDateTime>
#include <QStatusBar>

#include "analysis/io/TextOut.h"
#include "analysis/results/ResultBundle.h"
#include "ui/base/ModalDialogs.h"
#include "ui/export/BundleFolder.h"
#include "ui/export/ResultExport.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/PictureEdits.h"
#include "ui/results/dialog.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"

// Saves the last processing as a bundle of files in a folder. Both menu actions first require
// results in the window and then end in saveResults, which collects the pictures, regions,
// corrections and project name into an ExportInput, turns them into files and writes these out. An
// error travels back as a string, empty meaning success, and is shown to the user. The folder is
// remembered only after a successful saveAs, and later saves go there.
void ResultSaver::sayNeedsResults()
{
    window_.statusBar()->showMessage(tr("Rien à enregistrer : lancez d'abord Traitement > Proceder"), 5000);
}

void ResultSaver::save()
{
    if (!window_.lastResults) {
        sayNeedsResults();
        return;
    }
    // A remembered folder is written again without the replace question, which belongs to saveAs.
    if (folder_.isEmpty()) {
        saveAs();
        return;
    }
    saveResults(folder_);
}

void ResultSaver::saveAs()
{
    // Checked before the dialog opens, so nobody picks a folder for nothing.
    if (!window_.lastResults) {
        sayNeedsResults();
        return;
    }
    const QString chosen =
        window_.modalDialogs->getExistingDirectory(&window_, tr("Enregistrer les résultats dans"), folder_);
    // A cancelled dialog gives an empty path, and the short circuit then skips the replace
    // question.
    if (chosen.isEmpty() || !replaceAgreed(chosen)) {
        window_.statusBar()->showMessage(tr("Enregistrement abandonné"), 5000);
        return;
    }
    // After a failure the earlier folder stays the one save() uses.
    if (saveResults(chosen))
        folder_ = chosen;
}

ExportInput ResultSaver::exportInput() const
{
    ExportInput input;
    // Points into the window's results without copying them: lastResults must hold a value here
    // and stay unchanged while the input is in use.
    input.pair = &*window_.lastResults;
    for (int k = 0; k < 2; ++k) {
        const auto i = static_cast<std::size_t>(k);
        input.grey[i] = window_.resultDialog->resultGrey(k);
        input.regions[i] = window_.resultDialog->resultRegions(k);
        input.picturePaths[i] = window_.imagePath[k];
        // A picture with no edits object, or with one that holds no correction, leaves its
        // editFiles entry as it was initialised.
        if (const PictureEdits* edits = window_.resultDialog->edits(k); edits && edits->edited())
            input.editFiles[i] = edits->editFileText();
    }
    input.projectFile = QString::fromStdString(analysis::io::escapeInvalidUtf8(session_.projectFile()));
    input.when = QDateTime::currentDateTime();
    input.language = uilang::reportLanguage();
    return input;
}

bool ResultSaver::replaceAgreed(const QString& folder)
{
    if (!holdsBundle(folder))
        return true;
    const int answer = window_.modalDialogs->warning(
        &window_, tr("Enregistrer"),
        tr("Le dossier %1 contient déjà des résultats. Les remplacer ? Tous les fichiers de résultats "
           "qu'il contient seront remplacés par les nouveaux ; ses autres fichiers restent.")
            .arg(folder),
        {tr("Remplacer"), tr("Annuler")}, 1, 1);
    // The answer is the button's index: 0 is "Remplacer", and anything else leaves the folder
    // alone.
    return answer == 0;
}

std::string ResultSaver::writeBundle(const QString& folder) const
{
    // The export is not given the folder, so an error here returns before writeBundleFolder is
    // called.
    const ExportedFiles exported = exportFiles(exportInput());
    if (!exported.error.empty())
        return exported.error;
    return writeBundleFolder(folder, exported.files);
}

bool ResultSaver::saveResults(const QString& folder)
{
    if (!window_.lastResults) {
        sayNeedsResults();
        return false;
    }
    const std::string why = writeBundle(folder);
    if (!why.empty()) {
        const QString text = tr("Résultats non enregistrés : %1")
                                 .arg(uilang::reasonText(why));
        // Shown without a timeout, so the reason stays in the status bar after the box is closed.
        window_.statusBar()->showMessage(text);
        window_.modalDialogs->warning(&window_, tr("Enregistrer"), text, {tr("OK")}, 0, 0);
        return false;
    }
    window_.statusBar()->showMessage(tr("Résultats enregistrés dans %1").arg(folder), 5000);
    return true;
}
