// SPDX-License-Identifier: GPL-3.0-or-later
// The charts of the "Distribution" page, made from the results of a pair: the size histogram
// of both pictures and their cumulative size-distribution curves, by number of grains, on the
// b-axis, in pixels or in millimetres when a scale is set. Only the grains the distribution
// counts (those of at least its minimum size) are drawn, so the curves meet its percentiles.
#pragma once

#include <QColor>
#include <QString>

#include <vector>

#include "analysis/results/Results.h"
#include "ui/charts/Chart.h"

namespace distcharts {

// Millimetres per pixel when the pair has a scale, else 1; and the unit's name.
double unitFactor(const analysis::results::PairResult& pair);
QString unitName(const analysis::results::PairResult& pair);

// "low – high" of a percentile's interval, in pixels, times `factor`.
QString intervalText(const analysis::measure::Interval& interval, double factor);

// Picture 0 (before rain) or 1 (after rain).
QString pictureName(int picture);
QColor pictureColour(int picture);

// The b-axes of the grains the picture's distribution counts, times `factor`, sorted.
std::vector<double> countedBAxes(const analysis::results::PictureResult& picture, double factor);

// Edges of size classes covering [lo, hi] (0 < lo <= hi): powers of the square root of 2, or of
// 2 when that would make more than 16 classes. A value v falls in [edge k, edge k+1).
std::vector<double> classEdges(double lo, double hi);

// Why a picture has nothing to draw ("" when it has grains).
QString missingNote(const analysis::results::PictureResult& picture, int index);

chart::Chart sizeHistogram(const analysis::results::PairResult& pair);
chart::Chart cumulativeCurves(const analysis::results::PairResult& pair);

// The charts before any result.
chart::Chart waitingChart(const QString& title);

} // namespace distcharts
