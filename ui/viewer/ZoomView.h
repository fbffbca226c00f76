// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's view of its picture: the wheel zooms about the cursor, dragging pans, a click
// (a press and release without moving) names a picture point, and the point under the cursor
// is reported as it moves.
#pragma once

#include <QGraphicsView>
#include <QPoint>

class ZoomView : public QGraphicsView {
    Q_OBJECT
public:
    explicit ZoomView(QWidget* parent = nullptr);

    // Screen pixels per picture pixel.
    double zoom() const;
    // Zooms by `factor`, keeping the picture point under `viewportPos` where it is.
    void zoomBy(double factor, QPoint viewportPos);
    // The whole picture in view, and kept so as the view is resized, until the next zoom.
    void fit();
    // One screen pixel per picture pixel, about the point at the view's centre.
    void actualSize();
    bool fitting() const { return fitting_; }

    static constexpr double kMaxZoom = 64.0;

signals:
    void hovered(QPointF scenePos);
    void clicked(QPointF scenePos);
    void zoomChanged(double zoom);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setZoom(double zoom);
    double fitZoom() const;

    bool fitting_ = true;
    QPoint pressPos_;
    bool pressed_ = false;
};
