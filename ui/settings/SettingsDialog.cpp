// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsDialog.h"

#include <algorithm>
#include <initializer_list>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/i18n/UiLanguage.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/rundir/RunFiles.h"
#include "analysis/io/TextOut.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/CorePath.h"
#include "ui/settings/SettingSpinBox.h"

namespace {

// The range is set before the caller gives the box a value, so a later setValue outside it is
// clamped. The name is copied into a QString, which is why a caller may pass the buffer of a
// temporary.
QSpinBox* spinBox(QWidget* parent, const char* name, analysis::chain::IntRange range, int step = 1)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(range.lo, range.hi);
    box->setSingleStep(step);
    return box;
}

// None means two things here: an empty line, and text that is no usable number. A caller that must
// tell them apart tests for emptiness itself, as scaleValid() does. A comma counts as the decimal
// mark: "0,25" becomes "0.25" and gives 0.25, while a lone "," becomes "." and gives none.
std::optional<double> parseScale(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && analysis::chain::usableScale(v) ? std::optional<double>(v) : std::nullopt;
}

// The combo box's entries, in the order of analysis::chain::Detector.
constexpr analysis::chain::Detector kDetectors[] = {analysis::chain::Detector::TopHat,
                                                    analysis::chain::Detector::Photo};

// The inverse of kDetectors: the index returned here, the order of that table and the order of the
// addItem calls in buildPicture() must agree, or the dialog shows one method and stores another.
int detectorIndex(analysis::chain::Detector detector)
{
    return detector == analysis::chain::Detector::Photo ? 1 : 0;
}

} // namespace

// All widgets are built first, then connected, then filled. The connections read the widget
// pointers, so they need every build step done. Filling comes last so that the initial values pass
// through the same slots as the user's changes.
SettingsDialog::SettingsDialog(const UiSettings& initial, ModalDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Paramètres"));

    // Built in the order of the tab chain.
    auto* columns = new QHBoxLayout;
    for (int k = 0; k < 2; ++k) {
        // buildPicture() counts pictures from 1, as the object names do, while the array counts
        // from 0.
        pictures[static_cast<std::size_t>(k)] = buildPicture(k + 1);
        columns->addWidget(pictures[static_cast<std::size_t>(k)].group);
    }
    buildSameForBoth();
    QGroupBox* common = buildCommon();
    buildButtons();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(sameForBoth);
    layout->addWidget(defaultsNote);
    layout->addWidget(common);
    layout->addWidget(buttons);

    connectWidgets();
    setSettings(initial);
}

void SettingsDialog::buildSameForBoth()
{
    sameForBoth = new QCheckBox(tr("Mêmes paramètres pour les deux images"), this);
    sameForBoth->setObjectName(QStringLiteral("sameForBoth"));
    defaultsNote = new QLabel(tr("Les paramètres par défaut diffèrent volontairement entre les deux images "
                                 "(le sol est plus lisse après la pluie)."),
                              this);
    defaultsNote->setObjectName(QStringLiteral("defaultsNote"));
    defaultsNote->setWordWrap(true);
}

// Builds the single set of widgets for what both pictures share; settings() writes their values
// into each picture's parameters. The group box is returned because no member keeps it and the
// constructor still has to place it.
QGroupBox* SettingsDialog::buildCommon()
{
    auto* common = new QGroupBox(tr("Les deux images"), this);
    common->setObjectName(QStringLiteral("commonSettings"));
    minGrain = spinBox(common, "minGrain", analysis::chain::kMinGrainPxRange);
    scale = new QLineEdit(common);
    scale->setObjectName(QStringLiteral("scale"));
    scale->setPlaceholderText(tr("vide : en pixels"));
    // The pattern limits what can be typed to digits and one decimal mark. It still lets ","
    // through, and setText() is not filtered by a validator, so parseScale() has the last word.
    scale->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*([.,][0-9]*)?")), scale));
    split = new QCheckBox(tr("Séparer les grains qui se touchent"), common);
    split->setObjectName(QStringLiteral("split"));
    grainMin = spinBox(common, "grainMin", analysis::chain::kGrainSizeHintRange);
    grainMax = spinBox(common, "grainMax", analysis::chain::kGrainSizeHintRange);
    // The special text replaces the number when the box is at the minimum of its range.
    for (QSpinBox* box : {grainMin, grainMax})
        box->setSpecialValueText(tr("estimé"));
    // Grains cut by the picture's edge, or the region's, are measured short.
    edgeGrains = new QCheckBox(tr("Compter les grains coupés par le bord"), common);
    edgeGrains->setObjectName(QStringLiteral("edgeGrains"));
    auto* grainSizes = new QHBoxLayout;
    grainSizes->addWidget(grainMin);
    grainSizes->addWidget(new QLabel(tr("à"), common));
    grainSizes->addWidget(grainMax);
    grainSizes->addStretch(1);
    geoTiffNote = new QLabel(common);
    geoTiffNote->setObjectName(QStringLiteral("geoTiffNote"));
    geoTiffNote->setWordWrap(true);
    useGeoTiffScale = new QPushButton(tr("Utiliser cette échelle"), common);
    useGeoTiffScale->setObjectName(QStringLiteral("useGeoTiffScale"));
    auto* geoTiffRow = new QHBoxLayout;
    geoTiffRow->addWidget(geoTiffNote, 1);
    geoTiffRow->addWidget(useGeoTiffScale);
    // The note and its button stay hidden until offerGeoTiffScale() has a size to propose.
    geoTiffNote->hide();
    useGeoTiffScale->hide();
    auto* commonForm = new QFormLayout(common);
    commonForm->addRow(tr("Plus petit grain compté dans la distribution (pixels)"), minGrain);
    commonForm->addRow(tr("Echelle (mm par pixel)"), scale);
    commonForm->addRow(geoTiffRow);
    commonForm->addRow(split);
    commonForm->addRow(edgeGrains);
    commonForm->addRow(tr("Diamètre des grains attendu, méthode photographie (pixels)"), grainSizes);
    return common;
}

void SettingsDialog::buildButtons()
{
    restoreDefaults = new QPushButton(tr("Valeurs par défaut"), this);
    restoreDefaults->setObjectName(QStringLiteral("restoreDefaults"));
    saveParamsFile = new QPushButton(tr("Enregistrer le fichier de paramètres..."), this);
    saveParamsFile->setObjectName(QStringLiteral("saveParamsFile"));
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The reset and action roles emit neither accepted nor rejected, so these two buttons leave
    // the dialog open.
    buttons->addButton(restoreDefaults, QDialogButtonBox::ResetRole);
    buttons->addButton(saveParamsFile, QDialogButtonBox::ActionRole);
}

// The second picture follows the first while "same settings" is checked.
void SettingsDialog::connectWidgets()
{
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The regions are drawn on the pictures, not chosen here: the defaults keep them.
    connect(restoreDefaults, &QPushButton::clicked, this, [this] {
        UiSettings defaults;
        // setSettings() overwrites rois_ with the regions of its argument, so the current ones
        // must be copied into the defaults first or they would be lost.
        for (std::size_t k = 0; k < 2; ++k)
            defaults.params.pictures[k].roi = rois_[k];
        setSettings(defaults);
    });
    connect(saveParamsFile, &QPushButton::clicked, this, &SettingsDialog::saveAsParamsFile);
    connect(sameForBoth, &QCheckBox::toggled, this, &SettingsDialog::followSame);
    // textChanged also fires for setText(), so a scale set by setSettings() or by the GeoTIFF
    // button is checked like a typed one.
    connect(scale, &QLineEdit::textChanged, this, &SettingsDialog::checkScale);
    const PictureBoxes& first = pictures[0];
    // Only the first picture's widgets are connected to followSame(): copying goes one way, so the
    // values set on the second picture cannot start another round. The cast gives the list's
    // entries one common type.
    for (QSpinBox* box : {first.threshold, static_cast<QSpinBox*>(first.element), first.levelOffset})
        connect(box, &QSpinBox::valueChanged, this, &SettingsDialog::followSame);
    // The lambda keeps a reference to an entry of the member array, which lasts as long as the
    // dialog; a reference to a local copy would dangle.
    for (const PictureBoxes& b : pictures)
        connect(b.element, &SettingSpinBox::typedChanged, this, [this, &b] { checkElement(b); });
    connect(first.dilate, &QCheckBox::toggled, this, &SettingsDialog::followSame);
    connect(first.detector, &QComboBox::currentIndexChanged, this, &SettingsDialog::followSame);
}

// Returns a struct of plain pointers; the widgets themselves belong to the group box through Qt's
// parent links. The picture number, 1 or 2, ends each object name, as in "threshold1" and
// "threshold2".
SettingsDialog::PictureBoxes SettingsDialog::buildPicture(int picture)
{
    PictureBoxes b;
    b.group = new QGroupBox(picture == 1 ? tr("Image avant pluies") : tr("Image après pluies"), this);
    b.group->setObjectName(QStringLiteral("picture%1").arg(picture));
    const QByteArray n = QByteArray::number(picture);
    b.detector = new QComboBox(b.group);
    b.detector->setObjectName(QStringLiteral("detector%1").arg(picture));
    b.detector->addItem(tr("Chapeau haut de forme (détails clairs)"));
    b.detector->addItem(tr("Photographie (grains entiers, tailles estimées)"));
    b.threshold = spinBox(b.group, ("threshold" + n).constData(), analysis::chain::kTopHatThresholdRange);
    b.element = new SettingSpinBox(analysis::chain::kElement, b.group);
    b.element->setObjectName(QStringLiteral("element%1").arg(picture));
    b.elementNote = new QLabel(b.group);
    b.elementNote->setObjectName(QStringLiteral("elementNote%1").arg(picture));
    b.elementNote->setWordWrap(true);
    b.elementNote->setStyleSheet(QStringLiteral("color: #b00000"));
    b.elementNote->hide();
    b.levelOffset = spinBox(b.group, ("levelOffset" + n).constData(), analysis::chain::kLevelOffsetRange);
    // A 3 x 3 minimum filter on the level mask: its bright grains lose their edge pixels.
    b.dilate = new QCheckBox(tr("Amincir le masque de niveau (minimum 3 x 3)"), b.group);
    b.dilate->setObjectName(QStringLiteral("dilate%1").arg(picture));
    auto* form = new QFormLayout(b.group);
    form->addRow(tr("Méthode de détection"), b.detector);
    form->addRow(tr("Seuil du chapeau haut de forme"), b.threshold);
    form->addRow(tr("Taille de l'élément (impaire)"), b.element);
    form->addRow(b.elementNote);
    form->addRow(tr("Décalage du niveau"), b.levelOffset);
    form->addRow(b.dilate);
    // The top-hat's settings say nothing to the photo detector.
    connect(b.detector, &QComboBox::currentIndexChanged, b.group, [b](int index) {
        const bool topHat = kDetectors[index] == analysis::chain::Detector::TopHat;
        for (QWidget* w : std::initializer_list<QWidget*>{b.threshold, b.element, b.levelOffset, b.dilate})
            w->setEnabled(topHat);
    });
    return b;
}

// Works on the normalised settings. The widgets for both pictures take the first picture's values,
// and the regions, which have no widget, are kept in rois_ for settings() to hand back.
void SettingsDialog::setSettings(const UiSettings& s)
{
    const UiSettings n = normalised(s);
    // The first picture must come first. If "same settings" is still checked from before, each
    // change to its widgets is copied to the second picture; the second pass then puts that
    // picture's own values in place.
    for (std::size_t k = 0; k < 2; ++k) {
        const analysis::chain::ChainParams& p = n.params.pictures[k];
        const PictureBoxes& b = pictures[k];
        b.detector->setCurrentIndex(detectorIndex(p.detector));
        b.threshold->setValue(static_cast<int>(p.topHatThreshold));
        b.element->setValue(p.element);
        b.levelOffset->setValue(p.levelOffset);
        b.dilate->setChecked(p.dilate);
        rois_[k] = p.roi;
    }
    edgeGrains->setChecked(n.params.pictures[0].includeEdgeGrains);
    minGrain->setValue(n.params.pictures[0].minGrainPx);
    split->setChecked(n.params.pictures[0].split);
    grainMin->setValue(n.params.pictures[0].grainMinPx);
    grainMax->setValue(n.params.pictures[0].grainMaxPx);
    // An empty line stands for no scale, that is, measures in pixels.
    scale->setText(n.params.scaleMmPerPx
                       ? QString::fromStdString(analysis::io::shortest(*n.params.scaleMmPerPx))
                       : QString());
    sameForBoth->setChecked(n.sameForBoth);
    // setChecked() emits toggled only when the state changes, so this call brings the second group
    // in line when it does not.
    followSame();
}

// Reads the widgets into a fresh UiSettings, whose other fields keep their defaults. An element
// box holding refused text still returns its last accepted value, and a refused scale reads as
// none, so check elementsValid() and scaleValid() before relying on the result.
UiSettings SettingsDialog::settings() const
{
    UiSettings s;
    for (std::size_t k = 0; k < 2; ++k) {
        analysis::chain::ChainParams& p = s.params.pictures[k];
        const PictureBoxes& b = pictures[k];
        p.topHatThreshold = static_cast<unsigned>(b.threshold->value());
        p.element = b.element->value();
        p.levelOffset = b.levelOffset->value();
        p.dilate = b.dilate->isChecked();
        p.minGrainPx = minGrain->value();
        p.split = split->isChecked();
        // The index is -1 when nothing is selected; the first detector is then used instead of
        // reading before the table.
        p.detector = kDetectors[std::max(0, b.detector->currentIndex())];
        p.grainMinPx = grainMin->value();
        p.grainMaxPx = grainMax->value();
        p.includeEdgeGrains = edgeGrains->isChecked();
        p.roi = rois_[k];
        // Bounds given the wrong way round are exchanged: 40 to 12 becomes 12 to 40. A bound of 0
        // is unset ("estimé"), so 40 with no upper bound stays as it is.
        if (p.grainMinPx > 0 && p.grainMaxPx > 0 && p.grainMinPx > p.grainMaxPx)
            std::swap(p.grainMinPx, p.grainMaxPx);
    }
    s.params.scaleMmPerPx = parseScale(scale->text());
    s.sameForBoth = sameForBoth->isChecked();
    // With "same settings" checked, this copies the first picture's parameters onto the second,
    // except its region and its picture number.
    return normalised(s);
}

void SettingsDialog::offerGeoTiffScale(double mmPerPx, const QString& fileName)
{
    const QString value = QString::fromStdString(analysis::io::shortest(mmPerPx));
    // The two-argument arg() replaces both markers in one pass, so a file name that itself
    // contains "%2" is shown unchanged.
    geoTiffNote->setText(tr("Le GeoTIFF %1 indique %2 mm par pixel.").arg(fileName, value));
    geoTiffNote->show();
    useGeoTiffScale->show();
    // Each offer replaces the one before. Without this, the click would also run the connections
    // of earlier offers, each with its own value.
    disconnect(useGeoTiffScale, &QPushButton::clicked, nullptr, nullptr);
    connect(useGeoTiffScale, &QPushButton::clicked, this, [this, value] { scale->setText(value); });
}

bool SettingsDialog::scaleValid() const
{
    return scale->text().trimmed().isEmpty() || parseScale(scale->text()).has_value();
}

// Copies the first picture's widgets onto the second's while the box is checked, and greys the
// second group out. Unchecking only enables the group again: the copied values stay as a starting
// point. The element's accepted value is copied, not its typed text, and regions are left alone.
void SettingsDialog::followSame()
{
    const bool same = sameForBoth->isChecked();
    const PictureBoxes& first = pictures[0];
    const PictureBoxes& second = pictures[1];
    second.group->setEnabled(!same);
    if (!same)
        return;
    second.detector->setCurrentIndex(first.detector->currentIndex());
    second.threshold->setValue(first.threshold->value());
    second.element->setValue(first.element->value());
    second.levelOffset->setValue(first.levelOffset->value());
    second.dilate->setChecked(first.dilate->isChecked());
}

// Both boxes count, including one that is greyed out.
bool SettingsDialog::elementsValid() const
{
    return std::all_of(pictures.begin(), pictures.end(),
                       [](const PictureBoxes& b) { return b.element->typed() == SettingSpinBox::Typed::Fine; });
}

// Both checks end here and look at both conditions, so correcting the scale does not enable OK
// while an element size is still refused. Saving follows the same rule because it writes
// settings(), which cannot carry refused text.
void SettingsDialog::enableAccepting()
{
    const bool valid = scaleValid() && elementsValid();
    buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
    saveParamsFile->setEnabled(valid);
}

void SettingsDialog::checkScale()
{
    scale->setStyleSheet(scaleValid() ? QString() : QStringLiteral("color: #b00000"));
    enableAccepting();
}

void SettingsDialog::checkElement(const PictureBoxes& b)
{
    const analysis::chain::IntRange range = b.element->setting().range;
    // The 0 is never shown: it stands in only when no number was typed, and the message for that
    // case does not use it.
    const QString typed = QString::number(b.element->typedNumber().value_or(0));
    QString why;
    switch (b.element->typed()) {
    case SettingSpinBox::Typed::Fine:
        break;
    case SettingSpinBox::Typed::Empty:
        why = tr("Indiquez la taille de l'élément : un nombre impair de %1 à %2.").arg(range.lo).arg(range.hi);
        break;
    // The range is tested before the parity, so an even number outside the range gets this message
    // and not the one about odd sizes.
    case SettingSpinBox::Typed::OutOfRange:
        why = tr("%1 refusé : la taille de l'élément est un nombre impair de %2 à %3.").arg(typed).arg(range.lo).arg(range.hi);
        break;
    case SettingSpinBox::Typed::NotOdd:
        why = tr("%1 est pair : la taille de l'élément doit être impaire (un carré avec un centre).").arg(typed);
        break;
    }
    b.elementNote->setText(why);
    b.elementNote->setVisible(!why.isEmpty());
    enableAccepting();
}

// Saves what the widgets hold at this moment, without accepting the dialog. An empty path means
// the user cancelled, and nothing is written or reported.
void SettingsDialog::saveAsParamsFile()
{
    const QString path = dialogs_.getSaveFileName(this, tr("Enregistrer le fichier de paramètres"), QString(),
                                                  tr("Fichier de paramètres (*.json)"));
    if (path.isEmpty())
        return;
    std::string why;
    if (!analysis::rundir::writeFileAtomic(corePath(path), analysis::results::paramsJson(settings().params), &why))
        dialogs_.warning(this, tr("Paramètres"),
                         tr("Le fichier de paramètres n'a pas été enregistré : %1")
                             .arg(uilang::reasonText(why)),
                         {tr("OK")}, 0, 0);
}
