// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "analysis/edit/EditFile.h"
#include "analysis/io/TextOut.h"
#include "ui/base/CorePath.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/WaitCursor.h"
#include "ui/charts/ChartWidget.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/PictureEdits.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/viewer/PictureViewer.h"

// Joins three result pages in tabs and keeps, per picture, the grey and region images, the grains
// and the corrections by hand. setResultPictures() and setResults() fill this state,
// clearResults() empties it. A double-click on a page opens the shared viewer, whose requests come
// back through applyEdit(), undoEdit(), redoEdit() and loadEdits(); when they succeed they end in
// afterEdit(), which brings pictures, page and viewer in line and emits grainsEdited(). The region
// picture must be set before the first correction, which takes its colours from it.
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
    // Needs the three tabs in place: they are added without text and named here by position.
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
    // The indices follow the order of the addTab() calls in the constructor; a tab inserted there
    // shifts them.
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
    // Any picture other than 0 or 1 is ignored.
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
        // Corrections belong to the run they were made on, so new results drop them; editsFor()
        // builds new ones when they are needed.
        edits_[i].reset();
    }
    scale_ = pair.scaleMmPerPx;
    histogramPage->setResults(pair);
    distributionPage->setResults(pair);
}

// Unlike setResults(), leaves the grains and corrections as they are, so figures can be refreshed
// while the corrections stay in force.
void dialog::showEditedFigures(const analysis::results::PairResult& pair)
{
    histogramPage->setResults(pair);
    distributionPage->setResults(pair);
}

const PictureEdits* dialog::edits(int picture) const
{
    return picture == 0 || picture == 1 ? edits_[static_cast<std::size_t>(picture)].get() : nullptr;
}

// Builds the corrections of a picture on first use, since that takes a run of the picture, and
// returns the same object afterwards. On null, `why` is the place for the reason.
PictureEdits* dialog::editsFor(int picture, std::string& why)
{
    if (picture != 0 && picture != 1) {
        why = "no result picture";
        return nullptr;
    }
    std::unique_ptr<PictureEdits>& edits = edits_[static_cast<std::size_t>(picture)];
    if (!edits && editSource_) {
        WaitCursor wait;
        std::optional<analysis::chain::ChainResult> source = editSource_(picture, why);
        // When no run comes back the pointer stays null, so the next request tries again.
        if (source)
            edits = std::make_unique<PictureEdits>(std::move(*source), regions_[static_cast<std::size_t>(picture)]);
    } else if (!edits) {
        why = "no picture to correct";
    }
    return edits.get();
}

namespace {

QString kindText(analysis::edit::EditKind kind)
{
    switch (kind) {
    case analysis::edit::EditKind::Delete: return QCoreApplication::translate("dialog", "suppression");
    case analysis::edit::EditKind::Merge: return QCoreApplication::translate("dialog", "fusion");
    case analysis::edit::EditKind::Split: return QCoreApplication::translate("dialog", "coupe");
    // Leaves the switch for the return below, which gives the function a result on all paths.
    // Without a default, compilers can warn about a kind that is not listed.
    case analysis::edit::EditKind::Add: break;
    }
    return QCoreApplication::translate("dialog", "ajout");
}

QString coreText(const std::string& text)
{
    // A path may hold bytes that are not valid UTF-8; they are escaped before the conversion to
    // QString, which would replace them.
    return QString::fromStdString(analysis::io::escapeInvalidUtf8(text));
}

} // namespace

std::string dialog::applyEdit(int picture, const analysis::edit::EditOp& op)
{
    std::string why;
    PictureEdits* edits = editsFor(picture, why);
    if (!edits)
        return why;
    why = edits->apply(op);
    // An empty reason means success. A refused operation changes nothing, so there is nothing to
    // repaint or announce.
    if (why.empty())
        afterEdit(picture, tr("Fait : %1.").arg(kindText(op.kind)));
    return why;
}

bool dialog::undoEdit(int picture)
{
    // Does not go through editsFor(): without corrections there is nothing to undo, and a run of
    // the picture would be wasted.
    PictureEdits* edits = picture == 0 || picture == 1 ? edits_[static_cast<std::size_t>(picture)].get() : nullptr;
    if (!edits || !edits->undo())
        return false;
    afterEdit(picture, tr("Correction annulée."));
    return true;
}

bool dialog::redoEdit(int picture)
{
    PictureEdits* edits = picture == 0 || picture == 1 ? edits_[static_cast<std::size_t>(picture)].get() : nullptr;
    if (!edits || !edits->redo())
        return false;
    afterEdit(picture, tr("Correction rétablie."));
    return true;
}

std::string dialog::loadEdits(int picture, const std::string& path)
{
    analysis::edit::EditFile file;
    std::string why;
    // The file is read before the corrections are asked for, so an unreadable one does not cost a
    // run of the picture.
    if (!analysis::edit::readEditFile(path, file, why))
        return why;
    PictureEdits* edits = editsFor(picture, why);
    if (!edits)
        return why;
    why = edits->load(file, path);
    // Repaints the whole picture: the loaded operations replace the former ones, so the
    // differences can lie anywhere, not just in the box of the last change.
    if (why.empty())
        afterEdit(picture, tr("Corrections chargées de %1.").arg(coreText(path)), true);
    return why;
}

// Common end of every successful correction. The corrections of `picture` must exist, as they are
// used here without a test.
void dialog::afterEdit(int picture, const QString& done, bool whole)
{
    const auto k = static_cast<std::size_t>(picture);
    const PictureEdits& edits = *edits_[k];
    const QRect changed = edits.repaint(regions_[k], whole);
    grains_[k] = edits.editor().grains();
    // The regions of picture 0 are in slot 2, those of picture 1 in slot 3. The new pixmap takes
    // the exact size of the one shown, and an empty slot stays empty.
    if (const QPixmap* shown = evolutionPage->getPixmap(picture + 2))
        evolutionPage->setImage(QPixmap::fromImage(regions_[k].scaled(shown->size(), Qt::IgnoreAspectRatio,
                                                                     Qt::SmoothTransformation)),
                                picture + 2);
    // The viewer may be showing the other picture, or one that can't be corrected; it is then left
    // alone.
    if (viewer_ && viewerPicture_ == picture) {
        viewer_->setEditLabels(&edits.editor().labels());
        viewer_->updateResult(regions_[k], grains_[k], whole ? QRect() : changed);
        viewer_->setEditStatus(done + QStringLiteral(" ") +
                               tr("%1 en vigueur, %2 grains.")
                                   .arg(PictureEdits::countText(edits.editor().operations().size()))
                                   .arg(edits.editor().grainCount()));
    }
    // Sent last, so that a receiver finds the grains and pictures already up to date.
    emit grainsEdited(picture);
}

void dialog::connectEditing(PictureViewer* v)
{
    // The viewer is reused between openings. Connecting it again would run each request twice, and
    // one click would undo two corrections.
    if (connected_ == v)
        return;
    connected_ = v;
    connect(v, &PictureViewer::editRequested, this, [this](const analysis::edit::EditOp& op) {
        // viewerPicture_ is read when the request arrives, so the same connections serve both
        // pictures. At -1 the edit is refused and nothing is undone or redone.
        const std::string why = applyEdit(viewerPicture_, op);
        if (!why.empty() && viewer_)
            viewer_->setEditStatus(tr("Correction refusée : %1").arg(uilang::reasonText(why)));
    });
    connect(v, &PictureViewer::undoRequested, this, [this] {
        if (!undoEdit(viewerPicture_) && viewer_)
            viewer_->setEditStatus(tr("Rien à annuler."));
    });
    connect(v, &PictureViewer::redoRequested, this, [this] {
        if (!redoEdit(viewerPicture_) && viewer_)
            viewer_->setEditStatus(tr("Rien à rétablir."));
    });
    connect(v, &PictureViewer::loadEditsRequested, this, [this] {
        ModalDialogs* dialogs = modalDialogs_ ? modalDialogs_() : nullptr;
        if (!dialogs || !viewer_)
            return;
        const QString file = dialogs->getOpenFileName(viewer_, tr("Charger des corrections"), QString(),
                                                            tr("Corrections (*.json);;Tous les fichiers (*)"));
        // An empty name means that the file dialog was cancelled.
        if (file.isEmpty())
            return;
        const std::string why = loadEdits(viewerPicture_, corePath(file));
        if (!why.empty() && viewer_)
            viewer_->setEditStatus(tr("Corrections non chargées : %1").arg(uilang::reasonText(why)));
    });
}

void dialog::clearResults()
{
    // Closed first, because it may have been given the address of labels that go away with the
    // corrections below.
    if (viewer_)
        viewer_->close();
    // Null pixmaps empty the slots, so that a double-click on them opens nothing.
    for (int i = 0; i < 4; ++i)
        evolutionPage->setImage(QPixmap(), i);
    histogramPage->clearResults();
    grey_ = {};
    regions_ = {};
    grains_ = {};
    edits_[0].reset();
    edits_[1].reset();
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
    // Slot 3 is picture 1 with its regions, slot 0 is picture 0 in grey levels.
    const std::size_t picture = static_cast<std::size_t>(index % 2);
    const bool regionsSlot = index >= 2;
    PictureViewer* v = PictureViewer::reuse(viewer_, this);
    const QString title = evolutionPage->slotCaption(index)->text();
    const QImage& grey = grey_[picture];
    const QImage& regions = regions_[picture];
    // Nothing can be corrected until the branch below says so; otherwise a request could reach the
    // picture shown before.
    viewerPicture_ = -1;
    // The result view needs both images at the same size.
    if (!grey.isNull() && grey.size() == regions.size()) {
        v->showResult(grey, regions, grains_[picture], scale_, regionsSlot, title);
        v->setRoi(rois_[picture], false);
        if (editSource_) {
            viewerPicture_ = static_cast<int>(picture);
            connectEditing(v);
            v->setEditable(true);
            // Corrections exist only once one has been asked for; until then the viewer gets no
            // labels.
            if (edits_[picture])
                v->setEditLabels(&edits_[picture]->editor().labels());
        }
    } else // only the picture shown is at hand
        v->showPicture(shown->toImage(), title);
    // The slot is captured, not the text, so the title can be asked for again in another language.
    v->followTitle([this, index] { return evolutionPage->captionText(index); });
    v->show();
    v->raise();
    return v;
}

PictureViewer* dialog::openHistogramViewer(int index)
{
    const ChartWidget* chart = histogramPage->chart(index);
    // Tested before the viewer is touched, so what it shows stays when there is no chart to open.
    if (!chart || chart->chart().empty())
        return nullptr;
    PictureViewer* v = PictureViewer::reuse(viewer_, this);
    // A chart can't be corrected, so edit requests must not reach the picture viewed earlier.
    viewerPicture_ = -1;
    // The chart drawn at a size that reads well once the viewer fits it to its window.
    v->showPicture(chart->render(QSize(900, 600)), histogramPage->titleText(index));
    v->followTitle([this, index] { return histogramPage->titleText(index); });
    v->show();
    v->raise();
    return v;
}
