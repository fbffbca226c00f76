// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/charts/ChartWidget.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/viewer/PictureViewer.h"

dialog::dialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name)
                       : QCoreApplication::translate("dialog", "Résultat"));
    setModal(modal);
    setSizeGripEnabled(true);
    // The charts are laid out to read well from this size up.
    setMinimumSize(640, 500);
    resize(640, 500);

    evolutionPage = new MyDialog(this, nullptr, false, {});
    histogramPage = new HistoPop(this, nullptr, false, {});
    distributionPage = new DistributionPage(this);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(evolutionPage, QString());
    tabs->addTab(histogramPage, QString());
    tabs->addTab(distributionPage, QString());
    retranslate();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);

    connect(evolutionPage, &MyDialog::pictureDoubleClicked, this, &dialog::openEvolutionViewer);
    connect(histogramPage, &HistoPop::pictureDoubleClicked, this, &dialog::openHistogramViewer);
}

dialog::~dialog() = default;

void dialog::retranslate()
{
    setWindowTitle(QCoreApplication::translate("dialog", "Résultat"));
    tabs->setTabText(0, tr("Evolution"));
    tabs->setTabText(1, tr("Histogramme"));
    tabs->setTabText(2, tr("Distribution"));
}

void dialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void dialog::setResultPictures(int picture, const QImage& grey, const QImage& regions)
{
    if (picture < 0 || picture > 1)
        return;
    grey_[static_cast<std::size_t>(picture)] = grey;
    regions_[static_cast<std::size_t>(picture)] = regions;
}

void dialog::setResults(const analysis::results::PairResult& pair)
{
    for (std::size_t i = 0; i < 2; ++i) {
        grains_[i] = pair.pictures[i].grains;
        rois_[i] = pair.pictures[i].params.roi;
    }
    scale_ = pair.scaleMmPerPx;
    histogramPage->setResults(pair);
    distributionPage->setResults(pair);
}

void dialog::clearResults()
{
    if (viewer_)
        viewer_->close();
    for (int i = 0; i < 4; ++i)
        evolutionPage->setImage(QPixmap(), i);
    histogramPage->clearResults();
    grey_ = {};
    regions_ = {};
    grains_ = {};
    rois_ = {};
    scale_.reset();
    distributionPage->clear();
    hide();
}

PictureViewer* dialog::openEvolutionViewer(int index)
{
    const QPixmap* shown = evolutionPage->getPixmap(index);
    if (!shown)
        return nullptr;
    const std::size_t picture = static_cast<std::size_t>(index % 2);
    const bool regionsSlot = index >= 2;
    PictureViewer* v = PictureViewer::reuse(viewer_, this);
    const QString title = evolutionPage->slotCaption(index)->text();
    const QImage& grey = grey_[picture];
    const QImage& regions = regions_[picture];
    if (!grey.isNull() && grey.size() == regions.size()) {
        v->showResult(grey, regions, grains_[picture], scale_, regionsSlot, title);
        v->setRoi(rois_[picture], false);
    } else // only the picture shown is at hand
        v->showPicture(shown->toImage(), title);
    v->followTitle([this, index] { return evolutionPage->captionText(index); });
    v->show();
    v->raise();
    return v;
}

PictureViewer* dialog::openHistogramViewer(int index)
{
    const ChartWidget* chart = histogramPage->chart(index);
    if (!chart || chart->chart().empty())
        return nullptr;
    PictureViewer* v = PictureViewer::reuse(viewer_, this);
    // The chart drawn at a size that reads well once the viewer fits it to its window.
    v->showPicture(chart->render(QSize(900, 600)), histogramPage->titleText(index));
    v->followTitle([this, index] { return histogramPage->titleText(index); });
    v->show();
    v->raise();
    return v;
}
