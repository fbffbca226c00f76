// SPDX-License-Identifier: GPL-3.0-or-later
// Scores a segmentation against a reference one the way grain studies do: grains matched one to
// one at an intersection over union of at least one half (precision, recall, F1), and the size
// distribution by number of grains (D16, D50, D84 of the b-axis). Both sides keep only the
// grains of at least a given area.
#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace analysis::measure {

struct ScoredRegion {
    std::int64_t area = 0;
    double bAxisPx = 0; // 4 sqrt(smaller eigenvalue of the pixel centres' covariance)
};

// Label k > 0 of `labels` is regions[k - 1]; 0 is background and the regions left out.
struct Segmentation {
    Image<std::int32_t> labels;
    std::vector<ScoredRegion> regions;
};

// The 4-connected regions of 255 pixels of `mask` of at least `minArea` pixels.
Segmentation segmentationOf(const GreyImage& mask, std::int64_t minArea);

struct MatchScore {
    int reference = 0, detected = 0, matched = 0;
    double precision = 0, recall = 0, f1 = 0;
};

// One-to-one matches of pairs whose IoU reaches `minIoU`, best pairs first. Above one half a
// region overlaps at most one region of the other side by that much, so the pairing is unique.
// Both segmentations must have the same size.
MatchScore matchOneToOne(const Segmentation& reference, const Segmentation& detected, double minIoU = 0.5);

// Where the grains that did not match went, each region counted once. A reference grain is
// absorbed when one detected region holds at least half of it but is too large to match (it
// took a neighbour or the gap too), split when two or more detected regions each hold a fifth of
// it, missed when at least half of it lies in no detected region. A detected region is a
// fragment when at least half of it lies in one reference grain that it covers less than half
// of, a merge when it holds at least half of two or more reference grains, outside when at least
// half of it lies off every reference grain. What fits none of these is `other`.
struct ErrorBreakdown {
    int referenceMatched = 0, absorbed = 0, split = 0, missed = 0, referenceOther = 0;
    int detectedMatched = 0, fragments = 0, merges = 0, outside = 0, detectedOther = 0;
};

ErrorBreakdown errorBreakdown(const Segmentation& reference, const Segmentation& detected, double minIoU = 0.5);

struct SizeFigures {
    int count = 0;
    double d16 = 0, d50 = 0, d84 = 0; // of the b-axis, times the scale; 0 without grains
};

SizeFigures sizeFigures(const Segmentation& segmentation, double unitsPerPixel);

} // namespace analysis::measure
