// SPDX-License-Identifier: GPL-3.0-or-later
// The processing menu's settings dialog, and what changing the settings does to results
// already found: they are dropped and the workers run again, so no figure is ever shown beside
// settings other than those it was computed with.
#pragma once

#include <QCoreApplication>

#include "ui/settings/SettingsStore.h"

class Form1;
class ProjectSession;
class ResultsPresenter;
class SettingsDialog;

class SettingsController {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    SettingsController(Form1& window, ProjectSession& session, ResultsPresenter& presenter)
        : window_(window), session_(session), presenter_(presenter)
    {
    }

    // Opens the dialog (window-modal, returns at once); accepting it applies them.
    SettingsDialog* openDialog();
    // Stores new settings and, when they differ from those in force, drops the results found
    // with the old ones and starts the workers again.
    void apply(const UiSettings& newSettings);

private:
    // The pixel size of the first picture that is a GeoTIFF stating one in metres.
    void offerGeoTiffScale(SettingsDialog& dialog) const;
    void dropResults();

    Form1& window_;
    ProjectSession& session_;
    ResultsPresenter& presenter_;
};
