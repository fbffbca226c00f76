// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/Downsample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morpho {

// Shrinks, blurs and greys packed pixels that hold red in bits 16 to 23, green in 8 to 15 and blue
// in the low byte; computed colour pixels get a zero top byte. The whole-factor reduction sums
// blocks in integers, while reduce weights the pixels it cuts: footprints gives the shares along
// each axis, reduceRow applies those along x, and the y shares are applied as rows accumulate.
// boxMean runs meanAlong over the rows, then over the columns of that result.
ImgCouleur downsample(const ImgCouleur& picture, int factor)
{
    if (factor <= 1)
        return picture;
    const int w = picture.width / factor, h = picture.height / factor;
    ImgCouleur out(static_cast<unsigned>(w), static_cast<unsigned>(h));
    // A channel sum reaches at most 255 * area, which fits 32 bits up to factor 4104.
    const std::uint32_t area = static_cast<std::uint32_t>(factor * factor);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint32_t* row =
                picture.data + static_cast<std::size_t>(y * factor + dy) * static_cast<std::size_t>(picture.width);
            // Stopping at w * factor keeps x / factor below w: width 10 with factor 4 gives w = 2
            // and reads columns 0 to 7.
            for (int x = 0; x < w * factor; ++x) {
                const std::uint32_t p = row[x];
                std::uint32_t* s = &sums[static_cast<std::size_t>(x / factor) * 3];
                s[0] += p >> 16 & 0xFFu;
                s[1] += p >> 8 & 0xFFu;
                s[2] += p & 0xFFu;
            }
        }
        std::uint32_t* dst = out.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 3];
            dst[x] = (s[0] / area) << 16 | (s[1] / area) << 8 | s[2] / area;
        }
    }
    return out;
}

namespace {

// The source pixels one output pixel covers along an axis, and the share of each inside it.
struct Footprint {
    int first = 0;
    std::vector<double> shares;
};

// Output pixel o covers [o * factor, (o + 1) * factor), clipped to the input. With factor 2.5,
// pixel 0 gets shares 1, 1, 0.5 from index 0, and pixel 1 gets 0.5, 1, 1 from index 2, so input
// pixel 2 is split between them.
std::vector<Footprint> footprints(int outSize, int inSize, double factor)
{
    std::vector<Footprint> out(static_cast<std::size_t>(outSize));
    for (int o = 0; o < outSize; ++o) {
        const double lo = o * factor, hi = std::min(static_cast<double>(inSize), (o + 1) * factor);
        Footprint& f = out[static_cast<std::size_t>(o)];
        f.first = static_cast<int>(lo);
        for (int i = f.first; i < inSize && i < hi; ++i)
            f.shares.push_back(std::min<double>(i + 1, hi) - std::max<double>(i, lo));
    }
    return out;
}

// One source row reduced along x into `row` (three channels per output pixel, not yet divided).
void reduceRow(const std::uint32_t* src, const std::vector<Footprint>& xs, std::vector<double>& row)
{
    for (std::size_t o = 0; o < xs.size(); ++o) {
        double r = 0, g = 0, b = 0;
        const Footprint& f = xs[o];
        for (std::size_t k = 0; k < f.shares.size(); ++k) {
            const std::uint32_t p = src[static_cast<std::size_t>(f.first) + k];
            r += f.shares[k] * (p >> 16 & 0xFFu);
            g += f.shares[k] * (p >> 8 & 0xFFu);
            b += f.shares[k] * (p & 0xFFu);
        }
        row[o * 3] = r;
        row[o * 3 + 1] = g;
        row[o * 3 + 2] = b;
    }
}

double totalOf(const Footprint& f)
{
    double t = 0;
    for (const double s : f.shares)
        t += s;
    return t;
}

std::uint32_t channel(double sum, double area)
{
    // Adding 0.5 before truncation rounds to nearest; the cap keeps the value within 8 bits, as a
    // larger one would spill into the neighbouring channel once shifted.
    return static_cast<std::uint32_t>(std::min(255.0, sum / area + 0.5));
}

} // namespace

ImgCouleur reduce(const ImgCouleur& picture, double factor)
{
    if (factor <= 1)
        return picture;
    const int w = static_cast<int>(picture.width / factor), h = static_cast<int>(picture.height / factor);
    ImgCouleur out(static_cast<unsigned>(w), static_cast<unsigned>(h));
    const std::vector<Footprint> xs = footprints(w, picture.width, factor);
    const std::vector<Footprint> ys = footprints(h, picture.height, factor);
    std::vector<double> row(static_cast<std::size_t>(w) * 3), sums(row.size());
    for (int y = 0; y < h; ++y) {
        const Footprint& fy = ys[static_cast<std::size_t>(y)];
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::size_t k = 0; k < fy.shares.size(); ++k) {
            const std::size_t sy = static_cast<std::size_t>(fy.first) + k;
            // A source row cut by two output rows is reduced once for each: with factor 2.5, row 2
            // enters output rows 0 and 1 with weight 0.5 both times.
            reduceRow(picture.data + sy * static_cast<std::size_t>(picture.width), xs, row);
            for (std::size_t i = 0; i < row.size(); ++i)
                sums[i] += fy.shares[k] * row[i];
        }
        std::uint32_t* dst = out.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (std::size_t x = 0; x < static_cast<std::size_t>(w); ++x) {
            // Dividing by the shares really summed, not by factor * factor, keeps the mean right
            // where a footprint was clipped at the picture's edge.
            const double area = totalOf(xs[x]) * totalOf(fy);
            dst[x] = channel(sums[x * 3], area) << 16 | channel(sums[x * 3 + 1], area) << 8 | channel(sums[x * 3 + 2], area);
        }
    }
    return out;
}

GreyImage greyOf(const ImgCouleur& picture)
{
    GreyImage out(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const std::uint32_t p = picture.data[k];
        // The division truncates: 10, 10, 12 gives 32 / 3 = 10.
        out.data[k] = static_cast<unsigned char>(((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3);
    }
    return out;
}

} // namespace morpho

namespace morpho {

namespace {

// One channel's running mean along a line of n values read with stride `stride`.
void meanAlong(std::uint32_t* line, std::size_t n, std::size_t stride, int radius, std::vector<std::uint32_t>& copy)
{
    // The line is overwritten in place while later windows still need its original values, so they
    // are read from this copy. n must be at least 1, or the clamp below has no valid range.
    copy.resize(n);
    for (std::size_t k = 0; k < n; ++k)
        copy[k] = line[k * stride];
    const long last = static_cast<long>(n) - 1;
    auto at = [&](long k) { return copy[static_cast<std::size_t>(std::clamp(k, 0L, last))]; };
    const std::uint32_t span = static_cast<std::uint32_t>(2 * radius + 1);
    std::uint32_t r = 0, g = 0, b = 0;
    for (long k = -radius; k <= radius; ++k) {
        const std::uint32_t p = at(k);
        r += p >> 16 & 0xFFu;
        g += p >> 8 & 0xFFu;
        b += p & 0xFFu;
    }
    // On entry to step k the sums cover k - radius to k + radius. For 10, 20, 60 and radius 1,
    // they start at 10 + 10 + 20 = 40, giving 13; adding 60 and dropping the repeated 10 makes 90,
    // giving 30.
    for (long k = 0; k <= last; ++k) {
        line[static_cast<std::size_t>(k) * stride] = (r / span) << 16 | (g / span) << 8 | b / span;
        const std::uint32_t in = at(k + radius + 1), out = at(k - radius);
        // The difference may be negative and wrap, but unsigned arithmetic is modulo 2^32, so the
        // updated sum is still exact.
        r += (in >> 16 & 0xFFu) - (out >> 16 & 0xFFu);
        g += (in >> 8 & 0xFFu) - (out >> 8 & 0xFFu);
        b += (in & 0xFFu) - (out & 0xFFu);
    }
}

} // namespace

ImgCouleur boxMean(const ImgCouleur& picture, int radius)
{
    ImgCouleur out(picture);
    if (radius <= 0 || out.pixelCount() == 0)
        return out;
    const std::size_t w = static_cast<std::size_t>(out.width), h = static_cast<std::size_t>(out.height);
    std::vector<std::uint32_t> copy;
    for (std::size_t y = 0; y < h; ++y)
        meanAlong(out.data + y * w, w, 1, radius, copy);
    // The stride w walks down one column. This pass averages row means already rounded down, so
    // the result can be slightly below the exact mean of the square.
    for (std::size_t x = 0; x < w; ++x)
        meanAlong(out.data + x, h, w, radius, copy);
    return out;
}

} // namespace morpho
