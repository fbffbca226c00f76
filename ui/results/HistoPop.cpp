// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/HistoPop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ui/charts/ChartWidget.h"
#include "ui/charts/PopulationChart.h"

// Shows the population histograms of the two pictures side by side above a read-only text area.
// The constructor builds the widgets and then draws; later setResults() and clearResults() change
// the stored pair, and drawCharts() derives both charts from it. Because the pair is kept, a
// language change can redraw the charts without new results.
HistoPop::HistoPop(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    // The chart pointer is taken by reference, so one call sets the chart member and returns the
    // box for the other one. The widgets belong to their Qt parents.
    const auto makeBox = [this](const char* boxName, const char* chartName, ChartWidget*& chart) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(boxName));
        chart = new ChartWidget(box);
        chart->setObjectName(QString::fromLatin1(chartName));
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(4, 4, 4, 4);
        inside->addWidget(chart);
        return box;
    };
    histp1 = makeBox("histp1", "populationBefore", populationBefore);
    histp1_2 = makeBox("histp1_2", "populationAfter", populationAfter);
    result = new QTextEdit(this);
    result->setObjectName(QStringLiteral("result"));

    // Works on a copy of the palette, so it has no effect until it is set back on the text area.
    QPalette pal = result->palette();
    pal.setColor(QPalette::Base, QColor(236, 233, 215));
    pal.setColor(QPalette::Window, QColor(236, 233, 215));
    result->setPalette(pal);
    result->setFrameShape(QFrame::NoFrame);
    result->setReadOnly(true);
    result->setUndoRedoEnabled(true);
    result->setMinimumHeight(112);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(12);
    boxes->addWidget(histp1);
    boxes->addWidget(histp1_2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addLayout(boxes, 3);
    layout->addWidget(result, 1);

    connect(populationBefore, &ChartWidget::doubleClicked, this, [this] { emit pictureDoubleClicked(0); });
    connect(populationAfter, &ChartWidget::doubleClicked, this, [this] { emit pictureDoubleClicked(1); });

    // Needs the boxes and charts made above. Being called from a constructor, it runs this class's
    // version even if a derived class overrides it.
    languageChange();
    // Comes last because the hint depends on the finished layout. The larger value wins per
    // dimension: a hint of 700 x 400 gives 700 x 489.
    resize(QSize(646, 489).expandedTo(minimumSizeHint()));
}

HistoPop::~HistoPop() = default;

void HistoPop::languageChange()
{
    setWindowTitle(QCoreApplication::translate("HistoPop", "Form1"));
    writeTitles();
    drawCharts();
}

QString HistoPop::titleText(int index)
{
    return index == 0 ? QCoreApplication::translate("HistoPop", "Population avant pluies")
                      : QCoreApplication::translate("HistoPop", "Population après pluies");
}

void HistoPop::writeTitles()
{
    histp1->setTitle(titleText(0));
    histp1_2->setTitle(titleText(1));
}

void HistoPop::drawCharts()
{
    // Without a stored pair both charts show the waiting state.
    for (int i = 0; i < 2; ++i)
        chart(i)->setChart(pair_ ? distcharts::populationHistogram(*pair_, i) : distcharts::waitingPopulation());
}

void HistoPop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Titles and charts are written anew, since the charts hold text of the old language; the
        // window title is left alone.
        writeTitles();
        drawCharts();
    }
    QDialog::changeEvent(event);
}

void HistoPop::setResults(const analysis::results::PairResult& pair)
{
    pair_ = pair;
    // Only the stored copy loses its grains, the caller's pair is untouched. Assigning a new
    // vector gives the memory back, which clear() need not do.
    for (analysis::results::PictureResult& p : pair_->pictures)
        p.grains = std::vector<analysis::measure::Grain>(); // the histograms need none
    drawCharts();
}

void HistoPop::clearResults()
{
    pair_.reset();
    drawCharts();
}

ChartWidget* HistoPop::chart(int index) const
{
    return index == 0 ? populationBefore : index == 1 ? populationAfter : nullptr;
}

QTextEdit* HistoPop::getTxtZone()
{
    return result;
}
