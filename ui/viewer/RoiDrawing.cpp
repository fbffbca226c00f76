// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/RoiDrawing.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "ui/viewer/ViewDrawing.h"

namespace {

// Lets the user draw a region of interest with the mouse over the picture in a graphics view.
// After start(), eventFilter() takes the viewport's mouse events, snaps them to pixel boundaries
// and hands them to pointerMoved() and released(), which keep corners_ up to date and redraw the
// sketch. A completed shape goes through finish(), which ends the drawing, stores and shows the
// region and emits changed(), while cancel() ends the drawing and leaves the region alone. shape_
// is the switch for all this: while it is None the filter lets events through.
const QColor kRoiColour(255, 64, 200);

QPen roiPen(bool sketch)
{
    QPen pen(kRoiColour, 2);
    // A cosmetic pen stays 2 pixels wide on screen at any zoom; otherwise the line would grow to
    // 128 pixels at zoom 64.
    pen.setCosmetic(true);
    if (sketch)
        pen.setStyle(Qt::DashLine);
    return pen;
}

QPolygonF toPolygon(const std::vector<morpho::PolygonPoint>& roi)
{
    QPolygonF polygon;
    for (const morpho::PolygonPoint& p : roi)
        polygon << QPointF(p.x, p.y);
    return polygon;
}

// The four corners in the order graniva-cli --roi gives them.
std::vector<morpho::PolygonPoint> rectangleCorners(QPointF a, QPointF b)
{
    // Sorting the coordinates makes the direction of the drag irrelevant: (10, 8) to (4, 2) gives
    // (4, 2), (10, 2), (10, 8), (4, 8).
    const double x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
    const double y0 = std::min(a.y(), b.y()), y1 = std::max(a.y(), b.y());
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

} // namespace

RoiDrawing::RoiDrawing(QGraphicsView* view) : QObject(view), view_(view)
{
    // The view's mouse events arrive at its viewport, so the filter has to sit there to get them
    // before the view does.
    view_->viewport()->installEventFilter(this);
}

void RoiDrawing::setPicture(QSize size, std::vector<morpho::PolygonPoint> roi)
{
    outline_ = shade_ = sketch_ = nullptr; // went with the scene
    // Must follow the nulling above: endDrawing() deletes sketch_, which the cleared scene has
    // already destroyed.
    if (shape_ != Shape::None)
        endDrawing();
    size_ = size;
    roi_ = std::move(roi);
    // Shown directly rather than through finish(), so a region that comes with a picture emits no
    // changed().
    showRoi();
}

void RoiDrawing::start(Shape shape)
{
    if (shape == Shape::None || size_.isEmpty())
        return;
    // Switching shapes in mid-drawing drops the corners so far and emits drawingChanged() twice,
    // first with None and then with the new shape.
    if (shape_ != Shape::None)
        endDrawing();
    shape_ = shape;
    // The mouse draws now; panning would take the drags.
    startDrawingOn(view_);
    emit drawingChanged(shape_);
}

void RoiDrawing::cancel()
{
    if (shape_ != Shape::None)
        endDrawing();
}

bool RoiDrawing::closePolygon()
{
    if (shape_ != Shape::Polygon || corners_.size() < 3)
        return false;
    std::vector<morpho::PolygonPoint> polygon;
    for (const QPointF& c : corners_)
        polygon.push_back({c.x(), c.y()});
    finish(std::move(polygon));
    return true;
}

void RoiDrawing::clear()
{
    // Comes before the test for a region, so a drawing under way ends even when there is nothing
    // to clear; changed() then stays silent.
    cancel();
    if (roi_.empty())
        return;
    finish({});
}

QPointF RoiDrawing::snapped(QPointF viewportPos) const
{
    const QPointF scene = view_->mapToScene(viewportPos.toPoint());
    // The upper limit is the size itself, not one less, because corners lie between pixels: in a
    // picture 100 wide, 99.7 becomes 100 and 130 is held at 100.
    return {std::clamp(std::round(scene.x()), 0.0, static_cast<double>(size_.width())),
            std::clamp(std::round(scene.y()), 0.0, static_cast<double>(size_.height()))};
}

// Returning true keeps an event from the view, so presses and releases made while drawing don't
// reach its own handlers.
bool RoiDrawing::eventFilter(QObject* watched, QEvent* event)
{
    if (shape_ == Shape::None || watched != view_->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed_ = true;
            // A rectangle is anchored at the press; a polygon gets its corner only at the release,
            // so it can still be moved while the button is down.
            if (shape_ == Shape::Rectangle)
                corners_ = {snapped(mouse->position())};
            pointerMoved(snapped(mouse->position()));
        }
        return true;
    }
    case QEvent::MouseMove:
        pointerMoved(snapped(static_cast<QMouseEvent*>(event)->position()));
        return false; // the pixel readout follows the pointer still
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // pressed_ rules out a release whose press came before the drawing started.
        if (mouse->button() == Qt::LeftButton && pressed_) {
            pressed_ = false;
            released(snapped(mouse->position()));
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // Its corner too, whether or not a release came before it.
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && shape_ == Shape::Polygon) {
            pressed_ = false;
            released(snapped(mouse->position()));
            closePolygon();
        }
        return true;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

void RoiDrawing::pointerMoved(QPointF corner)
{
    pointer_ = corner;
    showDrawing();
}

void RoiDrawing::released(QPointF corner)
{
    pointer_ = corner;
    if (shape_ == Shape::Rectangle) {
        const QPointF anchor = corners_.empty() ? corner : corners_.front();
        // Both coordinates must differ or the shape has no area: (5, 5) to (20, 5) leaves the
        // drawing under way.
        if (anchor.x() != corner.x() && anchor.y() != corner.y()) {
            finish(rectangleCorners(anchor, corner));
            return;
        }
        corners_.clear(); // a click or a flat drag: no rectangle yet
    } else if (corners_.empty() || corners_.back() != corner) {
        // Skipping a repeat of the last corner lets a double click, which brings the same point
        // here twice, add it once.
        corners_.push_back(corner);
    }
    showDrawing();
}

void RoiDrawing::finish(std::vector<morpho::PolygonPoint> roi)
{
    // Slots on drawingChanged() run in here, before roi_ is replaced, so roi() still gives them
    // the old region.
    if (shape_ != Shape::None)
        endDrawing();
    roi_ = std::move(roi);
    showRoi();
    emit changed(roi_);
}

void RoiDrawing::endDrawing()
{
    shape_ = Shape::None;
    corners_.clear();
    pressed_ = false;
    delete sketch_;
    sketch_ = nullptr;
    endDrawingOn(view_);
    emit drawingChanged(shape_);
}

// The outline over the picture, and everything outside it dimmed.
void RoiDrawing::showRoi()
{
    if (roi_.empty()) {
        delete outline_;
        delete shade_;
        outline_ = shade_ = nullptr;
        return;
    }
    // The shade and the outline are made and deleted together, so testing one is enough.
    if (!outline_) {
        shade_ = view_->scene()->addPath(QPainterPath(), Qt::NoPen, QColor(0, 0, 0, 96));
        shade_->setZValue(4);
        outline_ = view_->scene()->addPath(QPainterPath(), roiPen(false));
        outline_->setZValue(5);
    }
    QPainterPath border;
    border.addPolygon(toPolygon(roi_));
    border.closeSubpath();
    outline_->setPath(border);
    QPainterPath outside;
    // With this rule a point inside the region lies in two shapes and stays clear, while one
    // outside lies only in the rectangle and is dimmed.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(QPointF(0, 0), QSizeF(size_)));
    outside.addPath(border);
    shade_->setPath(outside);
}

// The drawing under way: the rectangle being dragged, or the polygon's corners and the side
// that follows the pointer.
void RoiDrawing::showDrawing()
{
    if (shape_ == Shape::None)
        return;
    if (!sketch_) {
        sketch_ = view_->scene()->addPath(QPainterPath(), roiPen(true));
        sketch_->setZValue(6);
    }
    QPainterPath path;
    if (shape_ == Shape::Rectangle && pressed_ && !corners_.empty()) {
        path.addRect(QRectF(corners_.front(), pointer_).normalized());
    } else if (shape_ == Shape::Polygon && !corners_.empty()) {
        QPolygonF line(QList<QPointF>(corners_.begin(), corners_.end()));
        line << pointer_;
        path.addPolygon(line);
    }
    // When neither branch applied, the empty path wipes the previous sketch, as after a flat drag.
    sketch_->setPath(path);
}
