// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/DistributionPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

#include "analysis/io/TextOut.h"
#include "ui/charts/ChartWidget.h"
#include "ui/charts/DistributionCharts.h"

namespace {

// One row of the table: its title and how to read its figure from a picture (none: no value).
struct Row {
    QString title;
    std::function<std::optional<double>(const analysis::results::PictureResult&)> value;
    bool integer = false;
    bool evolution = true;
    bool size = false; // in pixels: shown times the scale
    // Set on the rows of a percentile's 95 % interval, shown "low – high" (`value` gives none).
    std::function<std::optional<analysis::measure::Interval>(const analysis::results::PictureResult&)> interval;
};

std::optional<double> noFigure(const analysis::results::PictureResult&)
{
    return std::nullopt;
}

std::size_t intervalIndex(int percent)
{
    const auto& wanted = analysis::measure::kIntervalPercentiles;
    return static_cast<std::size_t>(std::find(wanted.begin(), wanted.end(), percent) - wanted.begin());
}

QString figureText(std::optional<double> v, bool integer)
{
    if (!v)
        return QStringLiteral("\u2014");
    return integer ? QString::number(static_cast<long long>(*v)) : QString::fromStdString(analysis::io::fixed3(*v));
}

} // namespace

DistributionPage::DistributionPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("distributionPage"));
    histogram = new ChartWidget(this);
    histogram->setObjectName(QStringLiteral("sizeHistogram"));
    cumulative = new ChartWidget(this);
    cumulative->setObjectName(QStringLiteral("cumulativeCurves"));
    table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("distributionTable"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("distributionNote"));
    note->setStyleSheet(QStringLiteral("color: #962814; font-weight: bold"));
    note->setWordWrap(true);
    note->hide();
    reading = new QLabel(this);
    reading->setObjectName(QStringLiteral("evolutionReading"));
    reading->setWordWrap(true);

    showWaiting();

    auto* charts = new QSplitter(Qt::Horizontal, this);
    charts->addWidget(histogram);
    charts->addWidget(cumulative);
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(charts);
    auto* tableAndReading = new QWidget(this);
    auto* below = new QVBoxLayout(tableAndReading);
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(table, 1);
    below->addWidget(reading);
    split->addWidget(tableAndReading);
    // The charts get the larger share: their texts need the height more than the table does.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(note);
    layout->addWidget(split, 1);
}

QString DistributionPage::evolutionText()
{
    return tr("Evolution : après / avant pluies en %, 100 % = inchangé. Elle porte sur les grains comptés ici ; "
              "celle de la page Histogramme, sur toutes les régions détectées.");
}

void DistributionPage::showWaiting()
{
    reading->setText(evolutionText());
    histogram->setChart(distcharts::waitingChart(tr("Nombre de grains par classe de taille (axe b)")));
    cumulative->setChart(distcharts::waitingChart(tr("Courbes granulométriques cumulées (axe b, en nombre)")));
}

void DistributionPage::resizeEvent(QResizeEvent* event)
{
    // The row titles give up room before the figures do: past two fifths of the table they
    // are cut, their tooltip holding them whole.
    table->verticalHeader()->setMaximumWidth(std::max(140, table->width() * 2 / 5));
    QWidget::resizeEvent(event);
}

void DistributionPage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        if (pair_) {
            const analysis::results::PairResult pair = *pair_;
            setResults(pair);
        } else {
            showWaiting();
        }
    }
    QWidget::changeEvent(event);
}

void DistributionPage::clear()
{
    pair_.reset();
    showWaiting();
    table->setRowCount(0);
    note->clear();
    note->setVisible(false);
}

void DistributionPage::setResults(const analysis::results::PairResult& pair)
{
    pair_ = pair;
    histogram->setChart(distcharts::sizeHistogram(pair));
    cumulative->setChart(distcharts::cumulativeCurves(pair));
    QStringList notes;
    for (int i = 0; i < 2; ++i) {
        const QString n = distcharts::missingNote(pair.pictures[static_cast<std::size_t>(i)], i);
        if (!n.isEmpty())
            notes << n;
    }
    for (int i = 0; i < 2; ++i)
        if (const auto& edits = pair.pictures[static_cast<std::size_t>(i)].edits)
            notes << (i == 0 ? tr("Avant pluies : grains corrigés à la main (%1 corrections) ; ces chiffres en tiennent compte.")
                             : tr("Après pluies : grains corrigés à la main (%1 corrections) ; ces chiffres en tiennent compte."))
                         .arg(edits->operations());
    note->setText(notes.join(QLatin1Char('\n')));
    note->setVisible(!notes.isEmpty());
    reading->setText(evolutionText());
    fillTable(pair);
}

void DistributionPage::fillTable(const analysis::results::PairResult& pair)
{
    const double factor = distcharts::unitFactor(pair);
    const QString unit = distcharts::unitName(pair);
    std::vector<Row> rows;
    rows.push_back({tr("Grains comptés (au moins %1 px)").arg(pair.pictures[0].distribution.minGrainPx),
                    [](const analysis::results::PictureResult& p) {
                        return std::optional<double>(p.distribution.count);
                    },
                    true, true, false, {}});
    rows.push_back({tr("Grains écartés (moins de %1 px)").arg(pair.pictures[0].distribution.minGrainPx),
                    [](const analysis::results::PictureResult& p) {
                        return std::optional<double>(p.distribution.excluded);
                    },
                    true, false, false, {}});
    for (std::size_t k = 0; k < analysis::measure::kPercentiles.size(); ++k) {
        const int percent = analysis::measure::kPercentiles[k];
        rows.push_back({tr("D%1 axe b (%2)").arg(percent).arg(unit),
                        [k](const analysis::results::PictureResult& p) {
                            return p.distribution.bAxis ? std::optional<double>((*p.distribution.bAxis)[k]) : std::nullopt;
                        },
                        false, true, true, {}});
        const std::size_t j = intervalIndex(percent);
        if (j < analysis::measure::kIntervalPercentiles.size())
            rows.push_back({tr("D%1 axe b, intervalle à 95 % (%2)").arg(percent).arg(unit), noFigure, false, false, true,
                            [j](const analysis::results::PictureResult& p) {
                                return p.intervals ? std::optional(p.intervals->bAxis[j]) : std::nullopt;
                            }});
    }
    const std::size_t median = static_cast<std::size_t>(
        std::find(analysis::measure::kPercentiles.begin(), analysis::measure::kPercentiles.end(), 50) -
        analysis::measure::kPercentiles.begin());
    rows.push_back({tr("D50 diamètre équivalent (%1)").arg(unit),
                    [median](const analysis::results::PictureResult& p) {
                        return p.distribution.equivDiameter ? std::optional<double>((*p.distribution.equivDiameter)[median])
                                                            : std::nullopt;
                    },
                    false, true, true, {}});
    rows.push_back({tr("D50 diamètre équivalent, intervalle à 95 % (%1)").arg(unit), noFigure, false, false, true,
                    [](const analysis::results::PictureResult& p) {
                        return p.intervals ? std::optional(p.intervals->equivDiameter[intervalIndex(50)]) : std::nullopt;
                    }});
    rows.push_back({tr("Classement \u221a(D%1 / D%2)").arg(84).arg(16),
                    [](const analysis::results::PictureResult& p) { return p.distribution.sorting; }, false, true, false, {}});

    table->clear();
    table->setRowCount(static_cast<int>(rows.size()));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels(
        {distcharts::pictureName(0), distcharts::pictureName(1), tr("Evolution")});
    table->horizontalHeaderItem(2)->setToolTip(evolutionText());
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const Row& row = rows[static_cast<std::size_t>(r)];
        auto* header = new QTableWidgetItem(row.title);
        header->setToolTip(row.title);
        if (row.interval)
            header->setToolTip(row.title + QLatin1Char('\n') + tr("Intervalle de confiance à 95 % par bootstrap : %1 rééchantillonnages (tirages avec "
                                  "remise) des grains comptés, graine fixe : mêmes chiffres à chaque analyse")
                                   .arg(analysis::measure::kResamples));
        table->setVerticalHeaderItem(r, header);
        std::array<std::optional<double>, 2> v;
        for (int i = 0; i < 2; ++i) {
            const analysis::results::PictureResult& p = pair.pictures[static_cast<std::size_t>(i)];
            v[static_cast<std::size_t>(i)] = p.ok() ? row.value(p) : std::nullopt;
            const std::optional<double> shown =
                row.size && v[static_cast<std::size_t>(i)] ? std::optional<double>(*v[static_cast<std::size_t>(i)] * factor)
                                                           : v[static_cast<std::size_t>(i)];
            QString text = figureText(shown, row.integer);
            if (row.interval) {
                const std::optional<analysis::measure::Interval> bounds = p.ok() ? row.interval(p) : std::nullopt;
                text = bounds ? distcharts::intervalText(*bounds, factor) : QStringLiteral("\u2014");
            }
            if (!p.ok())
                text = tr("pas de résultat");
            else if (!v[static_cast<std::size_t>(i)] && p.distribution.count == 0)
                text = tr("aucun grain");
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(r, i, item);
        }
        // Computed on the figures in pixels, as the evolution report does.
        std::optional<long long> percent;
        if (row.evolution && v[0] && v[1])
            percent = analysis::results::evolutionPercent(*v[1], *v[0]);
        auto* item = new QTableWidgetItem(percent ? tr("%1 %").arg(*percent) : QStringLiteral("\u2014"));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(r, 2, item);
    }
}
