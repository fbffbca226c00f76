// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/PictureViewer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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
#include "ui/viewer/GrainOutlines.h"
#include "ui/viewer/PicturePyramid.h"
#include "ui/viewer/RoiDrawing.h"
#include "ui/viewer/TiledPictureItem.h"
#include "ui/viewer/ZoomView.h"

namespace {

const QColor kOutline(255, 214, 0);
const QColor kSelection(0, 220, 255);

QStringList csvFields(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return QString::fromStdString(line).split(QLatin1Char(','));
}

QImage asRgb32(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage asGrey(const QImage& image)
{
    return image.format() == QImage::Format_Grayscale8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
}

} // namespace

PictureViewer::PictureViewer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pictureViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    buildWidgets();
    resize(960, 720);
}

PictureViewer::~PictureViewer() = default;

PictureViewer* PictureViewer::reuse(QPointer<PictureViewer>& viewer, QWidget* parent)
{
    if (!viewer)
        viewer = new PictureViewer(parent);
    return viewer;
}

// Widgets are made in the order of the focus chain: view, zoom buttons, overlay controls, table.
void PictureViewer::buildWidgets()
{
    makeView();
    QHBoxLayout* tools = makeZoomTools();
    tools->addSpacing(12);
    tools->addWidget(makeOverlayControls());
    tools->addStretch(1);
    QWidget* roiControls = makeRoiControls();
    makeReadouts();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(roiControls);
    layout->addWidget(view_, 1);
    layout->addWidget(pixelLabel_);
    layout->addWidget(grainHint_);
    layout->addWidget(table_);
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
    zoomLabel_->setMinimumWidth(zoomLabel_->fontMetrics().horizontalAdvance(QStringLiteral("Zoom 6400 %")));

    connect(fitButton, &QPushButton::clicked, view_, &ZoomView::fit);
    connect(oneButton, &QPushButton::clicked, view_, &ZoomView::actualSize);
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
        view_->addAction(action);
    }
    for (QAction* action : {roiRectangle_, roiPolygon_})
        action->setCheckable(true);
    roiHint_ = new QLabel(roiControls_);
    roiHint_->setObjectName(QStringLiteral("viewerRoiHint"));
    row->addWidget(roiHint_, 1);
    roiControls_->hide();

    connect(roiRectangle_, &QAction::triggered, this, [this](bool on) {
        on ? roi_->start(RoiDrawing::Shape::Rectangle) : roi_->cancel();
    });
    connect(roiPolygon_, &QAction::triggered, this, [this](bool on) {
        on ? roi_->start(RoiDrawing::Shape::Polygon) : roi_->cancel();
    });
    connect(roiClear_, &QAction::triggered, roi_, &RoiDrawing::clear);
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

void PictureViewer::setRoi(std::vector<morpho::PolygonPoint> roi, bool editable)
{
    roi_->setPicture(pictureSize(), std::move(roi));
    roiControls_->setVisible(editable);
    roiClear_->setEnabled(!roi_->roi().empty());
    view_->setContextMenuPolicy(editable ? Qt::ActionsContextMenu : Qt::DefaultContextMenu);
    showRoiHint();
}

const std::vector<morpho::PolygonPoint>& PictureViewer::roi() const
{
    return roi_->roi();
}

void PictureViewer::keyPressEvent(QKeyEvent* event)
{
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
    updateZoomLabel(view_->zoom());
    pixelLabel_->clear(); // the next move of the pointer writes it again
    const auto selected = selected_
        ? std::find_if(grains_.begin(), grains_.end(),
                       [this](const analysis::measure::Grain& g) { return g.id == *selected_; })
        : grains_.end();
    if (selected != grains_.end())
        grainHint_->setText(tr("Grain n° %1 :").arg(selected->id));
    else
        grainHint_->setText(tr("Cliquer sur un grain pour afficher sa ligne du tableau des grains."));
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

void PictureViewer::clearSelection()
{
    selected_.reset();
    delete selection_;
    selection_ = nullptr;
    delete selectionBox_;
    selectionBox_ = nullptr;
    table_->hide();
}

void PictureViewer::showPicture(const QImage& picture, const QString& title)
{
    title_ = nullptr;
    setWindowTitle(title);
    clearSelection();
    scene_->clear();
    outlines_ = nullptr;
    result_ = false;
    grey_ = regions_ = QImage();
    grains_.clear();
    scale_.reset();
    greyPyramid_ = regionsPyramid_ = outlinePyramid_ = nullptr;
    overlayControls_->hide();
    grainHint_->hide();

    const bool grey = picture.format() == QImage::Format_Grayscale8 ||
                      (picture.format() == QImage::Format_Indexed8 && picture.isGrayscale());
    plain_ = grey ? asGrey(picture) : asRgb32(picture);
    plainPyramid_ = std::make_shared<PicturePyramid>(plain_);
    picture_ = new TiledPictureItem(plainPyramid_);
    scene_->addItem(picture_);
    scene_->setSceneRect(picture_->boundingRect());
    setRoi({}, false);
    view_->fit();
}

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
    outlines_->setZValue(1);
    outlines_->setOpacity(opacity_->value() / 100.0);
    outlines_->setVisible(showOutlines_->isChecked());
    scene_->addItem(picture_);
    scene_->addItem(outlines_);
    scene_->setSceneRect(picture_->boundingRect());
    {
        const QSignalBlocker block(baseChoice_);
        baseChoice_->setCurrentIndex(regionsUnder ? 1 : 0);
    }
    setRoi({}, false);
    view_->fit();
}

void PictureViewer::setBase(bool regions)
{
    if (!result_ || !picture_)
        return;
    picture_->setPyramid(regions ? regionsPyramid_ : greyPyramid_);
}

void PictureViewer::updateZoomLabel(double zoom)
{
    zoomLabel_->setText(tr("Zoom %1 %").arg(zoom * 100.0, 0, 'f', zoom < 0.1 ? 1 : 0));
}

QString PictureViewer::describePixel(QPoint p) const
{
    const QImage& shown = result_ ? grey_ : plain_;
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
    const QPoint p(static_cast<int>(std::floor(scenePos.x())), static_cast<int>(std::floor(scenePos.y())));
    pixelLabel_->setText(describePixel(p));
}

void PictureViewer::onClick(QPointF scenePos)
{
    if (!result_)
        return;
    selectGrainAt(QPoint(static_cast<int>(std::floor(scenePos.x())), static_cast<int>(std::floor(scenePos.y()))));
}

std::optional<int> PictureViewer::selectedGrainId() const
{
    return selected_;
}

std::optional<int> PictureViewer::selectGrainAt(QPoint pixel)
{
    clearSelection();
    if (!result_)
        return std::nullopt;
    GrainPixels pixels;
    const std::optional<std::size_t> index = grainAt(regions_, grains_, pixel, &pixels);
    if (!index) {
        grainHint_->setText(isGrainPixel(regions_, pixel.x(), pixel.y())
                                ? tr("Cette région n'est pas dans le tableau des grains.")
                                : tr("Pas de grain à cet endroit."));
        grainHint_->show();
        return std::nullopt;
    }
    const analysis::measure::Grain& grain = grains_[*index];
    selected_ = grain.id;

    // The grain's own pixels, tinted, and its box.
    QImage tinted(pixels.mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    for (int y = 0; y < tinted.height(); ++y) {
        const uchar* m = pixels.mask.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x)
            if (m[x])
                o[x] = qPremultiply(qRgba(kSelection.red(), kSelection.green(), kSelection.blue(), 110));
    }
    selection_ = scene_->addPixmap(QPixmap::fromImage(tinted));
    selection_->setPos(pixels.bounds.topLeft());
    selection_->setZValue(2);
    QPen pen(kSelection, 2);
    pen.setCosmetic(true);
    selectionBox_ = scene_->addRect(QRectF(pixels.bounds), pen);
    selectionBox_->setZValue(3);
    showGrainRow(grain);
    return selected_;
}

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

qint64 PictureViewer::extraBytes() const
{
    qint64 bytes = 0;
    for (const auto& p : {plainPyramid_, greyPyramid_, regionsPyramid_, outlinePyramid_})
        if (p)
            bytes += p->extraBytes();
    return bytes;
}
