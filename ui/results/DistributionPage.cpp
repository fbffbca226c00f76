// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/DistributionPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/charts/ChartWidget.h"
#include "ui/results/PictureEdits.h"
#include "ui/charts/DistributionCharts.h"
#include "ui/results/FigureTable.h"


// Shows a pair's size distribution as two charts above a table, with a warning note on top and a
// reading aid at the bottom. setResults() stores a copy of the pair and fills everything from it;
// clear() drops the copy and returns to the waiting charts. That stored copy also decides what a
// language change redraws: the results when there is one, the waiting state otherwise.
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
    // Rows have a fixed height taken from the font: a text height of 16 pixels gives rows of 22.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("distributionNote"));
    note->setStyleSheet(QStringLiteral("color: #962814; font-weight: bold"));
    note->setWordWrap(true);
    note->hide();
    reading = new QLabel(this);
    reading->setObjectName(QStringLiteral("evolutionReading"));
    reading->setWordWrap(true);

    // Comes after both charts and the reading label are created, because it writes to all three.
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
    // Factors 3 and 2 share out extra height: of 100 added pixels, about 60 go to the charts and
    // 40 to the table.
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(note);
    layout->addWidget(split, 1);
}

QString DistributionPage::evolutionText()
{
    return figureTableReading();
}

void DistributionPage::showWaiting()
{
    reading->setText(evolutionText());
    histogram->setChart(distcharts::waitingChart(tr("Nombre de grains par classe de taille (axe b)")));
    cumulative->setChart(distcharts::waitingChart(tr("Courbes granulométriques cumulées (axe b, en nombre)")));
}

// The limit never falls below 140 pixels: a table 300 wide gives 120, raised to 140, while one
// 1000 wide gives 400.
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
            // setResults() assigns its argument to pair_, so it is given a separate copy rather
            // than a reference to pair_ itself.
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
    // Reset so that a later language change shows the waiting charts again instead of bringing
    // back the old results.
    pair_.reset();
    showWaiting();
    table->setRowCount(0);
    note->clear();
    note->setVisible(false);
}

void DistributionPage::setResults(const analysis::results::PairResult& pair)
{
    // Kept because changeEvent() has to rebuild the charts, notes and table without the caller's
    // help.
    pair_ = pair;
    histogram->setChart(distcharts::sizeHistogram(pair));
    cumulative->setChart(distcharts::cumulativeCurves(pair));
    QStringList notes;
    // Notes on missing content come first, before rain then after, followed by the notes on hand
    // corrections in the same order. With none at all the label is hidden and takes no room in the
    // layout.
    for (int i = 0; i < 2; ++i) {
        const QString n = distcharts::missingNote(pair.pictures[static_cast<std::size_t>(i)], i);
        if (!n.isEmpty())
            notes << n;
    }
    for (int i = 0; i < 2; ++i)
        if (const auto& edits = pair.pictures[static_cast<std::size_t>(i)].edits)
            notes << (i == 0 ? tr("Avant pluies : grains corrigés à la main (%1) ; ces chiffres en tiennent compte.")
                             : tr("Après pluies : grains corrigés à la main (%1) ; ces chiffres en tiennent compte."))
                         .arg(PictureEdits::countText(static_cast<std::size_t>(edits->operations())));
    note->setText(notes.join(QLatin1Char('\n')));
    note->setVisible(!notes.isEmpty());
    reading->setText(evolutionText());
    fillTable(pair);
}

// Rebuilds the table from scratch out of the figures computed by figureTable(), so titles and
// cells are in the current language.
void DistributionPage::fillTable(const analysis::results::PairResult& pair)
{
    const FigureTable figures = figureTable(pair);
    // Also discards the old header items, so no title or tooltip survives from the previous
    // contents.
    table->clear();
    table->setRowCount(static_cast<int>(figures.rows.size()));
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels({figures.columns[0], figures.columns[1], figures.columns[2]});
    // The header item exists only once the labels are set, so the tooltip must follow them.
    table->horizontalHeaderItem(2)->setToolTip(evolutionText());
    for (int r = 0; r < static_cast<int>(figures.rows.size()); ++r) {
        const FigureRow& row = figures.rows[static_cast<std::size_t>(r)];
        auto* header = new QTableWidgetItem(row.title);
        // The tooltip repeats the title because a narrow header may cut it, and adds the help on a
        // second line when there is some.
        header->setToolTip(row.help.isEmpty() ? row.title : row.title + QLatin1Char('\n') + row.help);
        table->setVerticalHeaderItem(r, header);
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(row.cells[static_cast<std::size_t>(c)]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the items given to it and deletes them when they are
            // cleared or replaced.
            table->setItem(r, c, item);
        }
    }
}
