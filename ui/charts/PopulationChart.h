// SPDX-License-Identifier: GPL-3.0-or-later
// The population histogram of one picture for the "Histogramme" page: how many regions (all
// that the detection found, whatever their size) fall in each area class of 1000 pixels, the
// last class holding every larger region. Both pictures share one count scale, fitted to the
// larger of them, so their bars compare.
#pragma once

#include "analysis/results/Results.h"
#include "ui/charts/Chart.h"

namespace distcharts {

inline constexpr double kAreaClassPx = 1000;

// Picture 0 (before rain) or 1 (after rain) of the pair.
chart::Chart populationHistogram(const analysis::results::PairResult& pair, int picture);

// The chart before any result.
chart::Chart waitingPopulation();

} // namespace distcharts
