// SPDX-License-Identifier: GPL-3.0-or-later
// Row loops of the filters and the distance map, built for the baseline and, on x86-64 Linux, also for AVX2,
// picked at load time (no -march flag needed by users). AVX-512 clones measured slower than
// AVX2 ones on the benchmark machine, so there are none.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morpho::rowkernels {

using u8 = unsigned char;

// dst[x] = min / max (a[x], b[x])
void minRows(u8* dst, const u8* a, const u8* b, std::size_t n);
void maxRows(u8* dst, const u8* a, const u8* b, std::size_t n);
// dst[x] = min / max (dst[x], b[x])
void minInto(u8* dst, const u8* b, std::size_t n);
void maxInto(u8* dst, const u8* b, std::size_t n);
// dst[x] = min / max (a[x], a[x + shift])
void minShifted(u8* dst, const u8* a, std::size_t shift, std::size_t n);
void maxShifted(u8* dst, const u8* a, std::size_t shift, std::size_t n);
// dst[x] = min / max (a[x], a[x + s1], a[x + s2], a[x + s1 + s2]): two doubling steps at once
void minShifted2(u8* dst, const u8* a, std::size_t s1, std::size_t s2, std::size_t n);
void maxShifted2(u8* dst, const u8* a, std::size_t s1, std::size_t s2, std::size_t n);
// acc[x] = min / max (acc[x], b[x]); dst[x] = min / max (c[x], acc[x])
void minAccumulate(u8* dst, u8* acc, const u8* b, const u8* c, std::size_t n);
void maxAccumulate(u8* dst, u8* acc, const u8* b, const u8* c, std::size_t n);
// dst[x] = a[x] - b[x], or 0 where that is negative
void subtractClipped(u8* dst, const u8* a, const u8* b, std::size_t n);

// nearest[x] = min over |k| <= reach of squares[x + k] + k^2, squares readable from -reach to
// n + reach; the caller keeps every sum within 16 bits.
void nearestSquares(std::int16_t* nearest, const std::int16_t* squares, std::size_t reach, std::size_t n);
// levels[x] = round(16 * sqrt(squares[x])), squares[x] >= 0: distance levels of short distances
void levelsOfSquares(std::uint16_t* levels, const std::int16_t* squares, std::size_t n);

} // namespace morpho::rowkernels
