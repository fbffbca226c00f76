// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/SettingsController.h"

#include <QFileInfo>
#include <QStatusBar>

#include "analysis/rundir/RunFiles.h"
#include "image/GeoTiff.h"
#include "ui/results/dialog.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"
#include "ui/window/ResultsPresenter.h"
#include "ui/workers/RunFolder.h"

// Lets the user edit the processing settings and brings the accepted ones into force. Accepting
// the dialog leads to apply(), which stores them and, when the parameters differ and a project is
// loaded, deletes the old results before the workers start again. The dialog's connection captures
// this controller, which must therefore outlive an open dialog.
SettingsDialog* SettingsController::openDialog()
{
    auto* settingsDialog = new SettingsDialog(window_.settings, *window_.modalDialogs, &window_);
    // Qt deletes the dialog once it closes, so the returned pointer must not be used after that.
    settingsDialog->setAttribute(Qt::WA_DeleteOnClose);
    offerGeoTiffScale(*settingsDialog);
    QObject::connect(settingsDialog, &QDialog::accepted, &window_,
                     [this, settingsDialog] { apply(settingsDialog->settings()); });
    settingsDialog->open();
    return settingsDialog;
}

void SettingsController::offerGeoTiffScale(SettingsDialog& dialog) const
{
    if (!session_.projectLoaded())
        return;
    for (std::size_t k = 0; k < 2; ++k) {
        // The file's own bytes: the shown path has a Latin-1 name's bytes written out as text.
        const GeoPixelSize geo = geoTiffPixelSize(session_.picturePaths()[k].c_str());
        if (geo.kind == GeoPixelSize::Kind::Millimetres) {
            dialog.offerGeoTiffScale(geo.mmPerPixel, QFileInfo(window_.imagePath[k]).fileName());
            return;
        }
    }
}

void SettingsController::apply(const UiSettings& newSettings)
{
    const UiSettings taken = normalised(newSettings);
    storeSettings(taken);
    // Has to be worked out before the next line overwrites the settings in force, or the two sides
    // would always match.
    const bool changed = taken.params != window_.settings.params;
    window_.settings = taken;
    if (!changed || !session_.projectLoaded())
        return;

    // Comes before startWorkers(): dropping later could delete files the new run has already
    // written.
    dropResults();
    presenter_.markShown(BlockAge::PreviousSettings);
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
