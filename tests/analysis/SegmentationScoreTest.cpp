// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring a segmentation against a reference: one-to-one matches at IoU >= 0.5, the smallest
// area, the b-axis and its percentiles.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/measure/SegmentationScore.h"

namespace {

using analysis::measure::matchOneToOne;
using analysis::measure::segmentationOf;

void fill(GreyImage& mask, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            mask.data[y * mask.width + x] = 255;
}

TEST(SegmentationScore, MatchesOneToOneFromHalfTheUnion)
{
    GreyImage reference(40, 20, 0), detected(40, 20, 0);
    fill(reference, 0, 0, 10, 10);  // A: found exactly
    fill(detected, 0, 0, 10, 10);
    fill(reference, 12, 0, 22, 10); // B: found shifted, IoU 60/140 < 0.5
    fill(detected, 16, 0, 26, 10);
    fill(reference, 28, 0, 38, 10); // C: split in two halves, each IoU 0.5
    fill(detected, 28, 0, 33, 10);
    fill(detected, 34, 0, 38, 10);  // (a gap column between them; 40/100)
    fill(reference, 0, 12, 4, 16);  // D: 16 pixels, below the smallest area on both sides
    fill(detected, 0, 12, 4, 16);
    const auto ref = segmentationOf(reference, 20), det = segmentationOf(detected, 20);
    ASSERT_EQ(ref.regions.size(), 3u);
    ASSERT_EQ(det.regions.size(), 4u);
    const analysis::measure::MatchScore s = matchOneToOne(ref, det);
    // A matches; C's left half has IoU 50/100 = 0.5 and matches; nothing else does, and C
    // cannot match twice.
    EXPECT_EQ(s.matched, 2);
    EXPECT_DOUBLE_EQ(s.precision, 2.0 / 4);
    EXPECT_DOUBLE_EQ(s.recall, 2.0 / 3);
    EXPECT_NEAR(s.f1, 2 * 0.5 * (2.0 / 3) / (0.5 + 2.0 / 3), 1e-12);
}

TEST(SegmentationScore, OneToOneEvenWhenTwoPairsReachTheThreshold)
{
    // Reference A (20 x 10) overlapped by two detected regions of IoU 0.5 and 0.45: with a
    // threshold of 0.4 both pairs qualify, yet A is matched once, to the better one.
    GreyImage reference(30, 10, 0), detected(30, 10, 0);
    fill(reference, 0, 0, 20, 10);
    fill(detected, 0, 0, 10, 10);  // IoU 0.5
    fill(detected, 11, 0, 20, 10); // IoU 0.45
    EXPECT_EQ(matchOneToOne(segmentationOf(reference, 1), segmentationOf(detected, 1), 0.4).matched, 1);
    EXPECT_EQ(matchOneToOne(segmentationOf(reference, 1), segmentationOf(detected, 1), 0.51).matched, 0);
    const analysis::measure::MatchScore none = matchOneToOne(segmentationOf(reference, 1), segmentationOf(GreyImage(30, 10, 0), 1));
    EXPECT_EQ(none.matched, 0);
    EXPECT_EQ(none.f1, 0);
}

TEST(SegmentationScore, BAxisAndItsPercentiles)
{
    // Rectangles 4 wide: the variance across them is (4^2 - 1) / 12 = 1.25, b = 4 sqrt(1.25).
    GreyImage mask(60, 30, 0);
    fill(mask, 0, 0, 4, 12);   // upright
    fill(mask, 10, 0, 22, 4);  // lying
    fill(mask, 30, 0, 38, 8);  // square 8: b = 4 sqrt(63 / 12)
    const auto seg = segmentationOf(mask, 20);
    ASSERT_EQ(seg.regions.size(), 3u);
    EXPECT_NEAR(seg.regions[0].bAxisPx, 4 * std::sqrt(1.25), 1e-9);
    EXPECT_NEAR(seg.regions[1].bAxisPx, 4 * std::sqrt(1.25), 1e-9);
    EXPECT_NEAR(seg.regions[2].bAxisPx, 4 * std::sqrt(63.0 / 12), 1e-9);
    const auto f = analysis::measure::sizeFigures(seg, 0.5);
    EXPECT_EQ(f.count, 3);
    EXPECT_NEAR(f.d50, 0.5 * 4 * std::sqrt(1.25), 1e-9);
    EXPECT_NEAR(f.d84, 0.5 * (4 * std::sqrt(1.25) + 0.68 * (4 * std::sqrt(63.0 / 12) - 4 * std::sqrt(1.25))), 1e-9);
    EXPECT_EQ(analysis::measure::sizeFigures(segmentationOf(GreyImage(5, 5, 0), 1), 1).count, 0);
}

} // namespace

// One case of each kind of error, side by side, counted once on each side.
TEST(SegmentationScore, ErrorsAreToldApartOnBothSides)
{
    GreyImage reference(100, 40, 0), detected(100, 40, 0);
    fill(reference, 0, 0, 10, 10); // matched
    fill(detected, 0, 0, 10, 10);
    fill(reference, 12, 0, 18, 6);  // a small grain absorbed by its neighbour's region, ...
    fill(reference, 20, 0, 30, 10); // ... which still matches (IoU 100/180)
    fill(detected, 12, 0, 30, 10);
    fill(reference, 32, 0, 42, 10); // two grains in one region: both absorbed, the region a merge
    fill(reference, 43, 0, 53, 10);
    fill(detected, 32, 0, 53, 10);
    fill(reference, 55, 0, 75, 10); // split into two fragments of IoU 0.45 each
    fill(detected, 55, 0, 64, 10);
    fill(detected, 66, 0, 75, 10);
    fill(reference, 78, 0, 88, 10); // missed
    fill(detected, 78, 20, 88, 30); // outside every grain
    const analysis::measure::ErrorBreakdown e =
        analysis::measure::errorBreakdown(segmentationOf(reference, 1), segmentationOf(detected, 1));
    EXPECT_EQ(e.referenceMatched, 2);
    EXPECT_EQ(e.absorbed, 3);
    EXPECT_EQ(e.split, 1);
    EXPECT_EQ(e.missed, 1);
    EXPECT_EQ(e.referenceOther, 0);
    EXPECT_EQ(e.detectedMatched, 2);
    EXPECT_EQ(e.merges, 1);
    EXPECT_EQ(e.fragments, 2);
    EXPECT_EQ(e.outside, 1);
    EXPECT_EQ(e.detectedOther, 0);
}
