// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/ZoomView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// Shows a scene at a zoom that changes only through setZoom(), which clamps it, applies it and
// emits zoomChanged(). The wheel leads to zoomBy(), which scrolls to hold the point under the
// cursor; this needs NoAnchor, or Qt would shift the view as well. fitting_ records whether
// resizeEvent() should fit the picture again: fit() sets it, zoomBy() and actualSize() clear it.
// Mouse tracking is on so that hovered() is emitted with no button down.
ZoomView::ZoomView(QWidget* parent) : QGraphicsView(parent)
{
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::AnchorViewCenter);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setOptimizationFlag(QGraphicsView::DontSavePainterState);
    setBackgroundBrush(QColor(64, 64, 64));
    viewport()->setMouseTracking(true);
}

double ZoomView::zoom() const
{
    return transform().m11();
}

double ZoomView::fitZoom() const
{
    const QRectF scene = sceneRect();
    const QSize room = viewport()->size();
    // Avoids dividing by zero when there is no scene or no room yet.
    if (scene.isEmpty() || room.isEmpty())
        return 1.0;
    return std::min(room.width() / scene.width(), room.height() / scene.height());
}

void ZoomView::setZoom(double z)
{
    // The floor is a quarter of the fitting zoom, or 0.25 if the picture fits at 1 or more: a fit
    // of 0.2 allows 0.05.
    const double lowest = std::min(fitZoom(), 1.0) / 4.0;
    z = std::clamp(z, lowest, kMaxZoom);
    setTransform(QTransform::fromScale(z, z));
    emit zoomChanged(z);
}

void ZoomView::zoomBy(double factor, QPoint viewportPos)
{
    fitting_ = false;
    const QPointF anchor = mapToScene(viewportPos);
    setZoom(zoom() * factor);
    // Scroll so that the anchor comes back under the same viewport point.
    const QPoint moved = mapFromScene(anchor) - viewportPos;
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + moved.x());
    verticalScrollBar()->setValue(verticalScrollBar()->value() + moved.y());
}

void ZoomView::fit()
{
    fitting_ = true;
    // The clamp applies here too: a 10 by 10 picture in an 800 by 800 view would need 80 and gets
    // 64.
    setZoom(fitZoom());
    centerOn(sceneRect().center());
}

void ZoomView::actualSize()
{
    fitting_ = false;
    const QPointF centre = mapToScene(viewport()->rect().center());
    setZoom(1.0);
    centerOn(centre);
}

void ZoomView::wheelEvent(QWheelEvent* event)
{
    // One notch of a common wheel is 120 units: two notches up multiply the zoom by 1.5625, one
    // down by 0.8.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        zoomBy(std::pow(1.25, steps), event->position().toPoint());
    event->accept();
}

void ZoomView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressPos_ = event->position().toPoint();
    }
    QGraphicsView::mousePressEvent(event);
}

void ZoomView::mouseReleaseEvent(QMouseEvent* event)
{
    QGraphicsView::mouseReleaseEvent(event);
    // The press may never have come here, for instance when an event filter on the viewport took
    // it.
    if (event->button() != Qt::LeftButton || !pressed_)
        return;
    pressed_ = false;
    const QPoint pos = event->position().toPoint();
    if ((pos - pressPos_).manhattanLength() <= 3) // a click, not a drag
        emit clicked(mapToScene(pos));
}

void ZoomView::mouseMoveEvent(QMouseEvent* event)
{
    QGraphicsView::mouseMoveEvent(event);
    emit hovered(mapToScene(event->position().toPoint()));
}

void ZoomView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    if (fitting_)
        fit();
}
