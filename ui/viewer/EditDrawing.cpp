// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/EditDrawing.h"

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

const QColor kSketch(255, 64, 64);

// A cut's ends are pixel centres on screen, an outline's corners pixel corners.
QPointF onScreen(analysis::edit::PixelPoint p, bool centre)
{
    // Pixel (3, 4) as a cut's end is drawn at (3.5, 4.5), in the middle of the pixel; as an
    // outline's corner it stays at (3, 4), where four pixels meet.
    const double half = centre ? 0.5 : 0.0;
    return {p.x + half, p.y + half};
}

} // namespace

EditDrawing::EditDrawing(QGraphicsView* view) : QObject(view), view_(view)
{
    // The viewport is the widget that gets the mouse events, so filtering it lets a drawing take
    // them before the view's own handling does.
    view_->viewport()->installEventFilter(this);
}

void EditDrawing::setPicture(QSize size)
{
    // Cleared before endDrawing(), which deletes sketch_ and would otherwise free the item a
    // second time.
    sketch_ = nullptr; // went with the scene
    if (shape_ != Shape::None)
        endDrawing();
    size_ = size;
}

void EditDrawing::start(Shape shape)
{
    // An empty picture would give pixelAt() an upper bound of -1, below its lower bound of 0,
    // which std::clamp does not allow.
    if (shape == Shape::None || size_.isEmpty())
        return;
    // A drawing under way is dropped without its result; listeners get drawingChanged(None), then
    // the new shape.
    if (shape_ != Shape::None)
        endDrawing();
    shape_ = shape;
    startDrawingOn(view_);
    emit drawingChanged(shape_);
}

void EditDrawing::cancel()
{
    if (shape_ != Shape::None)
        endDrawing();
}

bool EditDrawing::closeOutline()
{
    if (shape_ != Shape::Outline || points_.size() < 3)
        return false;
    // Copied because endDrawing() clears points_. The signal goes out last, so a slot that starts
    // another drawing is not undone here.
    const std::vector<analysis::edit::PixelPoint> corners = points_;
    endDrawing();
    emit outlineDrawn(corners);
    return true;
}

QPointF EditDrawing::scenePoint(QPointF viewportPos) const
{
    return view_->mapToScene(viewportPos.toPoint());
}

// The pixel that holds the point, clamped to the picture: with a width of 100, x = 99.7 gives 99,
// and so does 100.2.
analysis::edit::PixelPoint EditDrawing::pixelAt(QPointF scene) const
{
    return {static_cast<std::int32_t>(std::clamp(std::floor(scene.x()), 0.0, size_.width() - 1.0)),
            static_cast<std::int32_t>(std::clamp(std::floor(scene.y()), 0.0, size_.height() - 1.0))};
}

// The nearest pixel corner. A picture 100 wide has corners 0 to 100, so the upper bound is the
// width itself, one more than in pixelAt().
analysis::edit::PixelPoint EditDrawing::cornerAt(QPointF scene) const
{
    return {static_cast<std::int32_t>(std::clamp(std::round(scene.x()), 0.0, static_cast<double>(size_.width()))),
            static_cast<std::int32_t>(std::clamp(std::round(scene.y()), 0.0, static_cast<double>(size_.height())))};
}

bool EditDrawing::eventFilter(QObject* watched, QEvent* event)
{
    if (shape_ == Shape::None || watched != view_->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            pressed(scenePoint(mouse->position()));
        // Other buttons are swallowed too, so the view starts no pan or selection during a
        // drawing.
        return true;
    }
    case QEvent::MouseMove:
        pointer_ = scenePoint(static_cast<QMouseEvent*>(event)->position());
        showDrawing();
        return false; // the pixel readout follows the pointer still
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton)
            released(scenePoint(mouse->position()));
        return true;
    }
    // Qt sends this event in place of the second press, after the first click's release has added
    // its corner. released() adds another only if the pointer has moved to a different corner;
    // with fewer than three corners the outline goes on.
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && shape_ == Shape::Outline) {
            released(scenePoint(mouse->position()));
            closeOutline();
        }
        return true;
    }
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Only a cut takes a point on the press; an outline's corners are taken on release.
void EditDrawing::pressed(QPointF scene)
{
    pointer_ = scene;
    if (shape_ == Shape::Cut && points_.empty()) {
        points_.push_back(pixelAt(scene));
        dragging_ = true;
    }
    showDrawing();
}

void EditDrawing::released(QPointF scene)
{
    pointer_ = scene;
    if (shape_ == Shape::Cut) {
        // Press at (10, 10) and release at (40, 12): the cut is sent at once. Release at (10, 10)
        // instead: both ends are equal, so the first stays and the next release on another pixel
        // ends the cut.
        const analysis::edit::PixelPoint end = pixelAt(scene);
        // A drag ends the cut where it is let go; a click is its first end, the next its last.
        if (!points_.empty() && !(end == points_.front()) && (dragging_ || points_.size() == 1)) {
            const analysis::edit::PixelPoint from = points_.front();
            endDrawing();
            emit cutDrawn(from, end);
            return;
        }
        dragging_ = false;
    } else if (shape_ == Shape::Outline) {
        const analysis::edit::PixelPoint corner = cornerAt(scene);
        // Clicking the same corner twice in a row would make a side of no length, so the repeat is
        // dropped.
        if (points_.empty() || !(points_.back() == corner))
            points_.push_back(corner);
    }
    showDrawing();
}

// Shared by finishing, cancelling and replacing a drawing. It throws the points away, so callers
// that report them copy them first.
void EditDrawing::endDrawing()
{
    shape_ = Shape::None;
    points_.clear();
    dragging_ = false;
    // Deleting a graphics item also takes it out of its scene; for a null pointer this does
    // nothing.
    delete sketch_;
    sketch_ = nullptr;
    endDrawingOn(view_);
    emit drawingChanged(shape_);
}

// The cut from its first end to the pointer, or the outline's corners and the side that follows
// the pointer.
void EditDrawing::showDrawing()
{
    if (shape_ == Shape::None || points_.empty())
        return;
    if (!sketch_) {
        // A cosmetic pen keeps its width of 2 on screen whatever the zoom.
        QPen pen(kSketch, 2);
        pen.setCosmetic(true);
        pen.setStyle(Qt::DashLine);
        sketch_ = view_->scene()->addPath(QPainterPath(), pen);
        sketch_->setZValue(6);
    }
    const bool cut = shape_ == Shape::Cut;
    QPolygonF line;
    for (const analysis::edit::PixelPoint& p : points_)
        line << onScreen(p, cut);
    // The moving end is snapped by the same functions as a release, so the sketch shows the point
    // a release there would take.
    line << (cut ? onScreen(pixelAt(pointer_), true) : onScreen(cornerAt(pointer_), false));
    QPainterPath path;
    path.addPolygon(line);
    sketch_->setPath(path);
}
