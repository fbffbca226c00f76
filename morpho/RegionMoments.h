// SPDX-License-Identifier: GPL-3.0-or-later
// What the labelling learns of each region while it paints it: pixel count, raw first and second
// moments, bounding box and perimeter. Sums are exact integers, so the measurements derived from
// them do not depend on where the region lies in the picture.
#pragma once

#include <cstdint>
#include <limits>

// 128-bit sums: a region's sum of x^2 over a large picture passes 2^63.
__extension__ using MomentSum = __int128;

struct RegionMoments {
    std::int64_t area = 0;
    std::int64_t sumX = 0;
    std::int64_t sumY = 0;
    MomentSum sumXX = 0;
    MomentSum sumYY = 0;
    MomentSum sumXY = 0;
    std::uint32_t minX = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t minY = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t maxX = 0;
    std::uint32_t maxY = 0;
    // Pixel sides shared with a pixel outside the region (or the picture's edge).
    std::int64_t perimeter = 0;

    // Adds the pixels x = begin .. end-1 of row y (a maximal run: its left and right neighbours
    // are not in the region, so both ends count in the perimeter, as do its top and bottom
    // sides until removeSharedSides says which of them touch the region).
    void addRun(std::uint32_t y, std::uint32_t begin, std::uint32_t end);

    // `length` pixels of this run lie right below pixels of the region: 2 sides per pixel are
    // inside the region after all.
    void removeSharedSides(std::uint32_t length) { perimeter -= 2 * static_cast<std::int64_t>(length); }
};
