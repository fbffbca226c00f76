// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/RegionMoments.h"

#include <algorithm>

namespace {

// 0^2 + 1^2 + ... + m^2
MomentSum sumOfSquaresTo(std::int64_t m)
{
    if (m <= 0)
        return 0;
    const MomentSum v = m;
    return v * (v + 1) * (2 * v + 1) / 6;
}

// The same in 64 bits, for 0 <= m < 2^20: m (m + 1) (2m + 1) < 2^62, and a division by a
// constant is a multiplication, where the 128-bit one is a library call.
std::int64_t smallSumOfSquaresTo(std::int64_t m)
{
    return m * (m + 1) * (2 * m + 1) / 6;
}

// Below this, a run's sums fit in 64 bits: n, x and y under 2^20 keep n y^2, sum x y and
// sum x^2 under 2^61.
constexpr std::uint32_t kSmall = 1u << 20;

} // namespace

void RegionMoments::addRun(std::uint32_t y, std::uint32_t begin, std::uint32_t end)
{
    const std::int64_t n = static_cast<std::int64_t>(end) - begin;
    const std::int64_t b = begin;
    const std::int64_t e = end;
    // b + e - 1 and e - b differ in parity, so their product is even.
    const std::int64_t sx = (b + e - 1) * n / 2;
    const std::int64_t yy = y;
    area += n;
    sumX += sx;
    sumY += n * yy;
    if (end < kSmall && y < kSmall) {
        sumXX += smallSumOfSquaresTo(e - 1) - (b > 0 ? smallSumOfSquaresTo(b - 1) : 0);
        sumYY += n * yy * yy;
        sumXY += sx * yy;
    } else {
        sumXX += sumOfSquaresTo(e - 1) - sumOfSquaresTo(b - 1);
        sumYY += static_cast<MomentSum>(n) * yy * yy;
        sumXY += static_cast<MomentSum>(sx) * yy;
    }
    minX = std::min(minX, begin);
    maxX = std::max(maxX, end - 1);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    perimeter += 2 + 2 * n;
}
