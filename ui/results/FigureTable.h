// SPDX-License-Identifier: GPL-3.0-or-later
// The table of a pair's figures, before rain, after rain and their evolution: the figures of all
// detected regions (the report's), then the size distribution of the grains counted. The
// Distribution page shows it and the PDF report prints it, so both hold the same cells.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

#include "analysis/results/Results.h"

struct FigureRow {
    QString title;
    QString help; // how to read the row, empty when the title says it all
    std::array<QString, 3> cells; // before rain, after rain, evolution
};

struct FigureTable {
    std::array<QString, 3> columns;
    std::vector<FigureRow> rows;
};

FigureTable figureTable(const analysis::results::PairResult& pair);

// What the evolution column means and which grains each part of the table counts.
QString figureTableReading();
