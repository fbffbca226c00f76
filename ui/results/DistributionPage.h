// SPDX-License-Identifier: GPL-3.0-or-later
// The "Distribution" page of the result dialog: the size histogram of both pictures, their
// cumulative size-distribution curves, and the table of the distribution figures before rain,
// after rain and their evolution.
#pragma once

#include <QWidget>

#include <optional>

#include "analysis/results/Results.h"

class ChartWidget;
class QLabel;
class QTableWidget;

class DistributionPage : public QWidget {
    Q_OBJECT
public:
    explicit DistributionPage(QWidget* parent = nullptr);

    void setResults(const analysis::results::PairResult& pair);
    // Back to the empty page shown before any result.
    void clear();

    ChartWidget* histogram;
    ChartWidget* cumulative;
    QTableWidget* table;
    QLabel* note; // shown when a picture has no grain or no result
    QLabel* reading; // how to read the evolution column

    // What the evolution column means and which grains it counts.
    static QString evolutionText();

protected:
    // The charts and the table are written again in the language in force.
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fillTable(const analysis::results::PairResult& pair);
    void showWaiting();

    std::optional<analysis::results::PairResult> pair_;
};
