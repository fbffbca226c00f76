// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/charts/PopulationChart.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "ui/charts/DistributionCharts.h"

namespace distcharts {

namespace {

QString titleText()
{
    return QCoreApplication::translate("Population", "Régions par classe de 1000 px");
}

// The classes up to the last one that holds a region in either picture.
std::size_t classesUsed(const analysis::results::PairResult& pair)
{
    // Starts at 1 so the area axis keeps one class of width even when no region was found. Looking
    // at both pictures gives their separate charts the same axis.
    std::size_t used = 1;
    for (const analysis::results::PictureResult& p : pair.pictures)
        if (p.ok())
            for (std::size_t k = 0; k < p.histogram.size(); ++k)
                if (p.histogram[k] > 0)
                    used = std::max(used, k + 1);
    return used;
}

// The largest and the smallest non-zero class of both pictures.
std::pair<double, double> countRange(const analysis::results::PairResult& pair)
{
    // Empty classes are skipped, so the smallest count is never 0. Without any region the pair is
    // (0, infinity); populationHistogram calls this only after finding a filled class, so its
    // ratio is finite.
    double biggest = 0, smallest = INFINITY;
    for (const analysis::results::PictureResult& p : pair.pictures)
        if (p.ok())
            for (unsigned n : p.histogram)
                if (n > 0) {
                    biggest = std::max(biggest, double(n));
                    smallest = std::min(smallest, double(n));
                }
    return {biggest, smallest};
}

} // namespace

chart::Chart populationHistogram(const analysis::results::PairResult& pair, int picture)
{
    // The number is used directly as an index, so it must be 0 or 1.
    const analysis::results::PictureResult& p = pair.pictures[static_cast<std::size_t>(picture)];
    chart::Chart c;
    c.title = titleText();
    c.emptyText = p.ok() ? QCoreApplication::translate("Population", "Aucune région détectée.")
                         : QCoreApplication::translate("Population", "Pas de résultat (image illisible ou analyse absente).");
    if (!p.ok())
        return c;
    chart::Series s;
    s.colour = pictureColour(picture);
    const std::size_t classes = p.histogram.size();
    // Class k runs from k to k + 1 thousand pixels, so k = 2 covers 2000 to 3000. Unlike in
    // sizeHistogram, an empty class gets no bar.
    for (std::size_t k = 0; k < classes; ++k)
        if (p.histogram[k] > 0)
            s.bars.push_back({kAreaClassPx * double(k), kAreaClassPx * double(k + 1), double(p.histogram[k])});
    // Returning before a series is added makes the chart show emptyText. It also means the
    // histogram has at least one class when back() is read below.
    if (s.bars.empty())
        return c;
    if (p.histogram.back() > 0)
        c.notes << QCoreApplication::translate("Population", "Dernière classe : toutes les régions de plus de %1 px.")
                       .arg(kAreaClassPx * double(classes - 1));
    c.series.push_back(std::move(s));

    // Both pictures on one area scale, up to the last class either of them fills.
    std::vector<double> edges;
    // The loop includes the end because n classes need n + 1 edges: three used classes give 0,
    // 1000, 2000 and 3000.
    for (std::size_t k = 0; k <= classesUsed(pair); ++k)
        edges.push_back(kAreaClassPx * double(k));
    c.x = chart::Axis{QCoreApplication::translate("Population", "Surface des régions (px)"), QStringLiteral("px"), false, 0,
                      edges.back(), edges, 5};
    // Taken over both pictures, so each chart gets the same count scale. Counts from 30 to 900
    // have a ratio of 30 and give a log axis from 0.7 to 1980.
    const auto [biggest, smallest] = countRange(pair);
    // A count axis in logarithms when the small classes would be lost beside the first one.
    const bool log = biggest / smallest > 20;
    c.y.title = log ? QCoreApplication::translate("Population", "Nombre de régions (échelle log)")
                    : QCoreApplication::translate("Population", "Nombre de régions");
    c.y.log = log;
    c.y.min = log ? 0.7 : 0.0;
    c.y.max = log ? biggest * 2.2 : std::max(1.0, biggest * 1.15);
    return c;
}

chart::Chart waitingPopulation()
{
    chart::Chart c;
    c.title = titleText();
    // Uses the "Distribution" context, as waitingChart does for the same sentence, so one
    // translation serves both.
    c.emptyText = QCoreApplication::translate("Distribution", "Pas encore de résultat : Traitement > Proceder.");
    return c;
}

} // namespace distcharts
