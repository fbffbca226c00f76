// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/Chart.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// Multiplied by a power of ten in autoTicks; when none is large enough the step becomes ten times
// that power.
constexpr double kLinearSteps[] = {1, 2, 5};

// Sizes follow the font: u is about one pixel at a 15-pixel line height.
struct Metrics {
    QFontMetricsF fm;
    QFontMetricsF bold;
    double u;
    double line() const { return fm.height(); }
    double pad() const { return fm.height() * 0.5; }
    double tick() const { return 4 * u; }
    double gap() const { return fm.horizontalAdvance(QStringLiteral("  ")); }
};

Metrics metricsOf(const QFont& font, const QPaintDevice* device)
{
    // The title is drawn bold, so it has to be measured bold too, or its wrapping would differ
    // between layout and painting.
    QFont bold = font;
    bold.setBold(true);
    // QFontMetricsF wants a non-const device; it only reads its resolution.
    auto* d = const_cast<QPaintDevice*>(device);
    // With a device the sizes follow its resolution, which matters for a printer; without one Qt's
    // default applies.
    const QFontMetricsF fm = d ? QFontMetricsF(font, d) : QFontMetricsF(font);
    const QFontMetricsF fb = d ? QFontMetricsF(bold, d) : QFontMetricsF(bold);
    // u stays at 1 or more, so a small font does not thin the pens below one unit; a line height
    // of 30 gives u = 2.
    return Metrics{fm, fb, std::max(1.0, fm.height() / 15.0)};
}

// Gives 0 at min and 1 at max. The result is not clamped: a value beyond the axis gives less than
// 0 or more than 1, and callers filter or clip. On a log axis from 1 to 100, 10 gives (1 - 0) / (2
// - 0) = 0.5. An empty range, or a value of 0 or less on a log axis, gives 0.
double axisFraction(const Axis& a, double v)
{
    if (a.log) {
        const double lo = std::log10(a.min), hi = std::log10(a.max);
        return hi > lo && v > 0 ? (std::log10(v) - lo) / (hi - lo) : 0.0;
    }
    return a.max > a.min ? (v - a.min) / (a.max - a.min) : 0.0;
}

std::vector<double> ticksInRange(const Axis& a)
{
    std::vector<double> all = a.ticks.empty() ? autoTicks(a) : a.ticks;
    std::erase_if(all, [&a](double t) {
        const double f = axisFraction(a, t);
        // The log test is needed because axisFraction maps such ticks to 0, which would pass as
        // the axis start. The slack of 1e-9 keeps end ticks that rounding has pushed just outside.
        return (a.log && t <= 0) || f < -1e-9 || f > 1 + 1e-9;
    });
    return all;
}

int barSeriesCount(const Chart& c)
{
    // The bar series share the width of a bin, so this count is the number of slots in it; series
    // with lines alone take none.
    return static_cast<int>(std::count_if(c.series.begin(), c.series.end(), [](const Series& s) { return !s.bars.empty(); }));
}

QString valueText(double v)
{
    // Whole numbers and values from 100 up get no decimals: 12.34 gives "12.3", 123.4 gives "123".
    return QString::number(v, 'f', std::abs(v) >= 100 || v == std::floor(v) ? 0 : 1);
}

TextBox textBox(TextBox::Kind kind, const QString& text, const QRectF& box, QColor colour = Qt::black)
{
    TextBox t;
    t.kind = kind;
    t.text = text;
    t.box = box;
    t.colour = colour;
    return t;
}

// A text wrapped to `width`, centred (or left) at the top of the room; its box is what it covers.
TextBox wrappedBox(TextBox::Kind kind, const QString& text, const QFontMetricsF& fm, QPointF topLeft, double width,
                   bool centred)
{
    const int flags = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextWordWrap;
    // The room is high enough that wrapping alone decides the height of the box.
    const QRectF room(topLeft, QSizeF(std::max(1.0, width), 1e5));
    TextBox t = textBox(kind, text, fm.boundingRect(room, flags, text));
    t.centred = centred;
    // A single word wider than the room: cut it, the box stays inside.
    if (t.box.width() > width + 0.5) {
        // This shortens the whole text to a single line, so the box has to be measured again.
        t.text = fm.elidedText(text, Qt::ElideRight, width);
        t.box = fm.boundingRect(room, flags, t.text);
    }
    return t;
}

// The labels of `ticks` along one axis: the smallest stride that keeps every other label
// `gap` apart from its neighbour. boxAt gives a label's box, already kept inside the bounds.
template <typename BoxAt>
std::vector<std::size_t> thinnedLabels(std::size_t count, double gap, bool horizontal, BoxAt boxAt)
{
    // Stride 2 over five ticks keeps 0, 2 and 4. A stride equal to count keeps index 0 alone,
    // which has no neighbour to clash with, so the search ends there at the latest; with no ticks
    // the first pass returns an empty list. Index 0 is kept in any case.
    for (std::size_t stride = 1; stride <= std::max<std::size_t>(count, 1); ++stride) {
        std::vector<std::size_t> kept;
        bool fits = true;
        for (std::size_t i = 0; i < count && fits; i += stride) {
            if (!kept.empty()) {
                const QRectF a = boxAt(kept.back()), b = boxAt(i);
                // Along x the labels must come from left to right, so ticks have to ascend. Along
                // y either order works, since both directions are tested.
                fits = horizontal ? a.right() + gap <= b.left() : a.top() >= b.bottom() + gap || b.top() >= a.bottom() + gap;
            }
            kept.push_back(i);
        }
        if (fits)
            return kept;
    }
    return {};
}

QRectF keptInside(QRectF box, const QRectF& bounds)
{
    // std::clamp needs its upper limit no lower than its lower one, hence the inner max; a box
    // wider than the bounds then sits at their left edge and sticks out on the right.
    box.moveLeft(std::clamp(box.left(), bounds.left(), std::max(bounds.left(), bounds.right() - box.width())));
    box.moveTop(std::clamp(box.top(), bounds.top(), std::max(bounds.top(), bounds.bottom() - box.height())));
    return box;
}

bool collides(const QRectF& box, const std::vector<TextBox>& placed)
{
    // Boxes that merely share an edge do not count as overlapping.
    return std::any_of(placed.begin(), placed.end(), [&box](const TextBox& t) { return t.box.intersects(box); });
}

// Title, legend and notes from the top; returns where the plot may start. Compact: the title
// and each note on one line, cut if they must be, to leave the plot some height.
double layOutHead(Layout& l, const Chart& c, const Metrics& m, bool compact)
{
    const QRectF& b = l.bounds;
    double y = b.top() + m.pad() * 0.5;
    if (!c.title.isEmpty()) {
        const double width = b.width() - 2 * m.pad();
        const QString text = compact ? m.bold.elidedText(c.title, Qt::ElideRight, width) : c.title;
        TextBox title = wrappedBox(TextBox::Kind::Title, text, m.bold, QPointF(b.left() + m.pad(), y), width, true);
        title.bold = true;
        y = title.box.bottom() + m.pad() * 0.4;
        l.texts.push_back(title);
    }
    const double h = m.line();
    double x = b.left() + m.pad() * 2;
    bool any = false;
    for (const Series& s : c.series) {
        if (s.name.isEmpty())
            continue;
        const double tw = m.fm.horizontalAdvance(s.name);
        const double entry = h * 0.9 + m.pad() * 0.6 + tw;
        // The test of any keeps the first entry on the first row even when it is too wide;
        // otherwise an empty row would come before it.
        if (any && x + entry > b.right() - m.pad()) {
            x = b.left() + m.pad() * 2;
            y += h;
        }
        any = true;
        // One swatch for each named series, in series order: drawSwatches pairs them up again by
        // that order alone.
        l.legendSwatches.emplace_back(x, y + h * 0.2, h * 0.9, h * 0.6);
        l.texts.push_back(textBox(TextBox::Kind::Legend, s.name, QRectF(x + h * 0.9 + m.pad() * 0.6, y, tw, h)));
        x += entry + m.pad() * 2;
    }
    if (any)
        y += h * 1.2;
    for (const QString& note : c.notes) {
        const double width = b.width() - m.pad() * 4;
        const QString text = compact ? m.fm.elidedText(note, Qt::ElideRight, width) : note;
        TextBox t = wrappedBox(TextBox::Kind::Note, text, m.fm, QPointF(b.left() + m.pad() * 2, y), width, false);
        t.colour = QColor(150, 40, 20);
        y = t.box.bottom();
        l.texts.push_back(t);
    }
    return y;
}

std::vector<TextBox> yTickLabels(const Axis& a, const std::vector<double>& ticks, const QRectF& plot, double right,
                                 const Metrics& m)
{
    // The label ends at right and is centred on its tick's height. layOutAxes calls this twice,
    // first for the widths alone and then for the final places.
    const auto boxAt = [&](std::size_t i) {
        const QString text = tickText(ticks[i], a.digits);
        const double w = m.fm.horizontalAdvance(text);
        return QRectF(right - w, toScreenY(a, plot, ticks[i]) - m.line() / 2, w, m.line());
    };
    std::vector<TextBox> out;
    // From the bottom up, so the first tick (0 or the smallest) always keeps its label.
    for (std::size_t i : thinnedLabels(ticks.size(), m.pad() * 0.4, false, boxAt))
        out.push_back(textBox(TextBox::Kind::TickLabel, tickText(ticks[i], a.digits), boxAt(i)));
    return out;
}

double widest(const std::vector<TextBox>& texts)
{
    double w = 0;
    for (const TextBox& t : texts)
        w = std::max(w, t.box.width());
    return w;
}

// The plot's frame, the tick labels and the axis titles.
void layOutAxes(Layout& l, const Chart& c, const Metrics& m, double top)
{
    const QRectF& b = l.bounds;
    l.xTicks = ticksInRange(c.x);
    l.yTicks = ticksInRange(c.y);
    const double xTitleH = c.x.title.isEmpty() ? 0 : m.line();
    // Leaves room from the bottom up for a margin, the x title if there is one, one line of tick
    // labels and the tick marks.
    const double bottom = b.bottom() - m.pad() * 0.5 - xTitleH - m.line() - m.tick();
    // The y title reads across, on its own line above the plot: turned along a short axis it
    // would have to be cut.
    if (!c.y.title.isEmpty()) {
        const QString text = m.fm.elidedText(c.y.title, Qt::ElideRight, b.width() - m.pad());
        l.texts.push_back(textBox(TextBox::Kind::AxisTitle, text,
                                  QRectF(b.left() + m.pad() * 0.5, top + m.pad() * 0.3, m.fm.horizontalAdvance(text), m.line())));
        top += m.line() + m.pad() * 0.3;
    }
    top += m.line() * 0.7; // half a tick label above the top tick, and some air
    // The y labels' width depends on which are kept, which depends on the plot's height only.
    const QRectF probe(QPointF(b.left(), top), QPointF(b.right(), std::max(top + 1, bottom)));
    const double yLabelsW = widest(yTickLabels(c.y, l.yTicks, probe, b.right(), m));
    const double left = b.left() + m.pad() + yLabelsW + m.pad() * 0.5 + m.tick();
    double lastHalf = m.pad();
    // A tick in the last tenth of the axis may have a label reaching past the plot, so half its
    // width is kept free on the right: a label 40 wide reserves 20 plus half a pad.
    if (!l.xTicks.empty() && axisFraction(c.x, l.xTicks.back()) > 0.9)
        lastHalf = m.fm.horizontalAdvance(tickText(l.xTicks.back(), c.x.digits)) / 2 + m.pad() * 0.5;
    const double right = b.right() - std::max(m.pad() * 1.5, lastHalf);
    // At least one unit each way, so tiny bounds cannot give a plot of negative size.
    l.plot = QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));

    for (const TextBox& t : yTickLabels(c.y, l.yTicks, l.plot, l.plot.left() - m.tick() - m.pad() * 0.5, m))
        l.texts.push_back(t);
    const auto xBoxAt = [&](std::size_t i) {
        const QString text = tickText(l.xTicks[i], c.x.digits);
        const double w = m.fm.horizontalAdvance(text);
        // A label near the edge is pushed inwards and is then no longer centred on its tick.
        // thinnedLabels compares these shifted boxes, so the push cannot make two kept labels
        // overlap.
        return keptInside(QRectF(toScreenX(c.x, l.plot, l.xTicks[i]) - w / 2, l.plot.bottom() + m.tick(), w, m.line()), b);
    };
    for (std::size_t i : thinnedLabels(l.xTicks.size(), m.gap(), true, xBoxAt))
        l.texts.push_back(textBox(TextBox::Kind::TickLabel, tickText(l.xTicks[i], c.x.digits), xBoxAt(i)));

    if (!c.x.title.isEmpty()) {
        const QString text = m.fm.elidedText(c.x.title, Qt::ElideRight, b.width() - m.pad() * 2);
        const double w = m.fm.horizontalAdvance(text);
        // Placed directly under the line of tick labels, in the room that was set aside when
        // bottom was worked out.
        const QRectF box(l.plot.center().x() - w / 2, l.plot.bottom() + m.tick() + m.line(), w, m.line());
        l.texts.push_back(textBox(TextBox::Kind::AxisTitle, text, keptInside(box, b)));
    }
}

// Needs the final plot and the texts placed so far, so it runs after layOutAxes. The skipping and
// slot arithmetic must match drawBars, or labels would stand over the wrong bars.
void layOutBarLabels(Layout& l, const Chart& c, const Metrics& m)
{
    const int n = barSeriesCount(c);
    int j = 0;
    for (const Series& s : c.series) {
        if (s.bars.empty())
            continue;
        for (const Bar& bar : s.bars) {
            if (!s.labelBars || bar.value <= 0 || (c.y.log && bar.value < c.y.min))
                continue;
            const double x0 = toScreenX(c.x, l.plot, bar.from), x1 = toScreenX(c.x, l.plot, bar.to);
            const double slot = (x1 - x0) / n;
            // With two bar series and a bin from 100 to 160 on screen, a slot is 30 wide and the
            // second series (j = 1) has its centre at 100 + 30 * 1.5 = 145.
            const double centre = x0 + slot * (j + 0.5);
            // A bar above the axis maximum is cut at the frame, so its label starts from the frame
            // as well.
            const double top = std::max(l.plot.top(), toScreenY(c.y, l.plot, bar.value));
            const QString text = valueText(bar.value);
            const double tw = m.fm.horizontalAdvance(text);
            QRectF box(centre - tw / 2, top - m.line(), tw, m.line());
            if (box.top() < l.plot.top())
                box.moveTop(top); // a bar up to the frame carries its label inside
            box = keptInside(box, l.plot); // a label wider than the first bar stays in the frame
            // A label that would cover another is left to the cursor.
            if (l.plot.contains(box) && !collides(box, l.texts))
                l.texts.push_back(textBox(TextBox::Kind::BarLabel, text, box));
        }
        // Counts series without labels too, because their bars still take up a slot.
        ++j;
    }
}

// Runs last in layOut, so the labels avoid the texts already placed, including those of earlier
// markers. Twelve places are tried, six rows on two sides; a marker that finds none free goes
// without its label.
void layOutMarkerLabels(Layout& l, const Chart& c, const Metrics& m)
{
    for (const Marker& mk : c.markers) {
        const QPointF q(toScreenX(c.x, l.plot, mk.at.x()), toScreenY(c.y, l.plot, mk.at.y()));
        // One unit of slack keeps a marker lying on the frame from being lost to rounding;
        // drawMarkerPoints uses the same test.
        if (!l.plot.adjusted(-1, -1, 1, 1).contains(q))
            continue;
        const double tw = m.fm.horizontalAdvance(mk.label) + m.pad();
        const double near = 5 * m.u;
        // The side asked for by labelLeft comes first, and both sides of a row are tried before
        // the next row.
        const double sides[2] = {mk.labelLeft ? q.x() - tw - near : q.x() + near, mk.labelLeft ? q.x() + near : q.x() - tw - near};
        // Above the point first, then below, then a line further each way; the first free place.
        const double rows[] = {q.y() - m.line() - 2 * m.u, q.y() + 2 * m.u, q.y() - 2 * m.line() - 2 * m.u,
                               q.y() + m.line() + 2 * m.u, q.y() - 3 * m.line(), q.y() + 2 * m.line() + 2 * m.u};
        for (double top : rows) {
            const auto free = std::find_if(std::begin(sides), std::end(sides), [&](double left) {
                const QRectF box(left, top, tw, m.line());
                return l.plot.contains(box) && !collides(box, l.texts);
            });
            if (free != std::end(sides)) {
                l.texts.push_back(textBox(TextBox::Kind::MarkerLabel, mk.label, QRectF(*free, top, tw, m.line()),
                                          mk.colour.darker(140)));
                break;
            }
        }
    }
}

void drawText(QPainter& p, const TextBox& t, const QFont& font)
{
    QFont f = font;
    f.setBold(t.bold);
    p.setFont(f);
    p.setPen(t.colour);
    if (t.kind == TextBox::Kind::MarkerLabel) {
        // The backing is drawn without a pen; restore brings back the text colour set above,
        // without which the label would not show. The nearly opaque white keeps it readable over
        // grid and lines.
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 215));
        p.drawRect(t.box);
        p.restore();
    }
    // A little room beside so rounding never wraps a line laid out to fit.
    const QRectF room = t.centred ? t.box.adjusted(-2, 0, 2, 0) : t.box.adjusted(0, 0, 4, 0);
    p.drawText(room, (t.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextWordWrap, t.text);
}

// Walks the series as layOutHead did: unnamed ones are skipped without using up a swatch, so k
// stays in step with the names in the legend.
void drawSwatches(QPainter& p, const Layout& l, const Chart& c, const Metrics& m)
{
    std::size_t k = 0;
    for (const Series& s : c.series) {
        if (s.name.isEmpty() || k >= l.legendSwatches.size())
            continue;
        const QRectF& swatch = l.legendSwatches[k++];
        // A series without bars is shown as a stroke, one with bars as a filled block, even if it
        // has points too.
        if (s.bars.empty()) {
            p.setPen(QPen(s.colour, 2.5 * m.u));
            p.drawLine(QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
        } else {
            p.fillRect(swatch, s.colour);
        }
    }
}

void drawGridAndTicks(QPainter& p, const Layout& l, const Chart& c, const Metrics& m)
{
    const QPen grid(QColor(225, 225, 225), m.u);
    const QPen ink(Qt::black, m.u);
    for (double t : l.xTicks) {
        const double x = toScreenX(c.x, l.plot, t);
        p.setPen(grid);
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
        p.setPen(ink);
        // The mark outside the frame is as long as the distance layOutAxes leaves between plot and
        // labels.
        p.drawLine(QPointF(x, l.plot.bottom()), QPointF(x, l.plot.bottom() + m.tick()));
    }
    for (double t : l.yTicks) {
        const double y = toScreenY(c.y, l.plot, t);
        p.setPen(grid);
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        p.setPen(ink);
        p.drawLine(QPointF(l.plot.left() - m.tick(), y), QPointF(l.plot.left(), y));
    }
}

// Bars of several series stand side by side in their bin, in series order, while series without
// bars leave no gap.
void drawBars(QPainter& p, const QRectF& plot, const Chart& c)
{
    const int n = barSeriesCount(c);
    int j = 0;
    for (const Series& s : c.series) {
        if (s.bars.empty())
            continue;
        for (const Bar& b : s.bars) {
            const double x0 = toScreenX(c.x, plot, b.from), x1 = toScreenX(c.x, plot, b.to);
            const double slot = (x1 - x0) / n;
            // A bar of 0 or less has nothing to show, and on a log axis a value under the minimum
            // would lie below the base line.
            if (b.value <= 0 || (c.y.log && b.value < c.y.min))
                continue;
            // No clip is set here, so the top is limited by hand: a value beyond the axis fills
            // the full height.
            const double top = std::max(plot.top(), toScreenY(c.y, plot, b.value));
            // The bar takes 84% of its slot with 8% free on either side: a slot of 50 holds a bar
            // 42 wide between gaps of 4.
            p.fillRect(QRectF(x0 + slot * j + slot * 0.08, top, slot * 0.84, plot.bottom() - top), s.colour);
        }
        ++j;
    }
}

void drawLines(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // Cuts off curves that leave the axis range; the two extra units keep a thick line along the
    // frame from losing half its width.
    p.setClipRect(plot.adjusted(-2, -2, 2, 2));
    for (const Series& s : c.series) {
        if (s.points.empty())
            continue;
        QPainterPath path;
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            const QPointF q(toScreenX(c.x, plot, s.points[i].x()), toScreenY(c.y, plot, s.points[i].y()));
            // Points are joined in stored order. On a log axis a point at 0 or less falls on the
            // lower edge, because axisFraction gives 0 for it.
            i == 0 ? path.moveTo(q) : path.lineTo(q);
        }
        p.setPen(QPen(s.colour, 2.2 * m.u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.restore();
}

void drawMarkerPoints(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Marker& mk : c.markers) {
        const QPointF q(toScreenX(c.x, plot, mk.at.x()), toScreenY(c.y, plot, mk.at.y()));
        if (!plot.adjusted(-1, -1, 1, 1).contains(q))
            continue;
        p.setPen(QPen(mk.colour, m.u, Qt::DashLine));
        // The dashed line drops from the marker to the x axis and is drawn first, so the dot
        // covers its upper end.
        p.drawLine(q, QPointF(q.x(), plot.bottom()));
        p.setPen(QPen(Qt::black, m.u));
        p.setBrush(mk.colour);
        p.drawEllipse(q, 3.5 * m.u, 3.5 * m.u);
    }
    p.restore();
}

void drawCursor(QPainter& p, const QRectF& plot, const Chart& c, const Metrics& m, QPointF cursor)
{
    // The cursor arrives in screen units, while valuesAt wants a value on the x axis. Where no
    // series has anything at that value, neither the line nor the box is drawn.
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
    // The box normally stands to the lower right of the cursor; where it would cross the right
    // edge it flips to the left side.
    if (at.x() + size.width() > plot.right())
        at.setX(cursor.x() - 10 * m.u - size.width());
    // Slides the box up until it fits; one taller than the plot starts at the plot's top.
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

// Only bars and points count: a chart with no series, or with markers alone, is empty and gets no
// axes.
bool Chart::empty() const
{
    return std::all_of(series.begin(), series.end(), [](const Series& s) { return s.points.empty() && s.bars.empty(); });
}
std::vector<double> autoTicks(const Axis& a)
{
    std::vector<double> out;
    // Written as a negation so that a NaN limit also ends here, as the comparison is then false.
    if (!(a.max > a.min))
        return out;
    if (a.log) {
        if (a.min <= 0)
            return out;
        // The span is in decades, and the shorter it is, the denser the ticks. From 10 to 40 it is
        // about 0.6, which gives 10, 15, 20, 30 and 40; from 1 to 1000 it is 3, which gives 1, 2,
        // 5, 10 and so on; beyond 3.2 only powers of ten remain.
        const double span = std::log10(a.max / a.min);
        const std::vector<double> mantissas =
            span <= 0.7 ? std::vector<double>{1, 1.5, 2, 3, 4, 5, 6, 8} : span <= 3.2 ? std::vector<double>{1, 2, 5} : std::vector<double>{1};
        // The exponents cover whole decades around the range, so the test below has to drop values
        // outside it. Its relative slack saves an end value that pow returns slightly off.
        for (int e = static_cast<int>(std::floor(std::log10(a.min))); e <= static_cast<int>(std::ceil(std::log10(a.max))); ++e)
            for (double mnt : mantissas) {
                const double v = mnt * std::pow(10.0, e);
                if (v >= a.min * (1 - 1e-9) && v <= a.max * (1 + 1e-9))
                    out.push_back(v);
            }
        return out;
    }
    // Aims at about six steps and rounds the step up to 1, 2, 5 or 10 times a power of ten. For 0
    // to 70, raw is 11.7 and magnitude 10, so 2 * 10 is the first to reach it: ticks at 0, 20, 40
    // and 60. For 0 to 55, raw is 9.2 and magnitude 1, so the step stays at 10.
    const double raw = (a.max - a.min) / 6.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude * 10;
    for (double s : kLinearSteps)
        if (s * magnitude >= raw) {
            step = s * magnitude;
            break;
        }
    // Starts at the first multiple of step not below min: 15 with a step of 20 starts at 20.
    // Repeated addition gathers rounding errors, hence the slack at the end and the snap to an
    // exact 0, which tickText relies on.
    for (double v = std::ceil(a.min / step - 1e-9) * step; v <= a.max + step * 1e-9; v += step)
        out.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    return out;
}

QString tickText(double v, int digits)
{
    if (v == 0)
        return QStringLiteral("0");
    // digits counts significant digits, not decimals: with 3, the value 12500 first becomes
    // "1.25e+04" and is then written as "12500".
    QString s = QString::number(v, 'g', digits);
    if (s.contains(QLatin1Char('e'))) // 'g' turns large values to exponents; write them whole
        s = QString::number(v, 'f', 0);
    return s;
}

double toScreenX(const Axis& a, const QRectF& plot, double v)
{
    return plot.left() + axisFraction(a, v) * plot.width();
}

double toScreenY(const Axis& a, const QRectF& plot, double v)
{
    // Screen y grows downwards, so the fraction is taken off the bottom edge.
    return plot.bottom() - axisFraction(a, v) * plot.height();
}

double fromScreenX(const Axis& a, const QRectF& plot, double x)
{
    // The inverse of toScreenX: on a log axis from 1 to 100 and a plot 200 wide, a point 100 from
    // the left gives 0.5 and so 10. A plot without width gives the axis minimum; a point outside
    // the plot gives a value outside the axis.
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
        // A bin includes its lower edge but not its upper one, so a value on a shared edge belongs
        // to the bin on its right and is not listed twice.
        const auto bin = std::find_if(s.bars.begin(), s.bars.end(), [x](const Bar& b) { return x >= b.from && x < b.to; });
        if (bin == s.bars.end())
            continue;
        // The bin's range is written once, from the first series that has a bin here, so it speaks
        // for the others as long as they share the same bins.
        if (lines.isEmpty())
            lines << withUnit(tickText(bin->from, c.x.digits) + QStringLiteral(" \u2013 ") + tickText(bin->to, c.x.digits),
                              c.x.unit);
        lines << labelled(s.name, withUnit(valueText(bin->value), c.y.unit));
    }
    // Lines: each one's value at x, between its points.
    for (const Series& s : c.series) {
        // Points must be sorted by rising x, since front and back are taken as the limits. Outside
        // them a series adds no line: nothing is extrapolated.
        if (s.points.empty() || x < s.points.front().x() || x > s.points.back().x())
            continue;
        double y = s.points.front().y();
        for (std::size_t i = 0; i + 1 < s.points.size(); ++i) {
            const QPointF a = s.points[i], b = s.points[i + 1];
            // Between (2, 10) and (4, 20), x = 2.5 gives 10 + 0.5 / 2 * 10 = 12.5. The loop runs
            // on after a match, so where two points share the same x, the later y wins.
            if (x >= a.x() && x <= b.x())
                y = b.x() > a.x() ? a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()) : b.y();
        }
        // The x value heads the list only if no bar series has already put its bin there.
        if (lines.isEmpty())
            lines << labelled(c.x.title, withUnit(QString::number(x, 'g', 4), c.x.unit));
        lines << labelled(s.name, withUnit(QString::number(y, 'f', 1), c.y.unit));
    }
    return lines;
}

// Places everything without drawing, so the result depends only on the chart, bounds, font and
// device. The order matters: the head fixes where the plot may start, the axes fix the plot, and
// bar and marker labels then fill what is left. An empty chart returns early with no plot.
Layout layOut(const Chart& c, const QRectF& bounds, const QFont& font, const QPaintDevice* device)
{
    const Metrics m = metricsOf(font, device);
    Layout l;
    l.bounds = bounds;
    const double top = layOutHead(l, c, m, false);
    if (c.empty()) {
        if (!c.emptyText.isEmpty()) {
            TextBox t = wrappedBox(TextBox::Kind::Note, c.emptyText, m.fm, QPointF(bounds.left() + m.pad(), top + m.line()),
                                   bounds.width() - 2 * m.pad(), true);
            t.colour = QColor(90, 90, 90);
            // In the middle of where the plot would be.
            t.box.moveTop(std::max(t.box.top(), (t.box.top() + bounds.bottom() - t.box.height()) / 2));
            l.texts.push_back(t);
        }
        return l;
    }
    layOutAxes(l, c, m, top);
    // A small chart under a long title keeps a plot of a few lines' height at least.
    if (l.plot.height() < m.line() * 4) {
        // Starts again from an empty layout, or the texts of the first pass would stay in the list
        // and be drawn twice. The compact result is kept even if its plot is still short.
        l = Layout{};
        l.bounds = bounds;
        layOutAxes(l, c, m, layOutHead(l, c, m, true));
    }
    layOutBarLabels(l, c, m);
    layOutMarkerLabels(l, c, m);
    return l;
}

void paint(QPainter& p, const QRectF& bounds, const Chart& c, std::optional<QPointF> cursor)
{
    // Taken before anything is drawn, because drawText changes the painter's font for each text.
    const QFont font = p.font();
    const Metrics m = metricsOf(font, p.device());
    // Laid out afresh at each call, with the same font and device as the drawing, so boxes and
    // glyphs agree.
    const Layout l = layOut(c, bounds, font, p.device());
    p.save();
    p.fillRect(bounds, Qt::white);
    drawSwatches(p, l, c, m);
    if (!c.empty()) {
        // Later steps cover earlier ones: grid, bars, lines, markers, then the frame, and the
        // texts after them so that no bar hides a label.
        drawGridAndTicks(p, l, c, m);
        drawBars(p, l.plot, c);
        drawLines(p, l.plot, c, m);
        drawMarkerPoints(p, l.plot, c, m);
        p.setPen(QPen(Qt::black, m.u));
        p.setBrush(Qt::NoBrush);
        p.drawRect(l.plot);
    }
    for (const TextBox& t : l.texts)
        drawText(p, t, font);
    // The last text may have left another weight set; the cursor's box is measured with the plain
    // font and must be drawn with it.
    p.setFont(font);
    // A cursor over the title, legend or axis labels shows no values.
    if (!c.empty() && cursor && l.plot.contains(*cursor))
        drawCursor(p, l.plot, c, m, *cursor);
    p.restore();
}

} // namespace chart
