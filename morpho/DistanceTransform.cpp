// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/DistanceTransform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "morpho/RowKernels.h"

namespace morpho {

namespace {

// The vertical pass in 32 bits (exact squared distances) or 16 bits (levels, half the memory).
// kFar: no zero in the column; +1 on it cannot wrap.
template <typename Column>
constexpr Column kFar = std::numeric_limits<Column>::max() / 2;

// out = distance to the nearest zero in the same column, kFar when the column has none.
template <typename Column>
void columnDistances(const unsigned char* mask, int width, int height, Column* out)
{
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < w; ++x)
        out[x] = mask[x] ? kFar<Column> : 0;
    for (std::size_t y = 1; y < static_cast<std::size_t>(height); ++y) {
        const unsigned char* m = mask + y * w;
        const Column* above = out + (y - 1) * w;
        Column* row = out + y * w;
        for (std::size_t x = 0; x < w; ++x) // branch-free, so that it vectorises
            row[x] = static_cast<Column>(std::min<Column>(static_cast<Column>(above[x] + 1), kFar<Column>) &
                                         (Column{0} - static_cast<Column>(m[x] != 0)));
    }
    for (std::size_t y = static_cast<std::size_t>(height) - 1; y-- > 0;) {
        const Column* below = out + (y + 1) * w;
        Column* row = out + y * w;
        for (std::size_t x = 0; x < w; ++x)
            row[x] = std::min<Column>(row[x], static_cast<Column>(below[x] + 1));
    }
}

// Lower envelope of the parabolas (x - site)^2 + f(site) over the sites of one row, added from
// left to right. Where a parabola starts to lie lowest is kept as a fraction while sites come
// in, so that building the envelope needs no division and no rounding; only the parabolas
// left at the end get a whole first column, one division each.
class Envelope {
public:
    explicit Envelope(DistanceScratch& buffers, std::size_t capacity)
    {
        if (buffers.parabolas.size() < capacity)
            buffers.parabolas.resize(capacity);
        parabola_ = buffers.parabolas.data();
    }

    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }

    void add(std::int64_t site, std::int64_t f)
    {
        const std::int64_t c = f + site * site;
        std::size_t count = count_;
        while (count > 1) {
            const DistanceScratch::Parabola& top = parabola_[count - 1];
            // The new parabola is the lower one from (num / den) on, den > 0.
            const std::int64_t num = c - top.c, den = 2 * (site - top.site);
            if (num * top.fromDen > top.fromNum * den) {
                parabola_[count] = {site, c, num, den};
                count_ = count + 1;
                return;
            }
            --count;
        }
        // The first one rules from minus infinity and is never dropped.
        parabola_[count] = count == 0 ? DistanceScratch::Parabola{site, c, 0, 1}
                                      : DistanceScratch::Parabola{site, c, c - parabola_[0].c, 2 * (site - parabola_[0].site)};
        count_ = count + 1;
    }

    // Calls write(k, squared distance) for x = first + k, x from first to last - 1.
    template <typename Write>
    void evaluate(std::int64_t first, std::int64_t last, Write&& write) const
    {
        std::int64_t x = first;
        for (std::size_t k = 0; k < count_ && x < last; ++k) {
            // Columns up to the next parabola's first one, which is ceil(num / den).
            std::int64_t until = last;
            if (k + 1 < count_) {
                const std::int64_t num = parabola_[k + 1].fromNum, den = parabola_[k + 1].fromDen;
                until = std::min(last, num >= 0 ? (num + den - 1) / den : -(-num / den));
            }
            const std::int64_t site = parabola_[k].site, c = parabola_[k].c;
            for (; x < until; ++x)
                write(static_cast<std::size_t>(x - first), x * (x - 2 * site) + c);
        }
    }

private:
    DistanceScratch::Parabola* parabola_;
    std::size_t count_ = 0;
};

// The first x from `x` on where mask[x] is zero (want == false) or not (want == true), eight
// bytes at a time through long stretches.
std::size_t skip(const unsigned char* mask, std::size_t x, std::size_t width, bool want)
{
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        while (x + 8 <= width) {
            std::uint64_t word;
            std::memcpy(&word, mask + x, sizeof word);
            // Non-zero bytes, or the high bit of each zero byte (exact for the lowest one).
            const std::uint64_t hits = want ? word : (word - ones) & ~word & highs;
            if (hits != 0)
                return x + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            x += 8;
        }
    }
    while (x < width && (mask[x] != 0) != want)
        ++x;
    return x;
}

// Turns one row of vertical distances into out(squared distance), stretch by stretch of
// non-zero pixels; zero pixels keep their 0. Only the columns of the stretch and the zero (or
// picture edge) at each end can be nearest: any site past a zero is farther than that zero.
template <typename Column, typename Out>
void rowDistances(const unsigned char* mask, std::size_t width, Column* row, Envelope& envelope, Out&& out)
{
    std::size_t x = 0;
    while (true) {
        x = skip(mask, x, width, true);
        if (x == width)
            return;
        const std::size_t begin = x;
        x = skip(mask, x, width, false);
        const std::size_t end = x; // one past the stretch
        envelope.clear();
        if (begin > 0)
            envelope.add(static_cast<std::int64_t>(begin) - 1, 0);
        for (std::size_t s = begin; s < end; ++s)
            if (row[s] != kFar<Column>)
                envelope.add(static_cast<std::int64_t>(s), static_cast<std::int64_t>(row[s]) * row[s]);
        if (end < width)
            envelope.add(static_cast<std::int64_t>(end), 0);
        Column* stretch = row + begin;
        if (envelope.empty()) {
            for (std::size_t k = 0; k < end - begin; ++k)
                stretch[k] = out(std::int64_t{-1});
            continue;
        }
        // The envelope holds its own copy of the heights, so the row can be overwritten.
        envelope.evaluate(static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end),
                          [&](std::size_t k, std::int64_t d2) { stretch[k] = out(d2); });
    }
}

// Both passes; out(d2) gives the stored value of a squared distance, or of none (d2 < 0).
template <typename Column, typename Out>
void distances(const unsigned char* mask, int width, int height, Column* result, DistanceScratch& scratch, Out&& out)
{
    if (width <= 0 || height <= 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    columnDistances(mask, width, height, result);
    Envelope envelope(scratch, w + 2);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y)
        rowDistances(mask + y * w, w, result + y * w, envelope, out);
}

// The levels of the squared distances below 64^2, which cover most grains, without a root.
constexpr std::size_t kTabled = 64 * 64;
const std::array<std::uint16_t, kTabled>& levelTable()
{
    static const std::array<std::uint16_t, kTabled> table = [] {
        std::array<std::uint16_t, kTabled> t{};
        for (std::size_t d2 = 0; d2 < kTabled; ++d2)
            t[d2] = static_cast<std::uint16_t>(distanceLevel(static_cast<std::uint32_t>(d2)));
        return t;
    }();
    return table;
}

// Rows whose vertical distances are all short take the nearest site by brute force, a few
// shifted minima over the whole row that vectorise, instead of the branchy envelope: a site
// at least a pixel's own vertical distance away is no nearer than the pixel's own column, so
// offsets below the row's largest vertical distance find the nearest. Squares fit 16 bits.
constexpr std::uint16_t kNearReach = 63;

static_assert(kLevelsPerPixel == 16, "levelsOfSquares works in sixteenths of a pixel");

// Offsets past the row read squares too large to be nearest. Rows are worked in whole blocks
// of 16, so that no lane is left to a scalar tail; the extra columns are dropped. All rows of a
// map have the same width, so the padding around them is laid once per map.
class NearRows {
public:
    NearRows(std::size_t w, DistanceScratch& scratch)
        : w_(w), blocks_((w + 15) / 16 * 16), squares_(scratch.squares), nearest_(scratch.nearest)
    {
        if (squares_.size() < blocks_ + 2 * kNearReach) {
            squares_.resize(blocks_ + 2 * kNearReach);
            nearest_.resize(blocks_);
        }
        std::fill_n(squares_.data(), kNearReach, kBeyond);
        std::fill(squares_.begin() + static_cast<std::ptrdiff_t>(kNearReach + w_), squares_.end(), kBeyond);
    }

    // False (row untouched) for rows that need more than the short reach.
    bool levels(std::uint16_t* row) const
    {
        std::uint16_t reach = 0;
        for (std::size_t x = 0; x < w_; ++x)
            reach = std::max(reach, row[x]);
        if (reach > kNearReach)
            return false;
        std::int16_t* sq = squares_.data() + kNearReach;
        for (std::size_t x = 0; x < w_; ++x)
            sq[x] = static_cast<std::int16_t>(row[x] * row[x]);
        rowkernels::nearestSquares(nearest_.data(), sq, reach > 0 ? reach - 1u : 0u, blocks_);
        rowkernels::levelsOfSquares(row, nearest_.data(), w_);
        return true;
    }

private:
    static constexpr std::int16_t kBeyond = 0x7FFF - kNearReach * kNearReach;

    std::size_t w_, blocks_;
    std::vector<std::int16_t>& squares_;
    std::vector<std::int16_t>& nearest_;
};

} // namespace

std::uint32_t distanceLevel(std::uint32_t squared)
{
    if (squared == kNoBackground)
        return 1;
    // Single precision is exact enough: levels differ by 1/16 pixel, far above its error.
    return static_cast<std::uint32_t>(kLevelsPerPixel * std::sqrt(static_cast<float>(squared)) + 0.5f);
}

void squaredDistanceTransform(const unsigned char* mask, int width, int height, std::uint32_t* out)
{
    DistanceScratch scratch;
    distances(mask, width, height, out, scratch, [](std::int64_t d2) {
        return d2 < 0 ? kNoBackground : static_cast<std::uint32_t>(std::min<std::int64_t>(d2, kNoBackground - 1));
    });
}

void distanceLevelMap(const unsigned char* mask, int width, int height, std::uint16_t* out, DistanceScratch& scratch)
{
    if (width <= 0 || height <= 0)
        return;
    const std::array<std::uint16_t, kTabled>& table = levelTable();
    // No site at all (no zero anywhere, or none within the 32767 pixels a 16-bit vertical pass
    // sees) reads as the farthest level.
    auto level = [&table](std::int64_t d2) {
        if (d2 < 0)
            return std::uint16_t{0xFFFF};
        if (static_cast<std::uint64_t>(d2) < kTabled)
            return table[static_cast<std::size_t>(d2)];
        const auto squared = static_cast<std::uint32_t>(std::min<std::int64_t>(d2, kNoBackground - 1));
        return static_cast<std::uint16_t>(std::min<std::uint32_t>(distanceLevel(squared), 0xFFFF));
    };
    const std::size_t w = static_cast<std::size_t>(width);
    columnDistances(mask, width, height, out);
    Envelope envelope(scratch, w + 2);
    const NearRows near(w, scratch);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        std::uint16_t* row = out + y * w;
        if (!near.levels(row))
            rowDistances(mask + y * w, w, row, envelope, level);
    }
}

void distanceLevelMap(const unsigned char* mask, int width, int height, std::uint16_t* out)
{
    DistanceScratch scratch;
    distanceLevelMap(mask, width, height, out, scratch);
}

SquaredDistances squaredDistanceTransform(const GreyImage& mask)
{
    SquaredDistances out(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    squaredDistanceTransform(mask.data, mask.width, mask.height, out.data);
    return out;
}

Image<float> distanceTransform(const GreyImage& mask)
{
    const SquaredDistances squared = squaredDistanceTransform(mask);
    Image<float> out(static_cast<unsigned>(mask.width), static_cast<unsigned>(mask.height));
    for (std::size_t k = 0; k < squared.pixelCount(); ++k)
        out.data[k] = squared.data[k] == kNoBackground ? std::numeric_limits<float>::infinity()
                                                        : static_cast<float>(std::sqrt(static_cast<double>(squared.data[k])));
    return out;
}

} // namespace morpho
