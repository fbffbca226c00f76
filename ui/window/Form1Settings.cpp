// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog of the processing menu, and what changing the settings does to results
// already found: they are dropped and the workers run again, so no figure is ever shown beside
// settings other than those it was computed with.
#include "ui/window/Form1.h"

#include <QFont>
#include <QStatusBar>
#include <QTextEdit>

#include "analysis/rundir/RunFiles.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/results/dialog.h"

SettingsDialog* Form1::traitementSettings()
{
    auto* settingsDialog = new SettingsDialog(settings, *modalDialogs, this);
    settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(settingsDialog, &QDialog::accepted, this, [this, settingsDialog] { applySettings(settingsDialog->settings()); });
    settingsDialog->open();
    return settingsDialog;
}

void Form1::applySettings(const UiSettings& newSettings)
{
    const UiSettings taken = normalised(newSettings);
    storeSettings(taken);
    const bool changed = taken.params != settings.params;
    settings = taken;
    if (!changed || !projectLoaded())
        return;

    const bool figuresShown = !statText->document()->isEmpty();
    waitForWorkers();
    analysis::rundir::removeResults(analysis::rundir::kRunDir);
    processed = false;
    lastResults.reset();
    if (PictureViewer* viewer = resultDialog->viewer())
        viewer->close(); // it may show the old grains
    resultDialog->hide();
    if (figuresShown) {
        statText->setFontWeight(QFont::Bold);
        statText->append(tr("Paramètres modifiés : les chiffres ci-dessus viennent des paramètres précédents. "
                            "Choisissez Proceder pour ceux des nouveaux."));
        statText->setFontWeight(QFont::Normal);
    }
    statusBar()->showMessage(tr("Paramètres modifiés : analyse relancée"), 5000);
    startWorkers();
}
