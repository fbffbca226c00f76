// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/FigureTable.h"

#include <QCoreApplication>

#include <functional>
#include <optional>

#include "analysis/io/TextOut.h"
#include "ui/charts/DistributionCharts.h"

namespace {

// Turns the results of a pair of pictures into a table of ready-made text cells. figureTable()
// makes a Builder on the pair, reportRows() appends the report's figures, distributionRows() those
// of the size distribution, and take() hands the table over so that the column titles can be set.
// Rows stand in the order of the calls. A row gets one cell per picture and a third for the
// evolution, and what can't be given becomes a dash or a short reason instead of an error.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(FigureTable)
};

using analysis::results::PictureResult;
using Figure = std::function<std::optional<double>(const PictureResult&)>;
using IntervalOf = std::function<std::optional<analysis::measure::Interval>(const PictureResult&)>;

// Stands in a cell that has no value to show and no reason to give, such as the evolution of a row
// without one.
const QString kNone = QStringLiteral("\u2014");

// An absent percentage gives the dash, so callers pass the optional on unchecked; 125 gives "125
// %". The lone percent sign is no place marker for arg(), which looks for one followed by a digit.
QString percentText(std::optional<long long> percent)
{
    return percent ? Texts::tr("%1 %").arg(*percent) : kNone;
}

// A picture's cell: its figure, or why there is none.
QString pictureCell(const PictureResult& p, const std::optional<QString>& figure)
{
    // Tested first, so that a picture whose analysis failed is not reported as having no grains
    // when its count is 0.
    if (!p.ok())
        return Texts::tr("pas de résultat");
    if (figure)
        return *figure;
    // The picture has a result but this figure is absent: either no grain was counted, or there
    // were grains and the figure still could not be had.
    return p.distribution.count == 0 ? Texts::tr("aucun grain") : kNone;
}

// Collects the rows, with the unit and its factor read once so that all sizes of the table share
// them. It keeps a reference to the pair, which must outlive it.
class Builder {
public:
    explicit Builder(const analysis::results::PairResult& pair)
        : pair_(pair), factor_(distcharts::unitFactor(pair)), unit_(distcharts::unitName(pair))
    {
    }

    // One of the report's figures (all detected regions), whole pixels; its evolution the pair's.
    void count(const QString& title, int analysis::rundir::Report::*figure, const analysis::results::Ratio* evolution)
    {
        FigureRow row{title, {}, {}};
        for (std::size_t i = 0; i < 2; ++i) {
            const PictureResult& p = pair_.pictures[i];
            row.cells[i] = p.ok() ? QString::number(p.report.*figure) : Texts::tr("pas de résultat");
        }
        // Two ways lead to the dash: a null pointer, for a row without evolution, and a ratio
        // whose percentage is absent.
        row.cells[2] = evolution ? percentText(evolution->percent) : kNone;
        table_.rows.push_back(std::move(row));
    }

    // A figure of the distribution; `size`: in pixels, shown in the pair's unit. The evolution
    // is computed on the figures in pixels, as the report's are.
    void figure(const QString& title, const Figure& value, bool integer, bool size, bool evolution)
    {
        FigureRow row{title, {}, {}};
        std::array<std::optional<double>, 2> v;
        for (std::size_t i = 0; i < 2; ++i) {
            const PictureResult& p = pair_.pictures[i];
            // `value` is called only on a picture with a result. v keeps the figure in pixels for
            // the evolution; the factor is applied further down, to the text alone.
            v[i] = p.ok() ? value(p) : std::nullopt;
            std::optional<QString> text;
            if (v[i])
                text = numberText(size ? *v[i] * factor_ : *v[i], integer);
            row.cells[i] = pictureCell(p, text);
        }
        // After rain comes first, before rain second: 20 before and 25 after is 125 %, the reading
        // figureTableReading() gives. One missing figure is enough for the dash.
        row.cells[2] = evolution && v[0] && v[1] ? percentText(analysis::results::evolutionPercent(*v[1], *v[0])) : kNone;
        table_.rows.push_back(std::move(row));
    }

    // The 95 % interval of a percentile, "low – high" in the pair's unit; no evolution.
    void interval(const QString& title, const IntervalOf& bounds)
    {
        FigureRow row{title,
                      Texts::tr("Intervalle de confiance à 95 % par bootstrap : %1 rééchantillonnages (tirages avec "
                                "remise) des grains comptés, graine fixe : mêmes chiffres à chaque analyse")
                          .arg(analysis::measure::kResamples),
                      {}};
        for (std::size_t i = 0; i < 2; ++i) {
            const PictureResult& p = pair_.pictures[i];
            const std::optional<analysis::measure::Interval> b = p.ok() ? bounds(p) : std::nullopt;
            // The bounds go to intervalText() still in pixels, together with the factor; scaling
            // them here as well would convert them twice.
            row.cells[i] = pictureCell(p, b ? std::optional(distcharts::intervalText(*b, factor_)) : std::nullopt);
        }
        row.cells[2] = kNone;
        table_.rows.push_back(std::move(row));
    }

    const QString& unit() const { return unit_; }
    // Moves the rows out, so it must be the last call on the builder.
    FigureTable take() { return std::move(table_); }

private:
    static QString numberText(double v, bool integer)
    {
        // The cast cuts decimals off, 12.9 would give 12; the rows that ask for integers pass
        // grain counts, which have none.
        return integer ? QString::number(static_cast<long long>(v)) : QString::fromStdString(analysis::io::fixed3(v));
    }

    const analysis::results::PairResult& pair_;
    double factor_;
    QString unit_;
    FigureTable table_;
};

void reportRows(Builder& b, const analysis::results::Evolution& e)
{
    using analysis::rundir::Report;
    b.count(Texts::tr("Grains détectés (toutes les régions)"), &Report::regions, &e.population);
    b.count(Texts::tr("Plus gros grain (pixels)"), &Report::biggest, &e.biggest);
    // Null: this row shows a dash for its evolution.
    b.count(Texts::tr("Rayon de la plus grosse région (pixels)"), &Report::radius, nullptr);
    b.count(Texts::tr("Surface moyenne des régions (pixels)"), &Report::mean, &e.mean);
}

// The flags at the end of each figure() call are, in order: whole number, size to convert to the
// pair's unit, evolution wanted.
void distributionRows(Builder& b, int minGrainPx)
{
    // The count is wrapped in an optional that is always set, so a picture with no grain shows 0
    // here, while its percentiles can say "aucun grain".
    b.figure(Texts::tr("Grains comptés (au moins %1 px)").arg(minGrainPx),
             [](const PictureResult& p) { return std::optional<double>(p.distribution.count); }, true, false, true);
    b.figure(Texts::tr("Grains écartés (moins de %1 px)").arg(minGrainPx),
             [](const PictureResult& p) { return std::optional<double>(p.distribution.excluded); }, true, false, false);
    for (const int percent : analysis::measure::kPercentiles) {
        b.figure(Texts::tr("D%1 axe b (%2)").arg(percent).arg(b.unit()),
                 [percent](const PictureResult& p) { return p.distribution.bAxisAt(percent); }, false, true, true);
        // Percentiles that have an interval get a second row straight after their own. A picture
        // without intervals yields no bounds, and pictureCell() then picks the text.
        if (analysis::measure::hasInterval(percent))
            b.interval(Texts::tr("D%1 axe b, intervalle à 95 % (%2)").arg(percent).arg(b.unit()),
                       [percent](const PictureResult& p) {
                           return p.intervals ? std::optional(p.intervals->bAxisAt(percent)) : std::nullopt;
                       });
    }
    b.figure(Texts::tr("D50 diamètre équivalent (%1)").arg(b.unit()),
             [](const PictureResult& p) { return p.distribution.equivDiameterAt(50); }, false, true, true);
    b.interval(Texts::tr("D50 diamètre équivalent, intervalle à 95 % (%1)").arg(b.unit()), [](const PictureResult& p) {
        return p.intervals ? std::optional(p.intervals->equivDiameterAt(50)) : std::nullopt;
    });
    // A ratio of two sizes has no unit, hence no conversion; it has no evolution either.
    b.figure(Texts::tr("Classement \u221a(D%1 / D%2)").arg(84).arg(16),
             [](const PictureResult& p) { return p.distribution.sorting; }, false, false, false);
}

} // namespace

FigureTable figureTable(const analysis::results::PairResult& pair)
{
    Builder b(pair);
    reportRows(b, pair.evolution);
    // The size limit quoted in the row titles is read from the first picture and stands for both
    // columns.
    distributionRows(b, pair.pictures[0].distribution.minGrainPx);
    FigureTable table = b.take();
    // Same order as the cells of a row: before, after, evolution.
    table.columns = {distcharts::pictureName(0), distcharts::pictureName(1), Texts::tr("Evolution")};
    return table;
}

QString figureTableReading()
{
    return Texts::tr("Evolution : après / avant pluies en %, 100 % = inchangé. Grains détectés : toutes les régions "
                     "détectées ; grains comptés et tailles : ceux que la distribution retient.");
}
