// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/Downsample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace morpho {

ImgCouleur downsample(const ImgCouleur& picture, int factor)
{
    if (factor <= 1)
        return picture;
    const int w = picture.width / factor, h = picture.height / factor;
    ImgCouleur out(static_cast<unsigned>(w), static_cast<unsigned>(h));
    const std::uint32_t area = static_cast<std::uint32_t>(factor * factor);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint32_t* row =
                picture.data + static_cast<std::size_t>(y * factor + dy) * static_cast<std::size_t>(picture.width);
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

GreyImage greyOf(const ImgCouleur& picture)
{
    GreyImage out(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const std::uint32_t p = picture.data[k];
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
    for (long k = 0; k <= last; ++k) {
        line[static_cast<std::size_t>(k) * stride] = (r / span) << 16 | (g / span) << 8 | b / span;
        const std::uint32_t in = at(k + radius + 1), out = at(k - radius);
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
    for (std::size_t x = 0; x < w; ++x)
        meanAlong(out.data + x, h, w, radius, copy);
    return out;
}

} // namespace morpho
