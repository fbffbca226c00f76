// SPDX-License-Identifier: GPL-3.0-or-later
// What the mouse draws on the viewer's picture for a correction by hand: a cut (a drag, or a
// click at each end, from one pixel to another) or the outline of a missed grain (a click per
// corner on pixel corners; a double click or closeOutline() ends it). While one is drawn the
// mouse does not pan the picture; Esc (cancel()) drops it.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSize>

#include <vector>

#include "analysis/edit/EditOps.h"

class QEvent;
class QGraphicsPathItem;
class QGraphicsView;

class EditDrawing : public QObject {
    Q_OBJECT
public:
    enum class Shape { None, Cut, Outline };

    // Watches `view`'s viewport while a drawing is under way; the view and its scene outlive it.
    explicit EditDrawing(QGraphicsView* view);

    // The picture now in the scene; a drawing under way is dropped (its item went with the scene).
    void setPicture(QSize size);
    void start(Shape shape);
    Shape drawing() const { return shape_; }
    void cancel();
    // Ends an outline of three corners or more; false (and it goes on) for fewer.
    bool closeOutline();

signals:
    void cutDrawn(analysis::edit::PixelPoint from, analysis::edit::PixelPoint to);
    void outlineDrawn(const std::vector<analysis::edit::PixelPoint>& corners);
    void drawingChanged(EditDrawing::Shape shape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF scenePoint(QPointF viewportPos) const;
    analysis::edit::PixelPoint pixelAt(QPointF scene) const;
    analysis::edit::PixelPoint cornerAt(QPointF scene) const;
    void pressed(QPointF scene);
    void released(QPointF scene);
    void endDrawing();
    void showDrawing();

    QGraphicsView* view_;
    QSize size_;
    Shape shape_ = Shape::None;
    std::vector<analysis::edit::PixelPoint> points_; // the cut's first end, or the outline's corners
    QPointF pointer_;
    bool dragging_ = false;
    QGraphicsPathItem* sketch_ = nullptr;
};
