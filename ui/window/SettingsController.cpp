// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/SettingsController.h"

#include <QFileInfo>
#include <QFont>
#include <QStatusBar>
#include <QTextEdit>

#include "analysis/rundir/RunFiles.h"
#include "image/GeoTiff.h"
#include "ui/results/dialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"
#include "ui/workers/RunFolder.h"

SettingsDialog* SettingsController::openDialog()
{
    auto* settingsDialog = new SettingsDialog(window_.settings, *window_.modalDialogs, &window_);
    settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
    offerGeoTiffScale(*settingsDialog);
    QObject::connect(settingsDialog, &QDialog::accepted, &window_,
                     [this, settingsDialog] { apply(settingsDialog->settings()); });
    settingsDialog->open();
    return settingsDialog;
}

void SettingsController::offerGeoTiffScale(SettingsDialog& dialog) const
{
    for (const QString& path : window_.imagePath) {
        if (path.isEmpty())
            continue;
        const GeoPixelSize geo = geoTiffPixelSize(path.toUtf8().constData());
        if (geo.kind == GeoPixelSize::Kind::Millimetres) {
            dialog.offerGeoTiffScale(geo.mmPerPixel, QFileInfo(path).fileName());
            return;
        }
    }
}

void SettingsController::apply(const UiSettings& newSettings)
{
    const UiSettings taken = normalised(newSettings);
    storeSettings(taken);
    const bool changed = taken.params != window_.settings.params;
    window_.settings = taken;
    if (!changed || !session_.projectLoaded())
        return;

    const bool figuresShown = !window_.statText->document()->isEmpty();
    dropResults();
    if (figuresShown)
        noteStaleFigures();
    window_.statusBar()->showMessage(tr("Paramètres modifiés : analyse relancée"), 5000);
    session_.startWorkers();
}

void SettingsController::dropResults()
{
    analysis::rundir::removeResults(window_.runFolder().dir());
    window_.processed = false;
    window_.lastResults.reset();
    if (PictureViewer* viewer = window_.resultDialog->viewer())
        viewer->close(); // it may show the old grains
    window_.resultDialog->hide();
}

void SettingsController::noteStaleFigures()
{
    QTextEdit* statText = window_.statText;
    statText->setFontWeight(QFont::Bold);
    statText->append(tr("Paramètres modifiés : les chiffres ci-dessus viennent des paramètres précédents. "
                        "Choisissez Proceder pour ceux des nouveaux."));
    statText->setFontWeight(QFont::Normal);
}
