// Byte-row loops of the filters, built for the baseline and, on x86-64 Linux, also for AVX2
// and AVX-512 with the best one picked at load time (no -march flag needed by users).
#pragma once

#include <cstddef>

namespace rowkernels {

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
// dst[x] = a[x] - b[x], or 0 where that is negative
void subtractClipped(u8* dst, const u8* a, const u8* b, std::size_t n);

} // namespace rowkernels
