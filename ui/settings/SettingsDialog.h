// SPDX-License-Identifier: GPL-3.0-or-later
// "Traitement > Paramètres...": the detection settings of each picture, "same settings for both
// pictures", the smallest grain counted, the scale, the separation of touching grains and
// whether grains cut by the edge are counted. It edits a copy; the window takes settings() when
// the dialog is accepted. The regions of interest, drawn in the viewer, go through unchanged.
#pragma once

#include <QDialog>

#include <array>
#include <vector>

#include "ui/settings/SettingsStore.h"

class ModalDialogs;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class SettingSpinBox;

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(const UiSettings& initial, ModalDialogs& dialogs, QWidget* parent = nullptr);

    void setSettings(const UiSettings& settings);
    // What the widgets hold; the scale only when scaleValid().
    UiSettings settings() const;
    // An empty scale (pixels) or a positive number ("," or "." as decimal mark).
    bool scaleValid() const;
    // Both element sizes as typed are accepted by the chain.
    bool elementsValid() const;
    // A GeoTIFF of the project states its pixel size: a note under the scale says so, and its
    // button puts that size in the scale. Nothing is applied until the user chooses it.
    void offerGeoTiffScale(double mmPerPx, const QString& fileName);

    struct PictureBoxes {
        QGroupBox* group;
        QComboBox* detector;
        QSpinBox* threshold;
        SettingSpinBox* element;
        QLabel* elementNote; // says why a typed element size is refused
        QSpinBox* levelOffset;
        QCheckBox* dilate;
    };
    std::array<PictureBoxes, 2> pictures{};
    QCheckBox* sameForBoth;
    QSpinBox* minGrain;
    QLineEdit* scale;
    QCheckBox* split;
    QSpinBox* grainMin;
    QSpinBox* grainMax;
    QCheckBox* edgeGrains;
    QLabel* geoTiffNote;
    QPushButton* useGeoTiffScale;
    QLabel* defaultsNote;
    QPushButton* restoreDefaults;
    QPushButton* saveParamsFile;
    QDialogButtonBox* buttons;

public slots:
    // Writes the settings as a parameter file (graniva-cli --params reads it) where the user
    // chooses; a failure is reported with the file and the reason.
    void saveAsParamsFile();

private:
    PictureBoxes buildPicture(int picture);
    void buildSameForBoth();
    QGroupBox* buildCommon();
    void buildButtons();
    void connectWidgets();
    void followSame();
    void checkScale();
    void checkElement(const PictureBoxes& boxes);
    void enableAccepting();

    ModalDialogs& dialogs_;
    std::array<std::vector<morpho::PolygonPoint>, 2> rois_;
};
