// SPDX-License-Identifier: GPL-3.0-or-later
// The region of interest on the viewer's picture: drawn as an outline with the outside dimmed,
// and drawn anew with the mouse, a rectangle dragged out or a polygon clicked corner by corner
// (a double click or closePolygon() ends it). Corners fall on whole pixel boundaries inside the
// picture, in the picture's own pixels (the scene's units, whatever level of the pyramid is
// drawn), so a rectangle reads back as the x, y, w, h graniva-cli --roi takes.
#pragma once

#include <QObject>
#include <QPointF>
#include <QSize>

#include <vector>

#include "morpho/PolygonMask.h"

class QEvent;
class QGraphicsPathItem;
class QGraphicsView;

class RoiDrawing : public QObject {
    Q_OBJECT
public:
    enum class Shape { None, Rectangle, Polygon };

    // Watches `view`'s viewport while a drawing is under way; the view and its scene outlive it.
    explicit RoiDrawing(QGraphicsView* view);

    // The picture now in the scene, and its region (empty: none). Call after the scene was
    // cleared: the outline items went with it.
    void setPicture(QSize size, std::vector<morpho::PolygonPoint> roi);
    const std::vector<morpho::PolygonPoint>& roi() const { return roi_; }

    // Starts drawing a shape; the mouse no longer pans the picture until it ends.
    void start(Shape shape);
    Shape drawing() const { return shape_; }
    // Drops the drawing under way; the region stays as it was.
    void cancel();
    // Ends a polygon of three corners or more; false (and it goes on) for fewer.
    bool closePolygon();
    // No region any more.
    void clear();

    // The region's outline in the scene, null without one.
    const QGraphicsPathItem* outline() const { return outline_; }

signals:
    // A drawing was finished or the region cleared.
    void changed(const std::vector<morpho::PolygonPoint>& roi);
    void drawingChanged(RoiDrawing::Shape shape);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointF snapped(QPointF viewportPos) const;
    void pointerMoved(QPointF corner);
    void released(QPointF corner);
    void finish(std::vector<morpho::PolygonPoint> roi);
    void endDrawing();
    void showRoi();
    void showDrawing();

    QGraphicsView* view_;
    QSize size_;
    std::vector<morpho::PolygonPoint> roi_;
    Shape shape_ = Shape::None;
    std::vector<QPointF> corners_; // the polygon's corners so far, or the rectangle's anchor
    QPointF pointer_;
    bool pressed_ = false;
    QGraphicsPathItem* outline_ = nullptr;
    QGraphicsPathItem* shade_ = nullptr;
    QGraphicsPathItem* sketch_ = nullptr;
};
