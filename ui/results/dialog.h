// SPDX-License-Identifier: GPL-3.0-or-later
// The result dialog: a non-modal dialog with the "Evolution", "Histogramme" and "Distribution"
// pages and an OK button that closes it. It also keeps the full-size result pictures and the
// grains behind the pages, for the picture viewer.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <array>
#include <optional>
#include <vector>

#include "analysis/results/Results.h"
#include "ui/viewer/PictureViewer.h"

class DistributionPage;
class HistoPop;
class MyDialog;
class QTabWidget;

class dialog : public QDialog {
    Q_OBJECT
public:
    explicit dialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
    ~dialog() override;

    MyDialog* evolutionPage;
    HistoPop* histogramPage;
    QTabWidget* tabs;
    DistributionPage* distributionPage;

    // The full-size grey and region pictures of picture 0 (before rain) or 1 (after rain).
    void setResultPictures(int picture, const QImage& grey, const QImage& regions);
    const QImage& resultGrey(int picture) const { return grey_[static_cast<std::size_t>(picture)]; }
    const QImage& resultRegions(int picture) const { return regions_[static_cast<std::size_t>(picture)]; }
    // The figures of the pair: the "Distribution" page, and the grains and the region of
    // interest the viewer shows.
    void setResults(const analysis::results::PairResult& pair);
    // Forgets every picture, grain and figure of the pages (not the evolution text, which the
    // window writes), closes the viewer and hides the dialog.
    void clearResults();

    // Opens (or reuses) the viewer on slot `index` of the "Evolution" page, or on histogram
    // `index` of the "Histogramme" page. Null when that slot holds no picture.
    PictureViewer* openEvolutionViewer(int index);
    PictureViewer* openHistogramViewer(int index);
    PictureViewer* viewer() const { return viewer_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    std::array<QImage, 2> grey_, regions_;
    std::array<std::vector<analysis::measure::Grain>, 2> grains_;
    std::array<std::vector<morpho::PolygonPoint>, 2> rois_;
    std::optional<double> scale_;
    QPointer<PictureViewer> viewer_;
};
