// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer: one picture at any zoom (wheel about the cursor, drag to pan, fit, 1:1),
// with the pixel under the cursor and its value. For a result picture it also draws the grain
// outlines over the grey picture (opacity slider) and shows the row of the per-grain table of
// the grain clicked. On a picture of the project it draws the picture's region of interest,
// which can be drawn anew (RoiDrawing). On a result it may offer the corrections by hand
// (setEditable): each is asked of its owner by a signal, who answers with updateResult().
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/edit/EditOps.h"
#include "analysis/measure/Grains.h"
#include "image/Image.h"
#include "morpho/PolygonMask.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QTableWidget;
class EditDrawing;
struct GrainPixels;
class PicturePyramid;
class RoiDrawing;
class TiledPictureItem;
class ZoomView;

class PictureViewer : public QDialog {
    Q_OBJECT
public:
    explicit PictureViewer(QWidget* parent = nullptr);
    ~PictureViewer() override;

    // The viewer held in `viewer`, made (a window of `parent`, gone when closed) if there is none.
    static PictureViewer* reuse(QPointer<PictureViewer>& viewer, QWidget* parent);

    // A plain picture (a preview, a histogram).
    void showPicture(const QImage& picture, const QString& title);

    // One analysed picture: its grey picture and its region picture (same size), its grains
    // and the scale, if any, for the table's millimetre columns. `regionsUnder` puts the
    // region picture under the outlines instead of the grey one.
    void showResult(const QImage& grey, const QImage& regions, std::vector<analysis::measure::Grain> grains,
                    std::optional<double> scaleMmPerPx, bool regionsUnder, const QString& title);

    // The region of interest over the picture shown (empty: none); `editable` offers to draw it
    // anew and to clear it, each change announced by roiChanged(). showPicture() and
    // showResult() show none.
    void setRoi(std::vector<morpho::PolygonPoint> roi, bool editable);
    const std::vector<morpho::PolygonPoint>& roi() const;
    RoiDrawing* roiDrawing() const { return roi_; }
    QAction* roiRectangleAction() const { return roiRectangle_; }
    QAction* roiPolygonAction() const { return roiPolygon_; }
    QAction* roiClearAction() const { return roiClear_; }
    QLabel* roiHint() const { return roiHint_; }

    // The window title, asked for again whenever the interface language changes; showPicture()
    // and showResult() set a fixed title.
    void followTitle(std::function<QString()> title);

    ZoomView* view() const { return view_; }
    QSlider* opacitySlider() const { return opacity_; }
    QTableWidget* grainTable() const { return table_; }
    QLabel* pixelLabel() const { return pixelLabel_; }
    TiledPictureItem* pictureItem() const { return picture_; }
    TiledPictureItem* outlineItem() const { return outlines_; }

    // The picture's size, in pixels.
    QSize pictureSize() const;
    // What the readout says for picture pixel `pixel`.
    QString describePixel(QPoint pixel) const;
    // Selects the grain at picture pixel `pixel`, as a click there does; its id, or none.
    std::optional<int> selectGrainAt(QPoint pixel);
    std::optional<int> selectedGrainId() const;

    // The corrections by hand on the result shown: grains selected (a click, Ctrl+click for
    // more), Suppr deletes them, M merges them, S then a cut splits, A then an outline adds,
    // Ctrl+Z and Ctrl+Maj+Z undo and redo. Off for anything but a result.
    void setEditable(bool editable);
    bool editable() const;
    // The label picture that tells grains apart once they are edited (a merged grain may be in
    // parts); null: the region picture's colours. It must outlive its use.
    void setEditLabels(const LabelImage* labels);
    // The result after an edit: its region picture, its grains, the rectangle of pixels that
    // changed. The selection goes; the zoom stays.
    void updateResult(const QImage& regions, std::vector<analysis::measure::Grain> grains, QRect changed);
    // What the last correction did, or why it was refused.
    void setEditStatus(const QString& text);
    QLabel* editStatus() const { return editStatus_; }
    // Adds the grain at `pixel` to the selection, or takes it out when it is in it (Ctrl+click).
    std::optional<int> toggleGrainAt(QPoint pixel);
    std::vector<int> selectedGrainIds() const;
    EditDrawing* editDrawing() const { return editDrawing_; }
    QAction* deleteAction() const { return deleteGrains_; }
    QAction* mergeAction() const { return mergeGrains_; }
    QAction* splitAction() const { return splitGrain_; }
    QAction* addGrainAction() const { return addGrain_; }
    QAction* undoAction() const { return undoEdit_; }
    QAction* redoAction() const { return redoEdit_; }
    QAction* loadEditsAction() const { return loadEdits_; }

    // Bytes the viewer holds besides the pictures it was given.
    qint64 extraBytes() const;

signals:
    void roiChanged(const std::vector<morpho::PolygonPoint>& roi);
    void editRequested(const analysis::edit::EditOp& op);
    void undoRequested();
    void redoRequested();
    void loadEditsRequested();

protected:
    void changeEvent(QEvent* event) override;
    // While a region is drawn, Esc drops the drawing (rather than closing the viewer) and
    // Enter closes a polygon.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildWidgets();
    void makeView();
    QHBoxLayout* makeZoomTools();
    QWidget* makeOverlayControls();
    QWidget* makeRoiControls();
    QWidget* makeEditControls();
    void showEditHint();
    void requestOnSelection(analysis::edit::EditKind kind);
    void makeReadouts();
    void showRoiHint();
    void retranslate();
    void setBase(bool regions);
    void clearSelection();
    // The grain at `pixel` (its index in grains_ and its pixels), or none with the hint saying why.
    std::optional<std::size_t> findGrain(QPoint pixel, GrainPixels& pixels);
    // The grain at `pixel` added to the selection, tinted and boxed; its index in grains_.
    std::optional<std::size_t> addToSelection(QPoint pixel);
    void select(std::size_t index, const GrainPixels& pixels, QPoint at);
    void showGrainRow(const analysis::measure::Grain& grain);
    void onHover(QPointF scenePos);
    void onClick(QPointF scenePos);
    void updateZoomLabel(double zoom);

    QGraphicsScene* scene_;
    ZoomView* view_;
    QPushButton* fitButton_;
    QLabel* opacityLabel_;
    std::function<QString()> title_;
    QLabel* zoomLabel_;
    QLabel* pixelLabel_;
    QWidget* overlayControls_;
    QCheckBox* showOutlines_;
    QSlider* opacity_;
    QComboBox* baseChoice_;
    QLabel* grainHint_;
    QTableWidget* table_;
    RoiDrawing* roi_;
    QWidget* roiControls_;
    QAction* roiRectangle_;
    QAction* roiPolygon_;
    QAction* roiClear_;
    QLabel* roiHint_;
    EditDrawing* editDrawing_;
    QWidget* editControls_;
    QAction* deleteGrains_;
    QAction* mergeGrains_;
    QAction* splitGrain_;
    QAction* addGrain_;
    QAction* undoEdit_;
    QAction* redoEdit_;
    QAction* loadEdits_;
    QLabel* editHint_;
    QLabel* editStatus_;

    TiledPictureItem* picture_ = nullptr;
    TiledPictureItem* outlines_ = nullptr;
    // The grains selected, in the order they were: the pixel clicked on each, its tint and box.
    struct Selected {
        int id;
        QPoint at;
        QGraphicsPixmapItem* tint;
        QGraphicsRectItem* box;
    };
    std::vector<Selected> selection_;
    const LabelImage* editLabels_ = nullptr;

    QImage plain_;          // a plain picture
    QImage grey_, regions_; // a result's two pictures
    bool result_ = false;
    std::shared_ptr<PicturePyramid> plainPyramid_, greyPyramid_, regionsPyramid_, outlinePyramid_;
    std::vector<analysis::measure::Grain> grains_;
    std::optional<double> scale_;
    std::optional<int> selected_;
};
