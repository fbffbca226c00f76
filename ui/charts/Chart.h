// SPDX-License-Identifier: GPL-3.0-or-later
// Our charts: a description (axes, series, markers) and one painter function that draws it on
// any QPainter device — a widget, a QImage for a PNG, a QPdfWriter page — so screen and files
// look the same. Sizes follow the painter's font, so a high-resolution device gets the same
// chart, not a smaller one. ChartWidget (ChartWidget.h) is the thin widget around it.
#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QFont;
class QPaintDevice;
class QPainter;

namespace chart {

struct Axis {
    QString title;
    QString unit;               // written after values under the cursor
    bool log = false;           // log10 scale; then min > 0
    double min = 0, max = 1;
    std::vector<double> ticks;  // empty: chosen from the range
    int digits = 4;             // significant digits of the tick labels
};

struct Bar {
    double from = 0, to = 0; // the bin, on the x axis
    double value = 0;
};

// A line through `points` (in order), or bars: bar series share their bins side by side.
struct Series {
    QString name;
    QColor colour;
    std::vector<QPointF> points;
    std::vector<Bar> bars;
    bool labelBars = true; // each bar's value written above it
};

struct Marker {
    QString label;
    QPointF at;
    QColor colour;
    bool labelLeft = false;
};

struct Chart {
    QString title;
    Axis x, y;
    std::vector<Series> series;
    std::vector<Marker> markers;
    QStringList notes;  // lines under the legend (e.g. a picture without grains)
    QString emptyText;  // shown instead of axes when no series holds anything

    bool empty() const;
};

// One text the layout placed: the box it covers in device coordinates and how it is drawn.
struct TextBox {
    enum class Kind { Title, Legend, Note, TickLabel, AxisTitle, BarLabel, MarkerLabel };
    Kind kind = Kind::Title;
    QString text;
    QRectF box;
    bool bold = false;
    bool centred = true; // its lines centred in the box, else from the left
    QColor colour = Qt::black;
};

// Where everything goes in `bounds`: the plot, the ticks that keep a label, every text box.
// Texts that would cover another one or leave the bounds are thinned out, wrapped or elided
// here, so the painter only draws what fits.
struct Layout {
    QRectF bounds;
    QRectF plot;
    std::vector<double> xTicks, yTicks; // ticks drawn (grid line and tick mark)
    std::vector<TextBox> texts;
    std::vector<QRectF> legendSwatches;
};

Layout layOut(const Chart& chart, const QRectF& bounds, const QFont& font, const QPaintDevice* device = nullptr);

// Ticks for a range: 1, 2, 5 steps on a linear axis; decades (with 2 and 5 on short ranges)
// on a log one.
std::vector<double> autoTicks(const Axis& axis);
// A tick value as text: at most `digits` significant digits, no trailing zeros.
QString tickText(double value, int digits = 4);


// Axis position <-> screen coordinate inside `plot`.
double toScreenX(const Axis& axis, const QRectF& plot, double value);
double toScreenY(const Axis& axis, const QRectF& plot, double value);
double fromScreenX(const Axis& axis, const QRectF& plot, double x);

// What the chart holds at x (axis units): the bin and each bar series' value, or each line's
// value there. Empty outside the data.
QStringList valuesAt(const Chart& chart, double x);

// Draws the chart into `bounds`; with `cursor` (device coordinates) inside the plot, a cursor
// line and the values there.
void paint(QPainter& painter, const QRectF& bounds, const Chart& chart, std::optional<QPointF> cursor = {});

} // namespace chart
