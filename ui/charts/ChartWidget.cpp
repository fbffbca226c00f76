// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/ChartWidget.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and the values would not
    // follow a hovering cursor.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ChartWidget::setChart(chart::Chart chart)
{
    chart_ = std::move(chart);
    update();
}

QSize ChartWidget::sizeHint() const
{
    return QSize(560, 300);
}

QSize ChartWidget::minimumSizeHint() const
{
    return QSize(240, 160);
}

QImage ChartWidget::render(QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Text and chart sizes follow the painter's font, and a painter on an image does not take the
    // widget's, so it is set here to match the screen.
    painter.setFont(font());
    chart::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart_);
    return image;
}

void ChartWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    chart::paint(painter, QRectF(rect()), chart_, cursor_);
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event)
{
    cursor_ = event->position();
    update();
}

void ChartWidget::leaveEvent(QEvent*)
{
    // An empty cursor tells chart::paint to draw neither the line nor the values, so nothing stale
    // stays behind once the mouse is outside.
    cursor_.reset();
    update();
}

void ChartWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}
