// SPDX-License-Identifier: GPL-3.0-or-later
// A chart on screen: chart::paint into the widget, and the values under the mouse cursor.
#pragma once

#include <QWidget>

#include <optional>

#include "ui/charts/Chart.h"

class ChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);

    void setChart(chart::Chart chart);
    const chart::Chart& chart() const { return chart_; }

    // The chart as a picture of the given size (as it would print, without a cursor).
    QImage render(QSize size) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    chart::Chart chart_;
    std::optional<QPointF> cursor_;
};
