// SPDX-License-Identifier: GPL-3.0-or-later
// The "Histogramme" page of the result dialog: the two population histograms (regions per area
// class of 1000 px, drawn by our chart painter), each in its titled box, and the text area of
// the evolution report under them.
#pragma once

#include <QDialog>

#include <optional>

#include "analysis/results/Results.h"

class ChartWidget;
class QGroupBox;
class QTextEdit;

class HistoPop : public QDialog {
    Q_OBJECT
public:
    explicit HistoPop(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~HistoPop() override;

    QGroupBox* histp1;
    ChartWidget* populationBefore;
    QGroupBox* histp1_2;
    ChartWidget* populationAfter;
    QTextEdit* result;

    // Both histograms from the pair's results.
    void setResults(const analysis::results::PairResult& pair);
    // Back to the charts waiting for results.
    void clearResults();
    // Index 0 is the first picture's histogram, 1 the second's; null for other indices.
    ChartWidget* chart(int index) const;
    QTextEdit* getTxtZone();
    // The title above histogram `index` in the language in force.
    static QString titleText(int index);

signals:
    void pictureDoubleClicked(int index);

protected slots:
    virtual void languageChange();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The titles and the charts, in the language in force.
    void writeTitles();
    void drawCharts();

    std::optional<analysis::results::PairResult> pair_;
};
