// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/DistributionCharts.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/io/TextOut.h"

namespace distcharts {

namespace {

QString bAxisTitle(const analysis::results::PairResult& pair)
{
    return QCoreApplication::translate("Distribution", "Axe b (%1)").arg(unitName(pair));
}

// The percentiles marked on the curves.
constexpr int kMarks[] = {16, 50, 84};

} // namespace

// Tests the same optional as unitName, so a number and its unit change together. Without a scale
// the factor of 1 leaves lengths in pixels.
double unitFactor(const analysis::results::PairResult& pair)
{
    return pair.scaleMmPerPx.value_or(1.0);
}

QString unitName(const analysis::results::PairResult& pair)
{
    return pair.scaleMmPerPx ? QStringLiteral("mm") : QStringLiteral("px");
}

QString intervalText(const analysis::measure::Interval& interval, double factor)
{
    return QString::fromStdString(analysis::io::fixed3(interval.low * factor)) + QStringLiteral(" \u2013 ") +
           QString::fromStdString(analysis::io::fixed3(interval.high * factor));
}

QString pictureName(int picture)
{
    return picture == 0 ? QCoreApplication::translate("Distribution", "Avant pluies") : QCoreApplication::translate("Distribution", "Après pluies");
}

QColor pictureColour(int picture)
{
    return picture == 0 ? QColor(31, 119, 180) : QColor(230, 110, 10);
}

// A picture without a result gives an empty vector, which both charts skip. The ascending order is
// relied on: sizeHistogram takes front and back as the extremes and searches by halves, and
// cumulativeCurves uses the index as the rank.
std::vector<double> countedBAxes(const analysis::results::PictureResult& picture, double factor)
{
    std::vector<double> values;
    if (!picture.ok())
        return values;
    for (const analysis::measure::Grain& g : picture.grains)
        if (picture.distribution.counts(g))
            values.push_back(g.minorAxis * factor);
    std::sort(values.begin(), values.end());
    return values;
}

// Works on whole exponents k, with edges at 2^(k / perDoubling). For lo = 3 and hi = 20, half
// classes give k from 3 to 9, so seven edges from 2.83 to 22.6. Both ends must be above zero,
// since their logarithm is taken.
std::vector<double> classEdges(double lo, double hi)
{
    const auto firstIndex = [](double v, double perDoubling) { return static_cast<int>(std::floor(std::log2(v) * perDoubling)); };
    double perDoubling = 2; // half classes: edges 2^(k/2)
    // From 1 to 300 the half classes would run from index 0 to 16, which makes 17, so full
    // doublings are used instead: 1, 2, 4 up to 512, nine classes.
    if (firstIndex(hi, 2) - firstIndex(lo, 2) + 1 > 16)
        perDoubling = 1;
    // The extra 1 turns the index of the class holding hi into the index of its upper edge. With
    // hi = 8 and half classes the index is 6, and the last edge is 2^3.5, about 11.3.
    const int k0 = firstIndex(lo, perDoubling), k1 = firstIndex(hi, perDoubling) + 1;
    std::vector<double> edges;
    for (int k = k0; k <= k1; ++k)
        edges.push_back(std::exp2(k / perDoubling));
    // Rounding in log2 must not leave a value outside its class.
    while (edges.front() > lo)
        edges.insert(edges.begin(), edges.front() / std::exp2(1 / perDoubling));
    // Here equality also adds an edge, unlike at the front: a class leaves out its upper edge, so
    // a value equal to the last one would be counted nowhere.
    while (edges.back() <= hi)
        edges.push_back(edges.back() * std::exp2(1 / perDoubling));
    return edges;
}

QString missingNote(const analysis::results::PictureResult& picture, int index)
{
    // The result is tested before its distribution is read. Callers add the note only when it is
    // not empty, so a picture with grains leaves no line under the legend.
    if (!picture.ok())
        return index == 0 ? QCoreApplication::translate("Distribution", "Image avant pluies : pas de résultat (image illisible ou analyse absente).")
                          : QCoreApplication::translate("Distribution", "Image après pluies : pas de résultat (image illisible ou analyse absente).");
    if (picture.distribution.count == 0)
        return index == 0 ? QCoreApplication::translate("Distribution", "Image avant pluies : aucun grain mesuré.") : QCoreApplication::translate("Distribution", "Image après pluies : aucun grain mesuré.");
    return {};
}

chart::Chart sizeHistogram(const analysis::results::PairResult& pair)
{
    chart::Chart c;
    c.title = QCoreApplication::translate("Distribution", "Nombre de grains par classe de taille (axe b)");
    c.emptyText = QCoreApplication::translate("Distribution", "Aucun grain mesuré : pas d'histogramme des tailles.");
    const double factor = unitFactor(pair);
    std::array<std::vector<double>, 2> values;
    for (int i = 0; i < 2; ++i) {
        values[static_cast<std::size_t>(i)] = countedBAxes(pair.pictures[static_cast<std::size_t>(i)], factor);
        const QString note = missingNote(pair.pictures[static_cast<std::size_t>(i)], i);
        if (!note.isEmpty())
            c.notes << note;
    }
    // Start values that the first size replaces. If neither picture has a counted grain, hi stays
    // 0 and the chart returns without series, which makes it show emptyText. The return also keeps
    // the infinite lo away from classEdges.
    double lo = INFINITY, hi = 0;
    for (const auto& v : values)
        if (!v.empty()) {
            lo = std::min(lo, v.front());
            hi = std::max(hi, v.back());
        }
    if (hi <= 0)
        return c;
    // One set of edges spans both pictures, so their bars share the same bins and can stand side
    // by side.
    const std::vector<double> edges = classEdges(lo, hi);
    double biggest = 0, smallest = INFINITY;
    for (int i = 0; i < 2; ++i) {
        const auto& v = values[static_cast<std::size_t>(i)];
        if (v.empty())
            continue;
        chart::Series s;
        s.name = pictureName(i);
        s.colour = pictureColour(i);
        for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
            // Both searches find the first value not below an edge, so their distance counts the
            // values in [edge k, edge k+1). A value on an edge is counted once, in the upper
            // class: 2, 2.5 and 4 with edges 2, 2.83, 4 and 5.66 give 2, 0 and 1.
            const auto from = std::lower_bound(v.begin(), v.end(), edges[k]);
            const auto to = std::lower_bound(v.begin(), v.end(), edges[k + 1]);
            const double n = static_cast<double>(to - from);
            // Empty classes keep a bar of value 0, so both series have the same bins. They stay
            // out of smallest, where a zero would make the ratio below infinite.
            s.bars.push_back({edges[k], edges[k + 1], n});
            if (n > 0) {
                biggest = std::max(biggest, n);
                smallest = std::min(smallest, n);
            }
        }
        c.series.push_back(std::move(s));
    }
    c.x = chart::Axis{bAxisTitle(pair), unitName(pair), true, edges.front(), edges.back(), edges, 3};
    // A count axis in logarithms when the smallest bars would be lost beside the tallest.
    const bool log = biggest / smallest > 20;
    c.y.title = log ? QCoreApplication::translate("Distribution", "Nombre de grains (échelle log)") : QCoreApplication::translate("Distribution", "Nombre de grains");
    c.y.log = log;
    // A logarithmic axis cannot start at 0. Starting below 1 leaves a bar of a single grain some
    // height.
    c.y.min = log ? 0.7 : 0.0;
    // Room above the tallest bar, as a larger factor on the log scale. Counts from 5 to 300 have a
    // ratio of 60 and give a log axis from 0.7 to 660; counts from 5 to 40 have a ratio of 8 and
    // give a linear one from 0 to 46.
    c.y.max = log ? biggest * 2.2 : std::max(1.0, biggest * 1.15);
    return c;
}

chart::Chart cumulativeCurves(const analysis::results::PairResult& pair)
{
    chart::Chart c;
    c.title = QCoreApplication::translate("Distribution", "Courbes granulométriques cumulées (axe b, en nombre)");
    c.emptyText = QCoreApplication::translate("Distribution", "Aucun grain mesuré : pas de courbe granulométrique.");
    const double factor = unitFactor(pair);
    double lo = INFINITY, hi = 0;
    for (int i = 0; i < 2; ++i) {
        const analysis::results::PictureResult& picture = pair.pictures[static_cast<std::size_t>(i)];
        const QString note = missingNote(picture, i);
        if (!note.isEmpty())
            c.notes << note;
        const std::vector<double> v = countedBAxes(picture, factor);
        // Without b-axis percentiles the whole curve is left out, because the marker loop below
        // dereferences each percentile without a test of its own.
        if (v.empty() || !picture.distribution.bAxis)
            continue;
        chart::Series s;
        s.name = pictureName(i);
        s.colour = pictureColour(i);
        // Value k of n is at rank k / (n - 1): the same interpolation as the percentiles, so
        // the marked percentiles lie on the curve.
        if (v.size() == 1) {
            // A single grain has no rank, as n - 1 would be a zero divisor. It is drawn as a
            // vertical step from 0 to 100 % at its size.
            s.points = {QPointF(v.front(), 0), QPointF(v.front(), 100)};
        } else {
            // The smallest grain lies at 0 % and the largest at 100 %; five grains get 0, 25, 50,
            // 75 and 100.
            for (std::size_t k = 0; k < v.size(); ++k)
                s.points.emplace_back(v[k], 100.0 * static_cast<double>(k) / static_cast<double>(v.size() - 1));
        }
        c.series.push_back(std::move(s));
        for (const int percent : kMarks) {
            const double d = *picture.distribution.bAxisAt(percent) * factor;
            // Sizes below 10 keep two decimals, others one: 3.456 reads "D50 3.46" and 12.34 reads
            // "D50 12.3". The last value puts the first picture's labels on the left, so that
            // labels of both curves at the same percentage keep apart.
            c.markers.push_back({QStringLiteral("D%1 %2").arg(percent).arg(d, 0, 'f', d < 10 ? 2 : 1),
                                 QPointF(d, percent), pictureColour(i), i == 0});
        }
        lo = std::min(lo, v.front());
        hi = std::max(hi, v.back());
    }
    if (hi <= 0)
        return c;
    // Dividing and multiplying by the same factor leaves equal margins on a log axis, keeps the
    // minimum above 0 and gives a width even to a single size.
    c.x = chart::Axis{bAxisTitle(pair), unitName(pair), true, lo / 1.15, hi * 1.15, {}};
    c.y = chart::Axis{QCoreApplication::translate("Distribution", "Grains plus fins (% du nombre)"), QStringLiteral("%"), false, 0, 100,
                      {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}};
    return c;
}

chart::Chart waitingChart(const QString& title)
{
    chart::Chart c;
    c.title = title;
    c.emptyText = QCoreApplication::translate("Distribution", "Pas encore de résultat : Traitement > Proceder.");
    return c;
}

} // namespace distcharts
