// Minimum / maximum filters and the top-hat.
//
// A member set is cut into horizontal runs, one or more per element row. The extremum over a
// run of length L is one van Herk / Gil-Werman pass (three comparisons per pixel whatever L),
// done on strips of 16 rows turned on their side so that each step works on 16 rows at once.
// When the members form a rectangle (the full squares of the detection chain) the vertical
// extent is a second van Herk pass over whole rows; other shapes combine their runs' rows.
// Results keep the frame of 255 on the pixels that are not interior.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include "image/Image.h"
#include "morpho/EStruct.h"

namespace {

using Grey = Image<unsigned char>;
using u8 = unsigned char;
typedef u8 V16 __attribute__((vector_size(16)));

struct MinOp {
    static u8 op(u8 a, u8 b) { return a < b ? a : b; }
    static V16 op(V16 a, V16 b) { return a < b ? a : b; }
    static constexpr u8 empty = 255; // the extremum over no member cell
};
struct MaxOp {
    static u8 op(u8 a, u8 b) { return a > b ? a : b; }
    static V16 op(V16 a, V16 b) { return a > b ? a : b; }
    static constexpr u8 empty = 0;
};

V16 load(const u8* p)
{
    V16 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store(u8* p, V16 v) { std::memcpy(p, &v, sizeof v); }

// 16 x 16 byte transpose by interleaving 8-, 16-, 32- then 64-bit units.
void transpose16(const V16 in[16], V16 out[16])
{
    V16 t[16], u[16], v[16];
    for (int i = 0; i < 8; ++i) {
        t[i] = __builtin_shufflevector(in[2 * i], in[2 * i + 1], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6,
                                       22, 7, 23);
        t[8 + i] = __builtin_shufflevector(in[2 * i], in[2 * i + 1], 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13,
                                           29, 14, 30, 15, 31);
    }
    for (int h = 0; h < 2; ++h)
        for (int j = 0; j < 4; ++j) {
            const V16 a = t[h * 8 + 2 * j];
            const V16 b = t[h * 8 + 2 * j + 1];
            u[h * 8 + j] = __builtin_shufflevector(a, b, 0, 1, 16, 17, 2, 3, 18, 19, 4, 5, 20, 21, 6, 7, 22, 23);
            u[h * 8 + 4 + j] =
                __builtin_shufflevector(a, b, 8, 9, 24, 25, 10, 11, 26, 27, 12, 13, 28, 29, 14, 15, 30, 31);
        }
    for (int g = 0; g < 4; ++g)
        for (int m = 0; m < 2; ++m) {
            const V16 a = u[g * 4 + 2 * m];
            const V16 b = u[g * 4 + 2 * m + 1];
            v[g * 4 + m] = __builtin_shufflevector(a, b, 0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
            v[g * 4 + 2 + m] =
                __builtin_shufflevector(a, b, 8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
        }
    for (int p = 0; p < 8; ++p) {
        const V16 a = v[2 * p];
        const V16 b = v[2 * p + 1];
        out[2 * p] = __builtin_shufflevector(a, b, 0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 20, 21, 22, 23);
        out[2 * p + 1] =
            __builtin_shufflevector(a, b, 8, 9, 10, 11, 12, 13, 14, 15, 24, 25, 26, 27, 28, 29, 30, 31);
    }
}

// van Herk / Gil-Werman along a sequence a[0..n): a[i] <- extremum of a[i .. i+L-1] for
// i in [0, n-L]. `suffix` holds L elements. T is a byte or a 16-byte vector.
template <class Op, class T>
void runningExtremum(T* a, std::size_t n, std::size_t L, T* suffix)
{
    if (L <= 1)
        return;
    for (std::size_t b = 0; b + L <= n; b += L) {
        // suffix[k] = extremum of a[b+k .. b+L-1]
        suffix[L - 1] = a[b + L - 1];
        for (std::size_t k = L - 1; k-- > 0;)
            suffix[k] = Op::op(suffix[k + 1], a[b + k]);
        a[b] = suffix[0];
        T prefix = a[b + L]; // only read when b + 1 <= n - L, i.e. b + L < n
        for (std::size_t k = 1; k < L && b + k + L <= n; ++k) {
            if (k > 1)
                prefix = Op::op(prefix, a[b + L + k - 1]);
            a[b + k] = Op::op(suffix[k], prefix);
        }
    }
}

// Horizontal extremum over runs of length L: out row y, column x = extremum of
// src row y, columns x .. x+L-1, for x in [0, w-L] and rows [y0, y1).
template <class Op>
void horizontalPass(const Grey& src, std::size_t L, std::size_t y0, std::size_t y1, u8* out,
                    std::size_t outStride)
{
    const std::size_t w = static_cast<std::size_t>(src.width);
    const std::size_t nOut = w - L + 1;
    if (L == 1) {
        for (std::size_t y = y0; y < y1; ++y)
            std::memcpy(out + (y - y0) * outStride, src.data + y * w, w);
        return;
    }
    std::vector<V16> cols(w);
    std::vector<V16> suffix(L);
    for (std::size_t s = y0; s < y1; s += 16) {
        const std::size_t rows = std::min<std::size_t>(16, y1 - s);
        const u8* rowPtr[16];
        for (std::size_t k = 0; k < 16; ++k)
            rowPtr[k] = src.data + (s + std::min(k, rows - 1)) * w; // short strip: repeat its last row
        // Turn the strip on its side: cols[x] holds column x of the 16 rows.
        std::size_t x = 0;
        for (; x + 16 <= w; x += 16) {
            V16 tile[16];
            for (std::size_t k = 0; k < 16; ++k)
                tile[k] = load(rowPtr[k] + x);
            transpose16(tile, cols.data() + x);
        }
        for (; x < w; ++x)
            for (std::size_t k = 0; k < 16; ++k)
                cols[x][k] = rowPtr[k][x];

        runningExtremum<Op>(cols.data(), w, L, suffix.data());

        // And back upright.
        u8* outRow[16];
        for (std::size_t k = 0; k < 16; ++k)
            outRow[k] = out + (s - y0 + std::min(k, rows - 1)) * outStride;
        x = 0;
        if (rows == 16) {
            for (; x + 16 <= nOut; x += 16) {
                V16 tile[16];
                transpose16(cols.data() + x, tile);
                for (std::size_t k = 0; k < 16; ++k)
                    store(outRow[k] + x, tile[k]);
            }
        }
        for (; x < nOut; ++x)
            for (std::size_t k = 0; k < rows; ++k)
                outRow[k][x] = cols[x][k];
    }
}

template <class Op>
void rowOp(u8* __restrict dst, const u8* __restrict a, const u8* __restrict b, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = Op::op(a[x], b[x]);
}

template <class Op>
void rowOpInPlace(u8* __restrict dst, const u8* __restrict b, std::size_t n)
{
    for (std::size_t x = 0; x < n; ++x)
        dst[x] = Op::op(dst[x], b[x]);
}

// Vertical van Herk over whole rows: out row k (k in [0, m)) = extremum of in rows k .. k+K-1,
// n columns each.
template <class Op>
void verticalPass(const u8* in, std::size_t inStride, std::size_t m, std::size_t n, std::size_t K, u8* out,
                  std::size_t outStride)
{
    if (K == 1) {
        for (std::size_t k = 0; k < m; ++k)
            std::memcpy(out + k * outStride, in + k * inStride, n);
        return;
    }
    std::vector<u8> suffix(K * n);
    std::vector<u8> prefix(n);
    auto inRow = [&](std::size_t k) { return in + k * inStride; };
    for (std::size_t b = 0; b < m; b += K) {
        u8* sLast = suffix.data() + (K - 1) * n;
        std::memcpy(sLast, inRow(b + K - 1), n);
        for (std::size_t k = K - 1; k-- > 0;)
            rowOp<Op>(suffix.data() + k * n, suffix.data() + (k + 1) * n, inRow(b + k), n);
        std::memcpy(out + b * outStride, suffix.data(), n);
        for (std::size_t k = 1; k < K && b + k < m; ++k) {
            if (k == 1)
                std::memcpy(prefix.data(), inRow(b + K), n);
            else
                rowOpInPlace<Op>(prefix.data(), inRow(b + K + k - 1), n);
            rowOp<Op>(out + (b + k) * outStride, suffix.data() + k * n, prefix.data(), n);
        }
    }
}

struct MemberRun {
    std::size_t row;   // element row i
    std::size_t begin; // element column j0
    std::size_t length;
};

template <class Op>
Grey filter(const Grey& src, const EStruct& element)
{
    if (element.dim % 2 == 0)
        throw std::invalid_argument("structuring element of even dimension " + std::to_string(element.dim) +
                                    " (the filters need a centre cell)");
    Grey out(static_cast<unsigned>(src.width), static_cast<unsigned>(src.height), 255);
    const std::size_t r = element.dim / 2;
    const std::size_t w = static_cast<std::size_t>(src.width);
    const std::size_t h = static_cast<std::size_t>(src.height);
    if (w <= 2 * r || h <= 2 * r)
        return out; // no interior pixel
    const std::size_t m = h - 2 * r; // interior rows
    const std::size_t n = w - 2 * r; // interior columns
    u8* interior = out.data + r * w + r;

    std::vector<MemberRun> runs;
    for (std::size_t i = 0; i < element.dim; ++i)
        for (std::size_t j = 0; j < element.dim;) {
            if (!element.isMember(static_cast<unsigned>(i), static_cast<unsigned>(j))) {
                ++j;
                continue;
            }
            std::size_t e = j + 1;
            while (e < element.dim && element.isMember(static_cast<unsigned>(i), static_cast<unsigned>(e)))
                ++e;
            runs.push_back({i, j, e - j});
            j = e;
        }
    if (runs.empty()) {
        for (std::size_t y = 0; y < m; ++y)
            std::memset(interior + y * w, Op::empty, n);
        return out;
    }

    // Rectangle: one run per row, all alike, on consecutive rows.
    bool rectangle = true;
    for (std::size_t k = 1; k < runs.size(); ++k)
        rectangle = rectangle && runs[k].row == runs[k - 1].row + 1 && runs[k].begin == runs[0].begin &&
                    runs[k].length == runs[0].length;
    if (rectangle) {
        const std::size_t i0 = runs.front().row;
        const std::size_t K = runs.size();
        const std::size_t L = runs.front().length;
        const std::size_t rowsNeeded = m + K - 1; // source rows i0 .. i0 + m + K - 2
        std::vector<u8> horizontal(rowsNeeded * w);
        horizontalPass<Op>(src, L, i0, i0 + rowsNeeded, horizontal.data(), w);
        verticalPass<Op>(horizontal.data() + runs.front().begin, w, m, n, K, interior, w);
        return out;
    }

    // Any other shape: one horizontal pass per distinct run length, then per interior row the
    // extremum of the rows that its runs address.
    std::map<std::size_t, std::vector<u8>> byLength;
    for (const MemberRun& run : runs)
        byLength.emplace(run.length, std::vector<u8>());
    for (auto& [L, buffer] : byLength) {
        buffer.resize(h * w);
        horizontalPass<Op>(src, L, 0, h, buffer.data(), w);
    }
    for (std::size_t y = 0; y < m; ++y) {
        u8* dst = interior + y * w;
        for (std::size_t k = 0; k < runs.size(); ++k) {
            const MemberRun& run = runs[k];
            // Interior pixel (r + y, r + x) reads source row y + i, columns from x + j0.
            const u8* from = byLength[run.length].data() + (y + run.row) * w + run.begin;
            if (k == 0)
                std::memcpy(dst, from, n);
            else
                rowOpInPlace<Op>(dst, from, n);
        }
    }
    return out;
}

} // namespace

template <>
Image<unsigned char> Image<unsigned char>::dilatation(const EStruct& element) const
{
    return filter<MinOp>(*this, element);
}

template <>
Image<unsigned char> Image<unsigned char>::erosion(const EStruct& element) const
{
    return filter<MaxOp>(*this, element);
}

// The composite exactly as defined: two filters (frames of 255 included), then the difference
// clipped at 0.
template <>
Image<unsigned char> Image<unsigned char>::chapeauHaut(const EStruct& element, unsigned polarity) const
{
    const bool dark = polarity == 255;
    Image out = dark ? erosion(element).dilatation(element) : dilatation(element).erosion(element);
    const std::size_t count = pixelCount();
    const u8* __restrict s = data;
    u8* __restrict t = out.data;
    if (dark) {
        for (std::size_t k = 0; k < count; ++k)
            t[k] = static_cast<u8>(t[k] > s[k] ? t[k] - s[k] : 0);
    } else {
        for (std::size_t k = 0; k < count; ++k)
            t[k] = static_cast<u8>(s[k] > t[k] ? s[k] - t[k] : 0);
    }
    return out;
}
