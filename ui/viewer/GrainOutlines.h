// SPDX-License-Identifier: GPL-3.0-or-later
// Where grains are in a region picture (the workers' coloured picture): a pixel belongs to a
// grain when it is not the background grey. Regions are 4-connected components of the grain
// mask, so two grains never share a side: a grain's pixels are exactly the 4-connected pixels
// that are not background around any one of them.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

#include "analysis/measure/Grains.h"
#include "image/Image.h"

// `regions` is RGB32 throughout. True where it shows a grain.
bool isGrainPixel(const QImage& regions, int x, int y);

// The outlines of the grains: an Alpha8 mask, 255 on every grain pixel that has a side on a
// pixel outside its grain (or on the picture's edge), 0 elsewhere.
QImage grainOutlines(const QImage& regions);
// The same for pixels x0 .. x1 - 1 of row y, into out[0 .. x1 - x0).
void outlineRow(const QImage& regions, int y, int x0, int x1, uchar* out);
// The outlines reduced by `factor` without making them at full size: a pixel is 255 when its
// factor x factor block holds an outline pixel, so lines stay visible when zoomed out.
QImage reducedOutlines(const QImage& regions, int factor);

// The pixels of the grain under `at`, as a mask over `bounds` (its bounding box); empty when
// `at` is not on a grain. `limit` bounds the search: the grain lies within it.
struct GrainPixels {
    QRect bounds;
    qint64 area = 0;
    double sumX = 0, sumY = 0; // of the pixel centres
    QImage mask; // Alpha8 over `bounds`, 255 on the grain
};
GrainPixels grainPixelsAt(const QImage& regions, QPoint at, const QRect& limit);

// The grain of `grains` under `at`: the pixels around `at` are followed (within the union of
// the boxes of the grains whose box holds `at`, where the grain must lie) and the grain with
// that box, area and centroid is the one. None off the grains, or when no grain matches (a region
// the analysis did not keep).
std::optional<std::size_t> grainAt(const QImage& regions, const std::vector<analysis::measure::Grain>& grains,
                                   QPoint at, GrainPixels* pixels = nullptr);

// The same from a label picture whose ids are those of `grains` (in id order): the grain whose id
// lies under `at`, all its parts.
std::optional<std::size_t> labelledGrainAt(const LabelImage& labels, const std::vector<analysis::measure::Grain>& grains,
                                           QPoint at, GrainPixels* pixels = nullptr);
