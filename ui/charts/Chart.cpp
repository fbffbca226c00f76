// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/Chart.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

constexpr double kLinearSteps[] = {1, 2, 5};

// Sizes follow the font: u is about one pixel at a 15-pixel line height.
struct Metrics {
    QFontMetricsF fm;
    double u;
    double line() const { return fm.height(); }
    double pad() const { return fm.height() * 0.5; }
    double tick() const { return 4 * u; }
};

Metrics metricsOf(const QFontMetricsF& fm)
{
    return Metrics{fm, std::max(1.0, fm.height() / 15.0)};
}

double axisFraction(const Axis& a, double v)
{
    if (a.log) {
        const double lo = std::log10(a.min), hi = std::log10(a.max);
        return hi > lo && v > 0 ? (std::log10(v) - lo) / (hi - lo) : 0.0;
    }
    return a.max > a.min ? (v - a.min) / (a.max - a.min) : 0.0;
}

std::vector<double> ticksOf(const Axis& a)
{
    return a.ticks.empty() ? autoTicks(a) : a.ticks;
}

int barSeriesCount(const Chart& c)
{
    return static_cast<int>(std::count_if(c.series.begin(), c.series.end(), [](const Series& s) { return !s.bars.empty(); }));
}

double yTickWidth(const Chart& c, const Metrics& m)
{
    double w = 0;
    for (double t : ticksOf(c.y))
        w = std::max(w, m.fm.horizontalAdvance(tickText(t, c.y.digits)));
    return w;
}

double legendHeight(const Chart& c, const Metrics& m)
{
    return std::any_of(c.series.begin(), c.series.end(), [](const Series& s) { return !s.name.isEmpty(); })
               ? m.line() * 1.3
               : 0.0;
}

QString valueText(double v)
{
    return QString::number(v, 'f', std::abs(v) >= 100 || v == std::floor(v) ? 0 : 1);
}

void drawTitle(QPainter& p, const QRectF& bounds, const Chart& c, const Metrics& m)
{
    QFont bold = p.font();
    bold.setBold(true);
    p.save();
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(QRectF(bounds.left(), bounds.top() + m.pad() * 0.5, bounds.width(), m.line() * 1.3),
               Qt::AlignHCenter | Qt::AlignVCenter, c.title);
    p.restore();
}

void drawLegendAndNotes(QPainter& p, const QRectF& bounds, const Chart& c, const Metrics& m, double top)
{
    double x = bounds.left() + m.pad() * 2;
    const double h = m.line();
    for (const Series& s : c.series) {
        if (s.name.isEmpty())
            continue;
        const QRectF swatch(x, top + h * 0.2, h * 0.9, h * 0.6);
        if (s.bars.empty()) {
            p.setPen(QPen(s.colour, 2.5 * m.u));
            p.drawLine(QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
        } else {
            p.fillRect(swatch, s.colour);
        }
        p.setPen(Qt::black);
        const double tw = m.fm.horizontalAdvance(s.name);
        p.drawText(QRectF(swatch.right() + m.pad() * 0.6, top, tw + 2, h), Qt::AlignLeft | Qt::AlignVCenter, s.name);
        x = swatch.right() + m.pad() * 0.6 + tw + m.pad() * 3;
    }
    double y = top + legendHeight(c, m);
    p.setPen(QColor(150, 40, 20));
    for (const QString& note : c.notes) {
        p.drawText(QRectF(bounds.left() + m.pad() * 2, y, bounds.width() - m.pad() * 4, h),
                   Qt::AlignLeft | Qt::AlignVCenter, note);
        y += h;
    }
}

void drawGridAndTicks(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    const QPen grid(QColor(225, 225, 225), m.u);
    const QPen ink(Qt::black, m.u);
    for (double t : ticksOf(c.x)) {
        const double x = toScreenX(c.x, plot, t);
        if (x < plot.left() - 0.5 || x > plot.right() + 0.5)
            continue;
        p.setPen(grid);
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        p.setPen(ink);
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + m.tick()));
        const QString text = tickText(t, c.x.digits);
        const double w = m.fm.horizontalAdvance(text);
        p.drawText(QRectF(x - w / 2 - 2, plot.bottom() + m.tick(), w + 4, m.line()), Qt::AlignCenter, text);
    }
    for (double t : ticksOf(c.y)) {
        const double y = toScreenY(c.y, plot, t);
        if (y < plot.top() - 0.5 || y > plot.bottom() + 0.5)
            continue;
        p.setPen(grid);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(ink);
        p.drawLine(QPointF(plot.left() - m.tick(), y), QPointF(plot.left(), y));
        const QString text = tickText(t, c.y.digits);
        p.drawText(QRectF(plot.left() - m.tick() - m.pad() - yTickWidth(c, m), y - m.line() / 2, yTickWidth(c, m) + m.pad() * 0.5,
                          m.line()),
                   Qt::AlignRight | Qt::AlignVCenter, text);
    }
}

void drawAxisTitles(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    p.setPen(Qt::black);
    p.drawText(QRectF(plot.left(), plot.bottom() + m.tick() + m.line(), plot.width(), m.line() * 1.2),
               Qt::AlignCenter, c.x.title);
    p.save();
    const double x = plot.left() - m.tick() - m.pad() * 1.5 - yTickWidth(c, m) - m.line() * 0.6;
    p.translate(x, plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-plot.height() / 2, -m.line() / 2, plot.height(), m.line()), Qt::AlignCenter, c.y.title);
    p.restore();
}

void drawBars(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    const int n = barSeriesCount(c);
    int j = 0;
    for (const Series& s : c.series) {
        if (s.bars.empty())
            continue;
        for (const Bar& b : s.bars) {
            const double x0 = toScreenX(c.x, plot, b.from), x1 = toScreenX(c.x, plot, b.to);
            const double slot = (x1 - x0) / n;
            const double left = x0 + slot * j + slot * 0.08, width = slot * 0.84;
            if (b.value <= 0 || (c.y.log && b.value < c.y.min))
                continue;
            const double top = std::max(plot.top(), toScreenY(c.y, plot, b.value));
            const QRectF bar(left, top, width, plot.bottom() - top);
            p.fillRect(bar, s.colour);
            if (!s.labelBars)
                continue;
            const QString text = valueText(b.value);
            const double tw = m.fm.horizontalAdvance(text);
            // A label wider than its bar would run into the next one: it is left to the cursor.
            if (tw <= slot * 1.1) {
                p.setPen(Qt::black);
                p.drawText(QRectF(bar.center().x() - tw / 2 - 2, top - m.line(), tw + 4, m.line()), Qt::AlignCenter, text);
            }
        }
        ++j;
    }
}

void drawLines(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setClipRect(plot.adjusted(-2, -2, 2, 2));
    for (const Series& s : c.series) {
        if (s.points.empty())
            continue;
        QPainterPath path;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const QPointF q(toScreenX(c.x, plot, s.points[i].x()), toScreenY(c.y, plot, s.points[i].y()));
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        p.setPen(QPen(s.colour, 2.2 * m.u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.restore();
}

void drawMarkers(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Marker& mk : c.markers) {
        const QPointF q(toScreenX(c.x, plot, mk.at.x()), toScreenY(c.y, plot, mk.at.y()));
        if (!plot.adjusted(-1, -1, 1, 1).contains(q))
            continue;
        p.setPen(QPen(mk.colour, m.u, Qt::DashLine));
        p.drawLine(q, QPointF(q.x(), plot.bottom()));
        p.setPen(QPen(Qt::black, m.u));
        p.setBrush(mk.colour);
        p.drawEllipse(q, 3.5 * m.u, 3.5 * m.u);
        const double tw = m.fm.horizontalAdvance(mk.label) + m.pad();
        QRectF box(mk.labelLeft ? q.x() - tw - 5 * m.u : q.x() + 5 * m.u, q.y() - m.line() - 2 * m.u, tw, m.line());
        box.moveLeft(std::clamp(box.left(), plot.left(), plot.right() - box.width()));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 215));
        p.drawRect(box);
        p.setPen(mk.colour.darker(140));
        p.drawText(box, Qt::AlignCenter, mk.label);
    }
    p.restore();
}

void drawCursor(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m, QPointF cursor)
{
    const double x = fromScreenX(c.x, plot, cursor.x());
    QStringList lines = valuesAt(c, x);
    if (lines.isEmpty())
        return;
    p.save();
    p.setPen(QPen(QColor(90, 90, 90), m.u, Qt::DotLine));
    p.drawLine(QPointF(cursor.x(), plot.top()), QPointF(cursor.x(), plot.bottom()));
    double w = 0;
    for (const QString& l : lines)
        w = std::max(w, m.fm.horizontalAdvance(l));
    const QSizeF size(w + m.pad() * 2, m.line() * lines.size() + m.pad());
    QPointF at(cursor.x() + 10 * m.u, cursor.y() + 10 * m.u);
    if (at.x() + size.width() > plot.right())
        at.setX(cursor.x() - 10 * m.u - size.width());
    at.setY(std::clamp(at.y(), plot.top(), std::max(plot.top(), plot.bottom() - size.height())));
    const QRectF box(at, size);
    p.setPen(QPen(QColor(120, 120, 120), m.u));
    p.setBrush(QColor(255, 255, 240, 235));
    p.drawRect(box);
    p.setPen(Qt::black);
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(QRectF(box.left() + m.pad(), box.top() + m.pad() / 2 + i * m.line(), w + 2, m.line()),
                   Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    p.restore();
}

} // namespace

bool Chart::empty() const
{
    return std::all_of(series.begin(), series.end(), [](const Series& s) { return s.points.empty() && s.bars.empty(); });
}

std::vector<double> autoTicks(const Axis& a)
{
    std::vector<double> out;
    if (!(a.max > a.min))
        return out;
    if (a.log) {
        if (a.min <= 0)
            return out;
        const double span = std::log10(a.max / a.min);
        const std::vector<double> mantissas =
            span <= 0.7 ? std::vector<double>{1, 1.5, 2, 3, 4, 5, 6, 8} : span <= 3.2 ? std::vector<double>{1, 2, 5} : std::vector<double>{1};
        for (int e = static_cast<int>(std::floor(std::log10(a.min))); e <= static_cast<int>(std::ceil(std::log10(a.max))); ++e)
            for (double mnt : mantissas) {
                const double v = mnt * std::pow(10.0, e);
                if (v >= a.min * (1 - 1e-9) && v <= a.max * (1 + 1e-9))
                    out.push_back(v);
            }
        return out;
    }
    const double raw = (a.max - a.min) / 6.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (double s : kLinearSteps)
        if (s * magnitude >= raw) {
            step = s * magnitude;
            break;
        }
    for (double v = std::ceil(a.min / step - 1e-9) * step; v <= a.max + step * 1e-9; v += step)
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return out;
}

QString tickText(double v, int digits)
{
    if (v == 0)
        return QStringLiteral("0");
    QString s = QString::number(v, 'g', digits);
    if (s.contains(QLatin1Char('e'))) // 'g' turns large values to exponents; write them whole
        s = QString::number(v, 'f', 0);
    return s;
}

QRectF plotArea(const Chart& c, const QRectF& bounds, const QFontMetricsF& fm)
{
    const Metrics m = metricsOf(fm);
    const double top = bounds.top() + m.pad() * 0.5 + m.line() * 1.3 + legendHeight(c, m) + m.line() * c.notes.size() +
                       m.pad() + m.line() * 0.6;
    const double left = bounds.left() + m.pad() * 1.5 + m.line() * 1.2 + yTickWidth(c, m) + m.tick();
    const double bottom = bounds.bottom() - m.pad() - m.line() * 2.3 - m.tick();
    const double right = bounds.right() - m.pad() * 2 - m.fm.horizontalAdvance(QStringLiteral("000")) / 2;
    return QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
}

double toScreenX(const Axis& a, const QRectF& plot, double v)
{
    return plot.left() + axisFraction(a, v) * plot.width();
}

double toScreenY(const Axis& a, const QRectF& plot, double v)
{
    return plot.bottom() - axisFraction(a, v) * plot.height();
}

double fromScreenX(const Axis& a, const QRectF& plot, double x)
{
    const double f = plot.width() > 0 ? (x - plot.left()) / plot.width() : 0.0;
    if (a.log) {
        const double lo = std::log10(a.min), hi = std::log10(a.max);
        return std::pow(10.0, lo + f * (hi - lo));
    }
    return a.min + f * (a.max - a.min);
}

QStringList valuesAt(const Chart& c, double x)
{
    QStringList lines;
    const auto withUnit = [](const QString& v, const QString& unit) { return unit.isEmpty() ? v : v + QLatin1Char(' ') + unit; };
    // French puts a space before the colon, English does not.
    const auto labelled = [](const QString& name, const QString& value) {
        return QCoreApplication::translate("Chart", "%1 : %2").arg(name, value);
    };
    // Bars: the bin under x and every bar series' value in it.
    for (const Series& s : c.series) {
        const auto bin = std::find_if(s.bars.begin(), s.bars.end(), [x](const Bar& b) { return x >= b.from && x < b.to; });
        if (bin == s.bars.end())
            continue;
        if (lines.isEmpty())
            lines << withUnit(tickText(bin->from, c.x.digits) + QStringLiteral(" \u2013 ") + tickText(bin->to, c.x.digits),
                              c.x.unit);
        lines << labelled(s.name, withUnit(valueText(bin->value), c.y.unit));
    }
    // Lines: each one's value at x, between its points.
    for (const Series& s : c.series) {
        if (s.points.empty() || x < s.points.front().x() || x > s.points.back().x())
            continue;
        double y = s.points.front().y();
        for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
            const QPointF a = s.points[i], b = s.points[i + 1];
            if (x >= a.x() && x <= b.x())
                y = b.x() > a.x() ? a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()) : b.y();
        }
        if (lines.isEmpty())
            lines << labelled(c.x.title, withUnit(QString::number(x, 'g', 4), c.x.unit));
        lines << labelled(s.name, withUnit(QString::number(y, 'f', 1), c.y.unit));
    }
    return lines;
}

void paint(QPainter& p, const QRectF& bounds, const Chart& c, std::optional<QPointF> cursor)
{
    const Metrics m = metricsOf(QFontMetricsF(p.font(), p.device()));
    p.save();
    p.fillRect(bounds, Qt::white);
    drawTitle(p, bounds, c, m);
    drawLegendAndNotes(p, bounds, c, m, bounds.top() + m.pad() * 0.5 + m.line() * 1.3);
    if (c.empty()) {
        const double top = bounds.top() + m.line() * (2.6 + c.notes.size());
        p.setPen(QColor(90, 90, 90));
        p.drawText(QRectF(bounds.left(), top, bounds.width(), bounds.bottom() - top), Qt::AlignCenter | Qt::TextWordWrap,
                   c.emptyText);
        p.restore();
        return;
    }
    const QRectF plot = plotArea(c, bounds, m.fm);
    drawGridAndTicks(p, plot, c, m);
    drawBars(p, plot, c, m);
    drawLines(p, plot, c, m);
    drawMarkers(p, plot, c, m);
    p.setPen(QPen(Qt::black, m.u));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    drawAxisTitles(p, plot, c, m);
    if (cursor && plot.contains(*cursor))
        drawCursor(p, plot, c, m, *cursor);
    p.restore();
}

} // namespace chart
