// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/PictureViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPen>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/results/GrainsCsv.h"
#include "ui/viewer/EditDrawing.h"
#include "ui/viewer/GrainOutlines.h"
#include "ui/viewer/PicturePyramid.h"
#include "ui/viewer/RoiDrawing.h"
#include "ui/viewer/TiledPictureItem.h"
#include "ui/viewer/ZoomView.h"

namespace {

// Shows one picture at a time in a dialog, either a plain image or an analysis result made of a
// grey picture, a region picture and a list of grains. showPicture() and showResult() both empty
// the scene, set result_ and put in new picture items; that flag then decides which images the
// readout, the selection and the editing use. A click is floored to a pixel, looked up as a grain,
// tinted and boxed, and its table row is shown. Corrections are not carried out here: they leave
// as signals, and updateResult() brings back the new pictures and grains. Both show calls also
// drop the region of interest, the edit labels and the editable state, so a caller sets these
// afterwards.
const QColor kOutline(255, 214, 0);
const QColor kSelection(0, 220, 255);

// Line ends are stripped first so that the last field stays clean: "12,3.5\r\n" gives "12" and
// "3.5". The split is made at every comma with no regard for quotes, so a field must not hold a
// comma itself. An empty line gives one empty field.
QStringList csvFields(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return QString::fromStdString(line).split(QLatin1Char(','));
}

// An image already in this format is returned as it is, sharing its pixels through Qt's implicit
// sharing; another format costs a converted copy.
QImage asRgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

// One byte per pixel is what describePixel() counts on when it indexes a scan line directly with
// x.
QImage asGrey(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pictureViewer"));
    // Closing the dialog destroys it, which sets the owner's QPointer to null; that is how reuse()
    // knows that a new viewer is needed.
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    buildWidgets();
    resize(960, 720);
}

PictureViewer::~PictureViewer() = default;

// `parent` matters only when a viewer is made; one that still exists keeps the parent it had. The
// caller's pointer is updated in place, so passing the same one again finds the same window.
PictureViewer* PictureViewer::reuse(QPointer<PictureViewer>& viewer, QWidget* parent)
{
    if (!viewer)
        viewer = new PictureViewer(parent);
    return viewer;
}

// Widgets are made in the order of the focus chain: view, zoom buttons, overlay controls, table.
void PictureViewer::buildWidgets()
{
    // The view has to come first: the zoom buttons connect to it, and RoiDrawing and EditDrawing
    // are both constructed on it.
    makeView();
    QHBoxLayout* tools = makeZoomTools();
    tools->addSpacing(12);
    tools->addWidget(makeOverlayControls());
    tools->addStretch(1);
    QWidget* roiControls = makeRoiControls();
    QWidget* editControls = makeEditControls();
    makeReadouts();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(roiControls);
    layout->addWidget(editControls);
    layout->addWidget(view_, 1);
    layout->addWidget(pixelLabel_);
    layout->addWidget(grainHint_);
    layout->addWidget(editStatus_);
    layout->addWidget(table_);
    // Most buttons, labels and list entries are made without text and get it here. It has to come
    // last because retranslate() touches widgets from every make function above.
    retranslate();
}

void PictureViewer::makeView()
{
    scene_ = new QGraphicsScene(this);
    view_ = new ZoomView(this);
    view_->setObjectName(QStringLiteral("viewerView"));
    view_->setScene(scene_);
    connect(view_, &ZoomView::hovered, this, &PictureViewer::onHover);
    connect(view_, &ZoomView::clicked, this, &PictureViewer::onClick);
}

QHBoxLayout* PictureViewer::makeZoomTools()
{
    auto* fitButton = fitButton_ = new QPushButton(this);
    fitButton->setObjectName(QStringLiteral("viewerFit"));
    auto* oneButton = new QPushButton(QStringLiteral("1:1"), this);
    oneButton->setObjectName(QStringLiteral("viewerActualSize"));
    auto* inButton = new QPushButton(QStringLiteral("+"), this);
    auto* outButton = new QPushButton(QStringLiteral("\u2212"), this);
    for (QPushButton* b : {inButton, outButton})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 12);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName(QStringLiteral("viewerZoom"));
    // Room for a long zoom value is reserved in advance, so the row does not shift as the number
    // of digits changes.
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Zoom 6400 %")));

    connect(fitButton, &QPushButton::clicked, view_, &ZoomView::fit);
    connect(oneButton, &QPushButton::clicked, view_, &ZoomView::actualSize);
    // The two factors undo each other (1.25 x 0.8 = 1), so one step in and one step out come back
    // to the same zoom. Both steps keep to the centre of the viewport because a button click has
    // no useful cursor position.
    connect(inButton, &QPushButton::clicked, this, [this] { view_->zoomBy(1.25, view_->viewport()->rect().center()); });
    connect(outButton, &QPushButton::clicked, this, [this] { view_->zoomBy(0.8, view_->viewport()->rect().center()); });
    connect(view_, &ZoomView::zoomChanged, this, &PictureViewer::updateZoomLabel);

    auto* tools = new QHBoxLayout;
    tools->addWidget(fitButton);
    tools->addWidget(oneButton);
    tools->addWidget(outButton);
    tools->addWidget(inButton);
    tools->addWidget(zoomLabel_);
    return tools;
}

// The outline switch, the picture under the outlines and their opacity; shown for results only.
QWidget* PictureViewer::makeOverlayControls()
{
    showOutlines_ = new QCheckBox(this);
    showOutlines_->setObjectName(QStringLiteral("viewerOutlines"));
    showOutlines_->setChecked(true);
    opacity_ = new QSlider(Qt::Horizontal, this);
    opacity_->setObjectName(QStringLiteral("viewerOpacity"));
    opacity_->setRange(0, 100);
    opacity_->setValue(80);
    opacity_->setMaximumWidth(160);
    baseChoice_ = new QComboBox(this);
    baseChoice_->setObjectName(QStringLiteral("viewerBase"));
    // The two entries are known by position: index 0 is the grey picture, index 1 the region
    // picture. setBase(), showResult() and updateResult() rely on this order, and retranslate()
    // fills in the texts.
    baseChoice_->addItem(QString());
    baseChoice_->addItem(QString());

    overlayControls_ = new QWidget(this);
    auto* overlayRow = new QHBoxLayout(overlayControls_);
    overlayRow->setContentsMargins(0, 0, 0, 0);
    overlayRow->addWidget(showOutlines_);
    overlayRow->addWidget(baseChoice_);
    opacityLabel_ = new QLabel(this);
    overlayRow->addWidget(opacityLabel_);
    overlayRow->addWidget(opacity_);

    // A plain picture has no outline item, so the slider then only keeps its value. showResult()
    // reads that value, and the check box beside it, when it makes the next outlines, so the
    // user's choice carries over from one result to another.
    connect(opacity_, &QSlider::valueChanged, this, [this](int v) {
        if (outlines_)
            outlines_->setOpacity(v / 100.0);
    });
    connect(showOutlines_, &QCheckBox::toggled, this, [this](bool on) {
        if (outlines_)
            outlines_->setVisible(on);
        opacity_->setEnabled(on);
    });
    connect(baseChoice_, &QComboBox::currentIndexChanged, this, [this](int i) { setBase(i == 1); });
    return overlayControls_;
}

// Drawing the region of interest, from buttons above the picture or the picture's context menu;
// shown for the project's pictures only.
QWidget* PictureViewer::makeRoiControls()
{
    roi_ = new RoiDrawing(view_);
    roiControls_ = new QWidget(this);
    roiControls_->setObjectName(QStringLiteral("viewerRoi"));
    auto* row = new QHBoxLayout(roiControls_);
    row->setContentsMargins(0, 0, 0, 0);
    roiRectangle_ = new QAction(this);
    roiPolygon_ = new QAction(this);
    roiClear_ = new QAction(this);
    for (QAction* action : {roiRectangle_, roiPolygon_, roiClear_}) {
        auto* button = new QToolButton(roiControls_);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(button);
        // The view needs the actions as its own because its context menu, when setRoi() turns it
        // on, is made from the view's action list.
        view_->addAction(action);
    }
    for (QAction* action : {roiRectangle_, roiPolygon_})
        action->setCheckable(true);
    roiHint_ = new QLabel(roiControls_);
    roiHint_->setObjectName(QStringLiteral("viewerRoiHint"));
    row->addWidget(roiHint_, 1);
    roiControls_->hide();

    // The signal used is triggered(), which setChecked() does not emit. The drawingChanged handler
    // below can therefore set the check marks to match the drawing without starting or cancelling
    // it again.
    connect(roiRectangle_, &QAction::triggered, this, [this](bool on) {
        on ? roi_->start(RoiDrawing::Shape::Rectangle) : roi_->cancel();
    });
    connect(roiPolygon_, &QAction::triggered, this, [this](bool on) {
        on ? roi_->start(RoiDrawing::Shape::Polygon) : roi_->cancel();
    });
    connect(roiClear_, &QAction::triggered, roi_, &RoiDrawing::clear);
    // The check marks follow the drawing itself, so a drawing that ends by a key or on completion
    // releases its button as well. With Shape::None both comparisons are false and neither button
    // stays pressed.
    connect(roi_, &RoiDrawing::drawingChanged, this, [this](RoiDrawing::Shape shape) {
        roiRectangle_->setChecked(shape == RoiDrawing::Shape::Rectangle);
        roiPolygon_->setChecked(shape == RoiDrawing::Shape::Polygon);
        showRoiHint();
    });
    connect(roi_, &RoiDrawing::changed, this, [this](const std::vector<morpho::PolygonPoint>& roi) {
        roiClear_->setEnabled(!roi.empty());
        emit roiChanged(roi);
    });
    return roiControls_;
}

// The corrections by hand: a row of buttons whose actions carry the keys; shown for results the
// owner lets edit.
QWidget* PictureViewer::makeEditControls()
{
    editDrawing_ = new EditDrawing(view_);
    editControls_ = new QWidget(this);
    editControls_->setObjectName(QStringLiteral("viewerEdit"));
    auto* row = new QHBoxLayout(editControls_);
    row->setContentsMargins(0, 0, 0, 0);
    deleteGrains_ = new QAction(this);
    mergeGrains_ = new QAction(this);
    splitGrain_ = new QAction(this);
    addGrain_ = new QAction(this);
    undoEdit_ = new QAction(this);
    redoEdit_ = new QAction(this);
    loadEdits_ = new QAction(this);
    deleteGrains_->setShortcut(QKeySequence(Qt::Key_Delete));
    mergeGrains_->setShortcut(QKeySequence(Qt::Key_M));
    splitGrain_->setShortcut(QKeySequence(Qt::Key_S));
    addGrain_->setShortcut(QKeySequence(Qt::Key_A));
    undoEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoEdit_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    for (QAction* action : {deleteGrains_, mergeGrains_, splitGrain_, addGrain_, undoEdit_, redoEdit_, loadEdits_}) {
        // The shortcuts work while the focus is on the widget that holds the action or on one of
        // its children. Adding the action to the dialog further down makes that the whole window;
        // on the tool button alone, the keys would need the focus on that button. Single letters
        // such as M and S thus stay out of other windows.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        auto* button = new QToolButton(editControls_);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        row->addWidget(button);
        addAction(action);
    }
    editHint_ = new QLabel(editControls_);
    editHint_->setObjectName(QStringLiteral("viewerEditHint"));
    row->addWidget(editHint_, 1);
    editStatus_ = new QLabel(this);
    editStatus_->setObjectName(QStringLiteral("viewerEditStatus"));
    editStatus_->setWordWrap(true);
    editStatus_->hide();
    editControls_->hide();

    // Delete and merge act at once on the grains already selected. Split and add ignore the
    // selection: they start a drawing, and the request goes out when EditDrawing reports the
    // finished cut or outline.
    connect(deleteGrains_, &QAction::triggered, this, [this] { requestOnSelection(analysis::edit::EditKind::Delete); });
    connect(mergeGrains_, &QAction::triggered, this, [this] { requestOnSelection(analysis::edit::EditKind::Merge); });
    connect(splitGrain_, &QAction::triggered, this, [this] { editDrawing_->start(EditDrawing::Shape::Cut); });
    connect(addGrain_, &QAction::triggered, this, [this] { editDrawing_->start(EditDrawing::Shape::Outline); });
    connect(undoEdit_, &QAction::triggered, this, &PictureViewer::undoRequested);
    connect(redoEdit_, &QAction::triggered, this, &PictureViewer::redoRequested);
    connect(loadEdits_, &QAction::triggered, this, &PictureViewer::loadEditsRequested);
    connect(editDrawing_, &EditDrawing::drawingChanged, this, &PictureViewer::showEditHint);
    connect(editDrawing_, &EditDrawing::cutDrawn, this,
            [this](analysis::edit::PixelPoint from, analysis::edit::PixelPoint to) {
                // A split carries exactly two points, the ends of the cut in the order drawn; an
                // add carries the corners of the outline.
                emit editRequested({analysis::edit::EditKind::Split, {from, to}});
            });
    connect(editDrawing_, &EditDrawing::outlineDrawn, this,
            [this](const std::vector<analysis::edit::PixelPoint>& corners) {
                emit editRequested({analysis::edit::EditKind::Add, corners});
            });
    return editControls_;
}

// Turns the selection into one request. Merging needs two grains and deleting one: with a single
// grain selected, a merge stops at 1 < 2 and writes a hint in the status line instead of emitting
// anything.
void PictureViewer::requestOnSelection(analysis::edit::EditKind kind)
{
    if (!editable())
        return;
    const std::size_t needed = kind == analysis::edit::EditKind::Merge ? 2 : 1;
    if (selection_.size() < needed) {
        setEditStatus(kind == analysis::edit::EditKind::Merge
                          ? tr("Fusionner : sélectionner au moins deux grains (Ctrl+clic).")
                          : tr("Supprimer : sélectionner d'abord un grain ou plusieurs (clic, Ctrl+clic)."));
        return;
    }
    // Each grain is named by the pixel that was clicked on it, not by its id, and the points keep
    // the order of selection.
    analysis::edit::EditOp op{kind, {}};
    for (const Selected& s : selection_)
        op.points.push_back({s.at.x(), s.at.y()});
    emit editRequested(op);
}

void PictureViewer::showEditHint()
{
    switch (editDrawing_->drawing()) {
    case EditDrawing::Shape::Cut:
        editHint_->setText(tr("Couper : glisser d'un bord du grain à l'autre (ou cliquer les deux bouts) ; Échap annule."));
        break;
    case EditDrawing::Shape::Outline:
        editHint_->setText(tr("Ajouter : cliquer chaque sommet du contour ; double-clic ou Entrée le ferme ; Échap annule."));
        break;
    case EditDrawing::Shape::None:
        editHint_->setText(tr("Clic : choisir un grain, Ctrl+clic : en ajouter."));
        break;
    }
}

// The switch for all seven edit actions. A request to turn editing on while a plain picture is
// shown counts as off. Since both show functions end with editing off, the owner has to call this
// after showResult(), not before.
void PictureViewer::setEditable(bool on)
{
    on = on && result_;
    editControls_->setVisible(on);
    editStatus_->setVisible(on && !editStatus_->text().isEmpty());
    if (!on) {
        // A cut or outline half drawn is dropped, and the borrowed label picture is forgotten so
        // that it is not read after its owner lets it go. Labels must be given again once editing
        // has been turned off.
        editDrawing_->cancel();
        editLabels_ = nullptr;
    }
    for (QAction* action : {deleteGrains_, mergeGrains_, splitGrain_, addGrain_, undoEdit_, redoEdit_, loadEdits_})
        action->setEnabled(on);
    showEditHint();
}

// There is no separate flag: the enabled state of the delete action stands for the whole group,
// which setEditable() switches together. Disabling that one action elsewhere would turn off
// editing here too.
bool PictureViewer::editable() const
{
    return result_ && deleteGrains_->isEnabled();
}

void PictureViewer::setEditLabels(const LabelImage* labels)
{
    editLabels_ = labels;
}

// The text is stored even while editing is off; it stays hidden until setEditable(true) finds it
// not empty and shows it.
void PictureViewer::setEditStatus(const QString& text)
{
    editStatus_->setText(text);
    editStatus_->setVisible(editable() && !text.isEmpty());
}

// Swaps the pyramids inside the existing items rather than rebuilding the scene, which is why the
// zoom and the position survive an edit. The grey picture is untouched by edits and keeps its
// pyramid. editLabels_ is left alone, so the labels it points to must already agree with the new
// grains.
void PictureViewer::updateResult(const QImage& regions, std::vector<analysis::measure::Grain> grains, QRect changed)
{
    if (!result_)
        return;
    // The tints and boxes belong to the old grains, whose ids and shapes may no longer exist in
    // the new list.
    clearSelection();
    regions_ = asRgb32(regions);
    grains_ = std::move(grains);
    const bool regionsUnder = baseChoice_->currentIndex() == 1;
    regionsPyramid_ = std::make_shared<PicturePyramid>(regions_);
    outlinePyramid_ = PicturePyramid::outlinesOf(regions_, kOutline);
    picture_->setPyramid(regionsUnder ? regionsPyramid_ : greyPyramid_);
    outlines_->setPyramid(outlinePyramid_);
    // Repainting is limited to the changed rectangle. An invalid one, such as a default QRect,
    // repaints the whole picture.
    scene_->update(changed.isValid() ? QRectF(changed) : scene_->sceneRect());
    grainHint_->setText(tr("Cliquer sur un grain pour afficher sa ligne du tableau des grains."));
}

void PictureViewer::showRoiHint()
{
    switch (roi_->drawing()) {
    case RoiDrawing::Shape::Rectangle:
        roiHint_->setText(tr("Glisser pour tracer le rectangle ; Échap annule."));
        break;
    case RoiDrawing::Shape::Polygon:
        roiHint_->setText(tr("Cliquer chaque sommet ; double-clic ou Entrée ferme le polygone ; Échap annule."));
        break;
    case RoiDrawing::Shape::None:
        roiHint_->setText(roi_->roi().empty() ? tr("Toute l'image est analysée.")
                                              : tr("Seul l'intérieur de la zone est analysé."));
        break;
    }
}

// The region is tied to the size of the picture shown, which pictureSize() takes from result_ and
// the stored images. The show functions therefore call this after setting those.
void PictureViewer::setRoi(std::vector<morpho::PolygonPoint> roi, bool editable)
{
    roi_->setPicture(pictureSize(), std::move(roi));
    roiControls_->setVisible(editable);
    // `roi` has been moved from by now, so the region is read back from the drawing.
    roiClear_->setEnabled(!roi_->roi().empty());
    view_->setContextMenuPolicy(editable ? Qt::ActionsContextMenu : Qt::DefaultContextMenu);
    showRoiHint();
}

const std::vector<morpho::PolygonPoint>& PictureViewer::roi() const
{
    return roi_->roi();
}

// An edit drawing is asked first, then a region drawing; with neither under way the keys keep
// their usual dialog meaning. Without this, Escape would close the window in the middle of a
// drawing, and Enter could press a default button. Other keys are passed on in each case.
void PictureViewer::keyPressEvent(QKeyEvent* event)
{
    if (editDrawing_->drawing() != EditDrawing::Shape::None) {
        if (event->key() == Qt::Key_Escape)
            editDrawing_->cancel();
        else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            editDrawing_->closeOutline();
        else
            QDialog::keyPressEvent(event);
        return;
    }
    if (roi_->drawing() == RoiDrawing::Shape::None) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape)
        roi_->cancel();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        roi_->closePolygon();
    else
        QDialog::keyPressEvent(event);
}

// Below the picture: the pixel under the pointer, the hint about clicking, the clicked grain's row.
void PictureViewer::makeReadouts()
{
    pixelLabel_ = new QLabel(this);
    pixelLabel_->setObjectName(QStringLiteral("viewerPixel"));
    pixelLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grainHint_ = new QLabel(this);
    grainHint_->setObjectName(QStringLiteral("viewerGrainHint"));
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("viewerGrainRow"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->hide();
}

void PictureViewer::retranslate()
{
    fitButton_->setText(tr("Ajuster"));
    showOutlines_->setText(tr("Contours des grains"));
    opacity_->setToolTip(tr("Opacité des contours"));
    baseChoice_->setItemText(0, tr("sur l'image en niveaux de gris"));
    baseChoice_->setItemText(1, tr("sur l'image des régions"));
    opacityLabel_->setText(tr("Opacité"));
    roiRectangle_->setText(tr("Zone d'intérêt : rectangle"));
    roiPolygon_->setText(tr("Zone d'intérêt : polygone"));
    roiClear_->setText(tr("Effacer la zone d'intérêt"));
    roiRectangle_->setToolTip(tr("Tracer la zone d'intérêt en rectangle : seuls les grains à l'intérieur sont comptés"));
    roiPolygon_->setToolTip(tr("Tracer la zone d'intérêt en polygone : seuls les grains à l'intérieur sont comptés"));
    roiClear_->setToolTip(tr("Analyser de nouveau toute l'image"));
    showRoiHint();
    deleteGrains_->setText(tr("Supprimer (Suppr)"));
    mergeGrains_->setText(tr("Fusionner (M)"));
    splitGrain_->setText(tr("Couper (S)"));
    addGrain_->setText(tr("Ajouter (A)"));
    undoEdit_->setText(tr("Annuler (Ctrl+Z)"));
    redoEdit_->setText(tr("Rétablir (Ctrl+Maj+Z)"));
    loadEdits_->setText(tr("Charger des corrections…"));
    deleteGrains_->setToolTip(tr("Supprimer les grains sélectionnés (une règle, la carte d'échelle…)"));
    mergeGrains_->setToolTip(tr("Fusionner les grains sélectionnés en un seul"));
    splitGrain_->setToolTip(tr("Couper un grain en deux le long d'un trait"));
    addGrain_->setToolTip(tr("Ajouter un grain oublié en traçant son contour"));
    loadEdits_->setToolTip(tr("Rejouer un fichier de corrections enregistré sur cette image"));
    showEditHint();
    updateZoomLabel(view_->zoom());
    pixelLabel_->clear(); // the next move of the pointer writes it again
    // The hint may name the selected grain, so its number is looked up again to write the sentence
    // in the new language. end() stands both for no selection and for an id not in the list, and
    // either gives the general hint.
    const auto selected = selected_
        ? std::find_if(grains_.begin(), grains_.end(),
                       [this](const analysis::measure::Grain& g) { return g.id == *selected_; })
        : grains_.end();
    if (selected != grains_.end())
        grainHint_->setText(tr("Grain n° %1 :").arg(selected->id));
    else
        grainHint_->setText(tr("Cliquer sur un grain pour afficher sa ligne du tableau des grains."));
    // With a fixed title there is no function to ask, and the window title stays as it was.
    if (title_)
        setWindowTitle(title_());
}

void PictureViewer::followTitle(std::function<QString()> title)
{
    title_ = std::move(title);
    if (title_)
        setWindowTitle(title_());
}

void PictureViewer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

QSize PictureViewer::pictureSize() const
{
    return result_ ? grey_.size() : plain_.size();
}

// Deleting a graphics item also takes it out of its scene. This has to run before scene_->clear(),
// which deletes every item itself and would leave the tint and box pointers here dangling, to be
// deleted a second time.
void PictureViewer::clearSelection()
{
    selected_.reset();
    for (const Selected& s : selection_) {
        delete s.tint;
        delete s.box;
    }
    selection_.clear();
    table_->hide();
}

// Puts the viewer in plain mode. The images, grains, scale and pyramids of an earlier result are
// released, and result_ is cleared before setRoi() and setEditable(), which both depend on it.
void PictureViewer::showPicture(const QImage& picture, const QString& title)
{
    title_ = nullptr;
    setWindowTitle(title);
    clearSelection();
    scene_->clear();
    // The scene has just deleted this item; the null tells the slider and the check box that there
    // is nothing to change.
    outlines_ = nullptr;
    result_ = false;
    grey_ = regions_ = QImage();
    grains_.clear();
    scale_.reset();
    greyPyramid_ = regionsPyramid_ = outlinePyramid_ = nullptr;
    overlayControls_->hide();
    grainHint_->hide();

    // An indexed image counts as grey only if its palette is grey; it then becomes 8-bit grey and
    // the readout gives a single level. Any other format becomes RGB32 and is read out as three
    // colour values.
    const bool grey = picture.format() == QImage::Format_Grayscale8 ||
                      (picture.format() == QImage::Format_Indexed8 && picture.isGrayscale());
    plain_ = grey ? asGrey(picture) : asRgb32(picture);
    plainPyramid_ = std::make_shared<PicturePyramid>(plain_);
    picture_ = new TiledPictureItem(plainPyramid_);
    scene_->addItem(picture_);
    scene_->setSceneRect(picture_->boundingRect());
    setRoi({}, false);
    editDrawing_->setPicture(plain_.size());
    setEditable(false);
    view_->fit();
}

// Puts the viewer in result mode. The outlines are derived from the region picture, so that
// picture serves three purposes: a possible base, the source of the outlines and, without edit
// labels, the key to which grain a pixel belongs.
void PictureViewer::showResult(const QImage& grey, const QImage& regions, std::vector<analysis::measure::Grain> grains,
                               std::optional<double> scaleMmPerPx, bool regionsUnder, const QString& title)
{
    title_ = nullptr;
    setWindowTitle(title);
    clearSelection();
    scene_->clear();
    result_ = true;
    plain_ = QImage();
    plainPyramid_ = nullptr;
    grey_ = asGrey(grey);
    regions_ = asRgb32(regions);
    grains_ = std::move(grains);
    scale_ = scaleMmPerPx;
    overlayControls_->show();
    grainHint_->show();
    grainHint_->setText(tr("Cliquer sur un grain pour afficher sa ligne du tableau des grains."));

    greyPyramid_ = std::make_shared<PicturePyramid>(grey_);
    regionsPyramid_ = std::make_shared<PicturePyramid>(regions_);
    outlinePyramid_ = PicturePyramid::outlinesOf(regions_, kOutline);
    picture_ = new TiledPictureItem(regionsUnder ? regionsPyramid_ : greyPyramid_);
    outlines_ = new TiledPictureItem(outlinePyramid_);
    // The stacking order is the picture at 0, outlines at 1, selection tints at 2 and selection
    // boxes at 3.
    outlines_->setZValue(1);
    outlines_->setOpacity(opacity_->value() / 100.0);
    outlines_->setVisible(showOutlines_->isChecked());
    scene_->addItem(picture_);
    scene_->addItem(outlines_);
    scene_->setSceneRect(picture_->boundingRect());
    {
        // The item was already given the right pyramid, so the list is set silently; otherwise a
        // changed index would run setBase() for nothing.
        const QSignalBlocker block(baseChoice_);
        baseChoice_->setCurrentIndex(regionsUnder ? 1 : 0);
    }
    setRoi({}, false);
    editDrawing_->setPicture(grey_.size());
    setEditable(false);
    setEditStatus(QString());
    view_->fit();
}

// Only the pyramid under the outlines is exchanged; the zoom, the outlines and the selection stay
// as they are.
void PictureViewer::setBase(bool regions)
{
    if (!result_ || !picture_)
        return;
    picture_->setPyramid(regions ? regionsPyramid_ : greyPyramid_);
}

void PictureViewer::updateZoomLabel(double zoom)
{
    // Below 10 % one decimal is kept, since whole numbers would be too coarse there: 0.054 reads
    // as 5.4 %, 0.5 as 50 %.
    zoomLabel_->setText(tr("Zoom %1 %").arg(zoom * 100.0, 0, 'f', zoom < 0.1 ? 1 : 0));
}

QString PictureViewer::describePixel(QPoint p) const
{
    const QImage& shown = result_ ? grey_ : plain_;
    // Covers a pointer beside the picture as well as a viewer with no picture yet, as a null image
    // has no valid pixel. It also guards the direct scan line access below.
    if (!shown.valid(p))
        return {};
    QString text = tr("x %1, y %2").arg(p.x()).arg(p.y());
    if (shown.format() == QImage::Format_Grayscale8) {
        text += QStringLiteral("   ") + tr("niveau %1").arg(shown.constScanLine(p.y())[p.x()]);
    } else {
        const QRgb c = shown.pixel(p);
        text += QStringLiteral("   ") + tr("R %1 V %2 B %3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    }
    if (result_)
        text += QStringLiteral("   ") + (isGrainPixel(regions_, p.x(), p.y()) ? tr("dans un grain") : tr("fond"));
    return text;
}

void PictureViewer::onHover(QPointF scenePos)
{
    // Pixel n covers n up to, but not including, n + 1. Flooring matters just outside the left and
    // top edges: -0.3 becomes -1, which is off the picture, where a plain cast would give pixel 0.
    const QPoint p(static_cast<int>(std::floor(scenePos.x())), static_cast<int>(std::floor(scenePos.y())));
    pixelLabel_->setText(describePixel(p));
}

void PictureViewer::onClick(QPointF scenePos)
{
    if (!result_)
        return;
    const QPoint pixel(static_cast<int>(std::floor(scenePos.x())), static_cast<int>(std::floor(scenePos.y())));
    // Without editing, Ctrl makes no difference and the click replaces the selection, so clicks
    // build up several grains only on an editable result.
    if (editable() && (QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
        toggleGrainAt(pixel);
    else
        selectGrainAt(pixel);
}

std::optional<int> PictureViewer::selectedGrainId() const
{
    return selected_;
}

// The old selection goes before the lookup, so a click on the background deselects everything and
// leaves the hint saying why.
std::optional<int> PictureViewer::selectGrainAt(QPoint pixel)
{
    clearSelection();
    if (!addToSelection(pixel))
        return std::nullopt;
    return selected_;
}

// Grains are matched by id, so clicking a different pixel of a selected grain also takes it out.
// The id comes back only when a grain was added; nothing is returned both for a removal and for a
// miss, and a miss leaves the selection unchanged.
std::optional<int> PictureViewer::toggleGrainAt(QPoint pixel)
{
    GrainPixels pixels;
    const std::optional<std::size_t> index = findGrain(pixel, pixels);
    if (!index)
        return std::nullopt;
    const int id = grains_[*index].id;
    const auto it = std::find_if(selection_.begin(), selection_.end(), [id](const Selected& s) { return s.id == id; });
    if (it == selection_.end()) {
        select(*index, pixels, pixel);
        return id;
    }
    delete it->tint;
    delete it->box;
    selection_.erase(it);
    if (selection_.empty()) {
        selected_.reset();
        table_->hide();
    } else {
        // The table falls back to the most recently added grain still selected: with 4, 7 and 9
        // selected, taking out 9 shows the row of 7.
        const int last = selection_.back().id;
        for (const analysis::measure::Grain& g : grains_)
            if (g.id == last)
                showGrainRow(g);
    }
    return std::nullopt;
}

std::vector<int> PictureViewer::selectedGrainIds() const
{
    std::vector<int> ids;
    for (const Selected& s : selection_)
        ids.push_back(s.id);
    return ids;
}

std::optional<std::size_t> PictureViewer::findGrain(QPoint pixel, GrainPixels& pixels)
{
    if (!result_)
        return std::nullopt;
    // Edit labels take precedence over region colours when they are set. The index returned refers
    // to grains_ and holds only until that list is replaced.
    const std::optional<std::size_t> index =
        editLabels_ ? labelledGrainAt(*editLabels_, grains_, pixel, &pixels) : grainAt(regions_, grains_, pixel, &pixels);
    if (!index) {
        // A pixel can have a region colour and yet match no grain in the list, which gets its own
        // message. That test is left out when labels decide, because the colours did not take part
        // in the lookup.
        grainHint_->setText(isGrainPixel(regions_, pixel.x(), pixel.y()) && !editLabels_
                                ? tr("Cette région n'est pas dans le tableau des grains.")
                                : tr("Pas de grain à cet endroit."));
        grainHint_->show();
    }
    return index;
}

std::optional<std::size_t> PictureViewer::addToSelection(QPoint pixel)
{
    GrainPixels pixels;
    const std::optional<std::size_t> index = findGrain(pixel, pixels);
    if (index)
        select(*index, pixels, pixel);
    return index;
}

// Adds to the selection without clearing it; callers that want a single grain clear first. The
// mask is drawn as a small image placed at the corner of the grain's bounds, so the cost depends
// on the grain and not on the picture.
void PictureViewer::select(std::size_t index, const GrainPixels& pixels, QPoint at)
{
    const analysis::measure::Grain& grain = grains_[index];
    selected_ = grain.id;

    // The grain's own pixels, tinted, and its box.
    QImage tinted(pixels.mask.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the loop writes only those inside the mask.
    tinted.fill(Qt::transparent);
    for (int y = 0; y < tinted.height(); ++y) {
        const uchar* m = pixels.mask.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x)
            if (m[x])
                o[x] = qPremultiply(qRgba(kSelection.red(), kSelection.green(), kSelection.blue(), 110));
    }
    QGraphicsPixmapItem* tint = scene_->addPixmap(QPixmap::fromImage(tinted));
    tint->setPos(pixels.bounds.topLeft());
    tint->setZValue(2);
    tint->setShapeMode(QGraphicsPixmapItem::MaskShape);
    QPen pen(kSelection, 2);
    // A cosmetic pen is measured in screen pixels, so the box keeps the same line width at any
    // zoom.
    pen.setCosmetic(true);
    QGraphicsRectItem* box = scene_->addRect(QRectF(pixels.bounds), pen);
    box->setZValue(3);
    selection_.push_back({grain.id, at, tint, box});
    showGrainRow(grain);
}

// The header and the values come from the same CSV functions as the grain results, both told about
// the same scale, so that the millimetre columns appear in both or in neither. The row is then cut
// back into fields for the table.
void PictureViewer::showGrainRow(const analysis::measure::Grain& grain)
{
    const QStringList header = csvFields(analysis::results::grainsCsvHeader(scale_.has_value()));
    std::string row;
    analysis::results::appendGrainRow(row, grain, scale_);
    const QStringList values = csvFields(row);
    table_->clear();
    table_->setColumnCount(static_cast<int>(header.size()));
    table_->setRowCount(1);
    table_->setHorizontalHeaderLabels(header);
    // Stops at the shorter of the two lists, so a value without a heading is not placed in a
    // column that does not exist.
    for (int c = 0; c < values.size() && c < header.size(); ++c) {
        auto* item = new QTableWidgetItem(values[c]);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(0, c, item);
    }
    table_->resizeColumnsToContents();
    // Room for the header, the row and a scroll bar, whatever the style.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + table_->rowHeight(0) +
                           2 * table_->frameWidth() + table_->horizontalScrollBar()->sizeHint().height());
    grainHint_->setText(tr("Grain n° %1 :").arg(grain.id));
    grainHint_->show();
    table_->show();
}

// Adds up what the pyramids report for themselves. Those of the mode not shown are null and count
// for nothing: a plain picture has one pyramid, a result has three.
qint64 PictureViewer::extraBytes() const
{
    qint64 bytes = 0;
    for (const auto& p : {plainPyramid_, greyPyramid_, regionsPyramid_, outlinePyramid_})
        if (p)
            bytes += p->extraBytes();
    return bytes;
}
