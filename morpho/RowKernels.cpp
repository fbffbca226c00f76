// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/RowKernels.h"

#include <cmath>

// Load-time selection needs GNU ifunc support; elsewhere (Windows, other compilers) the
// baseline loops are used, which the compiler still vectorises with SSE2. ThreadSanitizer
// builds skip it: their ifunc resolvers run before the sanitizer runtime is up and crash.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__)
#define ROW_KERNEL __attribute__((target_clones("avx2", "default")))
#else
#define ROW_KERNEL
#endif

namespace morpho::rowkernels {

namespace {
// Combines rows of 8-bit pixels element by element, mostly in twin loops that differ only in
// keeping the smaller or the larger value. The last two loops work on 16-bit squared distances,
// first finding the nearest along a row and then turning squares into levels. Nothing is kept
// between calls except what the caller holds in its rows. The __restrict pointers require that a
// row being written does not overlap the others passed.
inline u8 lo(u8 a, u8 b) { return a < b ? a : b; }
inline u8 hi(u8 a, u8 b) { return a > b ? a : b; }
} // namespace

ROW_KERNEL void minRows(u8* __restrict dst, const u8* __restrict a, const u8* __restrict b, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = lo(a[x], b[x]);
}

ROW_KERNEL void maxRows(u8* __restrict dst, const u8* __restrict a, const u8* __restrict b, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = hi(a[x], b[x]);
}

ROW_KERNEL void minInto(u8* __restrict dst, const u8* __restrict b, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = lo(dst[x], b[x]);
}

ROW_KERNEL void maxInto(u8* __restrict dst, const u8* __restrict b, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = hi(dst[x], b[x]);
}

// Reads a up to n + shift. If a[x] already covers 4 pixels from x, a shift of 4 covers 8 and a
// shift of 3 covers 7; the overlap does no harm to a minimum.
ROW_KERNEL void minShifted(u8* __restrict dst, const u8* __restrict a, std::size_t shift, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = lo(a[x], a[x + shift]);
}

ROW_KERNEL void maxShifted(u8* __restrict dst, const u8* __restrict a, std::size_t shift, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = hi(a[x], a[x + shift]);
}

// Reads a up to n + s1 + s2. Equals minShifted by s1 and then by s2 without a row in between: from
// single pixels, shifts 1 and 2 cover x to x + 3.
ROW_KERNEL void minShifted2(u8* __restrict dst, const u8* __restrict a, std::size_t s1, std::size_t s2,
                            std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = lo(lo(a[x], a[x + s1]), lo(a[x + s2], a[x + s1 + s2]));
}

ROW_KERNEL void maxShifted2(u8* __restrict dst, const u8* __restrict a, std::size_t s1, std::size_t s2,
                            std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = hi(hi(a[x], a[x + s1]), hi(a[x + s2], a[x + s1 + s2]));
}

// acc carries the running minimum on to the next call, while c enters dst only: acc 9, b 6, c 4
// leave 6 in acc and 4 in dst.
ROW_KERNEL void minAccumulate(u8* __restrict dst, u8* __restrict acc, const u8* __restrict b,
                              const u8* __restrict c, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x) {
        const u8 v = lo(acc[x], b[x]);
        acc[x] = v;
        dst[x] = lo(c[x], v);
    }
}

ROW_KERNEL void maxAccumulate(u8* __restrict dst, u8* __restrict acc, const u8* __restrict b,
                              const u8* __restrict c, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x) {
        const u8 v = hi(acc[x], b[x]);
        acc[x] = v;
        dst[x] = hi(c[x], v);
    }
}

ROW_KERNEL void subtractClipped(u8* __restrict dst, const u8* __restrict a, const u8* __restrict b, std::size_t n)
{
    // Tested before subtracting because a negative difference would wrap in 8 bits: 3 - 5 would be
    // stored as 254.
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = static_cast<u8>(a[x] > b[x] ? a[x] - b[x] : 0);
}

ROW_KERNEL void nearestSquares(std::int16_t* __restrict nearest, const std::int16_t* __restrict squares, std::size_t reach,
                               std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        nearest[x] = squares[x];
    // One distance k per pass over the row, so the inner loop adds a single constant to all its
    // pixels.
    for (std::size_t k = 1; k <= reach; ++k) {
        // Fits 16 bits up to k = 181 (32761).
        const auto kk = static_cast<std::int16_t>(k * k);
        const std::int16_t* left = squares - k;
        const std::int16_t* right = squares + k;
        for (std::size_t x = 0; x < n; ++x) {
            // Both sides lie k away, so the smaller one is chosen before adding. A far value must
            // leave room for the sum: 32767 + 1 would turn negative and win.
            const std::int16_t side = left[x] < right[x] ? left[x] : right[x];
            const auto candidate = static_cast<std::int16_t>(side + kk);
            nearest[x] = candidate < nearest[x] ? candidate : nearest[x];
        }
    }
}

// The same sum as distanceLevel, in single precision: a square root per lane. This file is
// built without errno from maths functions, so that the root vectorises.
ROW_KERNEL void levelsOfSquares(std::uint16_t* __restrict levels, const std::int16_t* __restrict squares, std::size_t n)
{
    // Adding 0.5 before the cut rounds to nearest, as the root is not negative: 2 gives 22.63 and
    // so 23. The largest square, 32767, gives 2896, well within 16 bits.
    for (std::size_t x = 0; x < n; ++x)
        levels[x] = static_cast<std::uint16_t>(static_cast<int>(16.0f * std::sqrt(static_cast<float>(squares[x])) + 0.5f));
}

} // namespace morpho::rowkernels
