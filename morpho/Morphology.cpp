// SPDX-License-Identifier: GPL-3.0-or-later
// Minimum / maximum filters and the top-hat.
//
// A member set is cut into horizontal runs, one or more per element row. The extremum over a
// run of length L is taken row by row by doubling (log2 L vector steps, cheapest for the
// lengths in use) or, for long runs, by one van Herk / Gil-Werman pass (three comparisons per
// pixel whatever L) on strips of 16 rows turned on their side. When the members form a
// rectangle (the full squares of the detection chain) the vertical extent is a second van
// Herk pass over whole rows; other shapes combine their runs' rows. Rows are produced on
// demand into a small ring, so the picture is read once and the result written once.
// Results keep the frame of 255 on the pixels that are not interior.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "image/Image.h"
#include "image/Reshape.h"
#include "morpho/FiltersInto.h"
#include "morpho/EStruct.h"
#include "morpho/RowKernels.h"

namespace {

using u8 = unsigned char;
typedef u8 V16 __attribute__((vector_size(16)));

struct MinOp {
    static u8 op(u8 a, u8 b) { return a < b ? a : b; }
    static V16 op(V16 a, V16 b) { return a < b ? a : b; }
    static void rows(u8* d, const u8* a, const u8* b, std::size_t n) { morpho::rowkernels::minRows(d, a, b, n); }
    static void into(u8* d, const u8* b, std::size_t n) { morpho::rowkernels::minInto(d, b, n); }
    static void shifted(u8* d, const u8* a, std::size_t s, std::size_t n)
    {
        morpho::rowkernels::minShifted(d, a, s, n);
    }
    static void shifted2(u8* d, const u8* a, std::size_t s1, std::size_t s2, std::size_t n)
    {
        morpho::rowkernels::minShifted2(d, a, s1, s2, n);
    }
    static void accumulate(u8* d, u8* acc, const u8* b, const u8* c, std::size_t n)
    {
        morpho::rowkernels::minAccumulate(d, acc, b, c, n);
    }
    static constexpr u8 empty = 255; // the extremum over no member cell
};
struct MaxOp {
    static u8 op(u8 a, u8 b) { return a > b ? a : b; }
    static V16 op(V16 a, V16 b) { return a > b ? a : b; }
    static void rows(u8* d, const u8* a, const u8* b, std::size_t n) { morpho::rowkernels::maxRows(d, a, b, n); }
    static void into(u8* d, const u8* b, std::size_t n) { morpho::rowkernels::maxInto(d, b, n); }
    static void shifted(u8* d, const u8* a, std::size_t s, std::size_t n)
    {
        morpho::rowkernels::maxShifted(d, a, s, n);
    }
    static void shifted2(u8* d, const u8* a, std::size_t s1, std::size_t s2, std::size_t n)
    {
        morpho::rowkernels::maxShifted2(d, a, s1, s2, n);
    }
    static void accumulate(u8* d, u8* acc, const u8* b, const u8* c, std::size_t n)
    {
        morpho::rowkernels::maxAccumulate(d, acc, b, c, n);
    }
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
void horizontalPass(const GreyImage& src, std::size_t L, std::size_t y0, std::size_t y1, u8* out,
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

// Runs longer than this go through the van Herk strips instead of doubling.
constexpr std::size_t kDoublingLimit = 64;

// out[x] = extremum of in[x .. x+L-1] for x in [0, w-L], by doubling spans: after the steps
// with shifts 1, 2, 4 .. each entry covers a power-of-two span; a last shift of L - span
// covers the rest. Scratch holds two rows.
template <class Op>
void horizontalRow(const u8* in, std::size_t w, std::size_t L, u8* out, u8* scratch)
{
    if (L == 1) {
        std::memcpy(out, in, w);
        return;
    }
    std::size_t shifts[2 * sizeof(std::size_t) * 8];
    std::size_t steps = 0;
    std::size_t span = 1;
    while (span * 2 <= L) {
        shifts[steps++] = span;
        span *= 2;
    }
    if (span < L)
        shifts[steps++] = L - span;
    // Steps go two at a time where they can: one pass over the row instead of two.
    const u8* from = in;
    std::size_t valid = w;
    for (std::size_t k = 0, pass = 0; k < steps; ++pass) {
        const bool pair = k + 1 < steps;
        u8* to = k + (pair ? 2 : 1) == steps ? out : scratch + (pass % 2) * w;
        if (pair) {
            valid -= shifts[k] + shifts[k + 1];
            Op::shifted2(to, from, shifts[k], shifts[k + 1], valid);
            k += 2;
        } else {
            valid -= shifts[k];
            Op::shifted(to, from, shifts[k], valid);
            k += 1;
        }
        from = to;
    }
}

// Rows of a picture, for the filters to pull from.
class PictureRows {
public:
    explicit PictureRows(const GreyImage& g) : g_(g) {}
    const u8* row(std::size_t s) { return g_.data + s * static_cast<std::size_t>(g_.width); }
    const GreyImage& picture() const { return g_; }

private:
    const GreyImage& g_;
};

// Number of rows behind the newest one that a lazily produced row source keeps valid.
std::size_t windowFor(const EStruct& e) { return 2 * static_cast<std::size_t>(e.dim) + 2; }

// The rows of the horizontal extremum over runs of length L, input row by input row,
// computed when first asked for and kept in a ring of `keep` rows. Long runs take the whole
// input at once through the van Herk strips.
template <class Op, class Input>
class HorizontalRows {
public:
    HorizontalRows(Input& in, std::size_t w, std::size_t h, std::size_t L, std::size_t keep)
        : in_(in), w_(w), L_(L), keep_(keep)
    {
        if (L_ == 1)
            return; // the input rows themselves
        if (L_ > kDoublingLimit) {
            // Needs the whole input at once: only a picture gives that (the top-hat computes its
            // first filter in full for such elements).
            if constexpr (std::is_same_v<Input, PictureRows>) {
                all_.resize(h * w_);
                horizontalPass<Op>(in.picture(), L_, 0, h, all_.data(), w_);
            } else {
                throw std::logic_error("long runs need the whole input picture");
            }
            return;
        }
        ring_.resize(keep_ * w_);
        scratch_.resize(2 * w_);
    }

    // Row s; rows are asked for in a sliding window no wider than `keep`.
    const u8* row(std::size_t s)
    {
        if (L_ == 1)
            return in_.row(s);
        if (!all_.empty())
            return all_.data() + s * w_;
        for (; next_ <= s; ++next_)
            horizontalRow<Op>(in_.row(next_), w_, L_, ring_.data() + (next_ % keep_) * w_, scratch_.data());
        return ring_.data() + (s % keep_) * w_;
    }

private:
    Input& in_;
    std::size_t w_, L_, keep_;
    std::size_t next_ = 0;
    std::vector<u8> ring_, scratch_, all_;
};

struct MemberRun {
    std::size_t row;   // element row i
    std::size_t begin; // element column j0
    std::size_t length;
};

std::vector<MemberRun> memberRuns(const EStruct& element)
{
    std::vector<MemberRun> runs;
    for (unsigned i = 0; i < element.dim; ++i)
        for (unsigned j = 0; j < element.dim;) {
            if (!element.isMember(i, j)) {
                ++j;
                continue;
            }
            unsigned e = j + 1;
            while (e < element.dim && element.isMember(i, e))
                ++e;
            runs.push_back({i, j, e - j});
            j = e;
        }
    return runs;
}

// One filter's output, produced in order: either written whole into a raster, or pulled
// row by row by the next stage (the top-hat chains two filters and a difference this way,
// without a picture-sized intermediate).
template <class Op, class Input>
class FilterRows {
public:
    FilterRows(Input& in, const EStruct& element, std::size_t w, std::size_t h)
        : w_(w), h_(h), r_(element.dim / 2), runs_(memberRuns(element))
    {
        if (element.dim % 2 == 0)
            throw std::invalid_argument("structuring element of even dimension " + std::to_string(element.dim) +
                                        " (the filters need a centre cell)");
        interior_ = w_ > 2 * r_ && h_ > 2 * r_;
        if (!interior_)
            return;
        m_ = h_ - 2 * r_;
        n_ = w_ - 2 * r_;
        keep_ = windowFor(element);
        rectangle_ = !runs_.empty();
        for (std::size_t k = 1; k < runs_.size(); ++k)
            rectangle_ = rectangle_ && runs_[k].row == runs_[k - 1].row + 1 &&
                         runs_[k].begin == runs_[0].begin && runs_[k].length == runs_[0].length;
        for (const MemberRun& run : runs_)
            if (horizontal_.find(run.length) == horizontal_.end())
                horizontal_.try_emplace(run.length, in, w_, h_, run.length, rectangle_ ? runs_.size() + 1 : keep_);
        if (rectangle_) {
            K_ = runs_.size();
            suffix_.resize(K_ * n_);
            prefix_.resize(n_);
        }
    }

    // Every row into `out` (w x h).
    void writeAll(u8* out)
    {
        if (!interior_) {
            std::memset(out, 255, w_ * h_);
            return;
        }
        std::memset(out, 255, r_ * w_);
        std::memset(out + (h_ - r_) * w_, 255, r_ * w_);
        for (std::size_t y = r_; y < h_ - r_; ++y) {
            std::memset(out + y * w_, 255, r_);
            std::memset(out + y * w_ + w_ - r_, 255, r_);
        }
        u8* interior = out + r_ * w_ + r_;
        while (produced_ < m_)
            produceNext([&](std::size_t k) { return interior + k * w_; });
    }

    // Row y; rows are asked for in increasing order, in a window of windowFor(element) rows.
    const u8* row(std::size_t y)
    {
        if (frameRow_.empty())
            frameRow_.assign(w_, 255);
        if (!interior_ || y < r_ || y >= h_ - r_)
            return frameRow_.data();
        if (ring_.empty())
            ring_.assign((keep_ + K_) * w_, 255); // the frame columns are never written over
        const std::size_t k = y - r_;
        while (produced_ <= k)
            produceNext([&](std::size_t j) { return ring_.data() + (j % (keep_ + K_)) * w_ + r_; });
        return ring_.data() + (k % (keep_ + K_)) * w_;
    }

private:
    // Produces the next interior rows (one van Herk block for a rectangle, else one row);
    // dest(k) is where interior row k's n interior columns go.
    template <class Dest>
    void produceNext(Dest dest)
    {
        const std::size_t b = produced_;
        if (runs_.empty()) {
            std::memset(dest(b), Op::empty, n_);
            produced_ = b + 1;
            return;
        }
        if (rectangle_) {
            // Interior row k reads input rows k + i0 .. k + i0 + K - 1, columns from j0.
            HorizontalRows<Op, Input>& rows = horizontal_.begin()->second;
            const std::size_t i0 = runs_.front().row, j0 = runs_.front().begin;
            auto in = [&](std::size_t k) { return rows.row(i0 + k) + j0; };
            if (K_ == 1) {
                std::memcpy(dest(b), in(b), n_);
                produced_ = b + 1;
                return;
            }
            // suffix row k = extremum of rows b+k .. b+K-1; prefix = rows b+K .. b+K+k-1.
            u8* suffix = suffix_.data();
            std::memcpy(suffix + (K_ - 1) * n_, in(b + K_ - 1), n_);
            for (std::size_t k = K_ - 1; k-- > 0;)
                Op::rows(suffix + k * n_, suffix + (k + 1) * n_, in(b + k), n_);
            std::memcpy(dest(b), suffix, n_);
            std::size_t k = 1;
            for (; k < K_ && b + k < m_; ++k) {
                if (k == 1) {
                    std::memcpy(prefix_.data(), in(b + K_), n_);
                    Op::rows(dest(b + k), suffix + k * n_, prefix_.data(), n_);
                } else {
                    Op::accumulate(dest(b + k), prefix_.data(), in(b + K_ + k - 1), suffix + k * n_, n_);
                }
            }
            produced_ = b + k;
            return;
        }
        u8* out = dest(b);
        for (std::size_t k = 0; k < runs_.size(); ++k) {
            const MemberRun& run = runs_[k];
            const u8* from = horizontal_.at(run.length).row(b + run.row) + run.begin;
            if (k == 0)
                std::memcpy(out, from, n_);
            else
                Op::into(out, from, n_);
        }
        produced_ = b + 1;
    }

    std::size_t w_, h_, r_;
    std::vector<MemberRun> runs_;
    bool interior_ = false, rectangle_ = false;
    std::size_t m_ = 0, n_ = 0, keep_ = 0, K_ = 1;
    std::size_t produced_ = 0; // interior rows done
    std::map<std::size_t, HorizontalRows<Op, Input>> horizontal_;
    std::vector<u8> suffix_, prefix_, ring_, frameRow_;
};

template <class Op>
void filterInto(const GreyImage& src, const EStruct& element, GreyImage& out)
{
    const std::size_t w = static_cast<std::size_t>(src.width), h = static_cast<std::size_t>(src.height);
    PictureRows in(src);
    FilterRows<Op, PictureRows> rows(in, element, w, h);
    reshape(out, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (out.data)
        rows.writeAll(out.data);
}

template <class Op>
GreyImage filter(const GreyImage& src, const EStruct& element)
{
    GreyImage out;
    filterInto<Op>(src, element, out);
    return out;
}

bool hasLongRun(const EStruct& element)
{
    for (const MemberRun& run : memberRuns(element))
        if (run.length > kDoublingLimit)
            return true;
    return false;
}

// First filter, second filter over its rows, then the difference, one row at a time. An
// element with long runs has its first filter computed in full instead.
template <class First, class Second, bool dark>
void topHatInto(const GreyImage& src, const EStruct& element, GreyImage& out)
{
    const std::size_t w = static_cast<std::size_t>(src.width), h = static_cast<std::size_t>(src.height);
    auto difference = [&](GreyImage& dst, std::size_t y, const u8* t) {
        const u8* s = src.data + y * w;
        if (dark)
            morpho::rowkernels::subtractClipped(dst.data + y * w, t, s, w);
        else
            morpho::rowkernels::subtractClipped(dst.data + y * w, s, t, w);
    };
    if (element.dim % 2 == 1 && hasLongRun(element)) {
        // The first filter's raster is free once the second is made: the difference goes
        // there, sparing a fresh raster (and its page faults).
        GreyImage first = filter<First>(src, element);
        const GreyImage t = filter<Second>(first, element);
        for (std::size_t y = 0; y < h; ++y)
            difference(first, y, t.data + y * w);
        out = std::move(first);
        return;
    }
    PictureRows in(src);
    FilterRows<First, PictureRows> first(in, element, w, h);
    FilterRows<Second, FilterRows<First, PictureRows>> second(first, element, w, h);
    reshape(out, static_cast<unsigned>(w), static_cast<unsigned>(h));
    for (std::size_t y = 0; y < h; ++y)
        difference(out, y, second.row(y));
}

template <class First, class Second, bool dark>
GreyImage topHat(const GreyImage& src, const EStruct& element)
{
    GreyImage out;
    topHatInto<First, Second, dark>(src, element, out);
    return out;
}

} // namespace

template <>
GreyImage Image<unsigned char>::dilatation(const EStruct& element) const
{
    return filter<MinOp>(*this, element);
}

template <>
GreyImage Image<unsigned char>::erosion(const EStruct& element) const
{
    return filter<MaxOp>(*this, element);
}

// The composite exactly as defined: two filters (frames of 255 included), then the difference
// clipped at 0.
template <>
GreyImage Image<unsigned char>::chapeauHaut(const EStruct& element, unsigned polarity) const
{
    if (polarity == 255)
        return topHat<MaxOp, MinOp, true>(*this, element);
    return topHat<MinOp, MaxOp, false>(*this, element);
}

void morpho::dilatationInto(const GreyImage& src, const EStruct& element, GreyImage& out)
{
    filterInto<MinOp>(src, element, out);
}

void morpho::chapeauHautInto(const GreyImage& src, const EStruct& element, unsigned polarity, GreyImage& out)
{
    if (polarity == 255)
        topHatInto<MaxOp, MinOp, true>(src, element, out);
    else
        topHatInto<MinOp, MaxOp, false>(src, element, out);
}
