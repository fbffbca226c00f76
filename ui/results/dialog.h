// SPDX-License-Identifier: GPL-3.0-or-later
// The result dialog: a non-modal dialog with the "Evolution", "Histogramme" and "Distribution"
// pages and an OK button that closes it. It also keeps the full-size result pictures and the
// grains behind the pages, for the picture viewer.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/edit/EditOps.h"
#include "analysis/results/Results.h"
#include "ui/viewer/PictureViewer.h"

class DistributionPage;
class ModalDialogs;
class PictureEdits;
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
    // interest the viewer shows. New results: the corrections of the previous ones go.
    void setResults(const analysis::results::PairResult& pair);
    // The same figures after a correction by hand: the pages follow, the corrections stay.
    void showEditedFigures(const analysis::results::PairResult& pair);

    // Where the corrections by hand get their picture: a fresh run of picture 0 or 1 with its
    // label and grey pictures, the same grains as those shown, or none and why. Without one,
    // the viewer offers no corrections.
    using EditSource = std::function<std::optional<analysis::chain::ChainResult>(int picture, std::string& why)>;
    void setEditSource(EditSource source) { editSource_ = std::move(source); }
    // Where "Charger des corrections…" asks for its file: the window's dialogs, which tests replace.
    void setModalDialogs(std::function<ModalDialogs*()> dialogs) { modalDialogs_ = std::move(dialogs); }
    // Picture 0 or 1's corrections, null before the first.
    const PictureEdits* edits(int picture) const;
    // Each correction, undo or redo applied to the viewer's picture; the load of an edit file too.
    std::string applyEdit(int picture, const analysis::edit::EditOp& op);
    bool undoEdit(int picture);
    bool redoEdit(int picture);
    std::string loadEdits(int picture, const std::string& path);
    // Forgets every picture, grain and figure of the pages (not the evolution text, which the
    // window writes), closes the viewer and hides the dialog.
    void clearResults();

    // Opens (or reuses) the viewer on slot `index` of the "Evolution" page, or on histogram
    // `index` of the "Histogramme" page. Null when that slot holds no picture.
    PictureViewer* openEvolutionViewer(int index);
    PictureViewer* openHistogramViewer(int index);
    PictureViewer* viewer() const { return viewer_; }

signals:
    // Picture 0 or 1's grains changed by a correction: the window's figures follow.
    void grainsEdited(int picture);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    // The corrections of a picture, made on first use; null, with why, when there is no source.
    PictureEdits* editsFor(int picture, std::string& why);
    // After a change of picture `picture`'s grains: the region picture, the grains, the page's
    // preview and the viewer follow, and the window is told.
    void afterEdit(int picture, const QString& done, bool whole = false);
    void connectEditing(PictureViewer* viewer);

    std::array<QImage, 2> grey_, regions_;
    std::array<std::vector<analysis::measure::Grain>, 2> grains_;
    std::array<std::vector<morpho::PolygonPoint>, 2> rois_;
    std::optional<double> scale_;
    QPointer<PictureViewer> viewer_;
    EditSource editSource_;
    std::array<std::unique_ptr<PictureEdits>, 2> edits_;
    int viewerPicture_ = -1;            // the picture whose result the viewer shows, or -1
    QPointer<PictureViewer> connected_; // the viewer whose corrections come here
    std::function<ModalDialogs*()> modalDialogs_;
};
