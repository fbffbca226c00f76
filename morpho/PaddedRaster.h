// SPDX-License-Identifier: GPL-3.0-or-later
// A copy of a raster inside a one-pixel ring of zeros, and back: the watershed steps find
// neighbours by index without bounds checks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace morpho {

template <typename T>
std::vector<T> padded(const Image<T>& image)
{
    const std::size_t w = static_cast<std::size_t>(image.width), h = static_cast<std::size_t>(image.height);
    std::vector<T> out((w + 2) * (h + 2), T{});
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            out[(y + 1) * (w + 2) + x + 1] = image.data[y * w + x];
    return out;
}

template <typename T>
Image<T> unpadded(const std::vector<T>& values, int width, int height)
{
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    Image<T> out(static_cast<unsigned>(width), static_cast<unsigned>(height));
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x)
            out.data[y * w + x] = values[(y + 1) * (w + 2) + x + 1];
    return out;
}

// Distance levels in the 16 bits the watershed steps work on, saturated.
inline std::vector<std::uint16_t> padded16(const Image<std::uint32_t>& levels)
{
    const std::vector<std::uint32_t> ring = padded(levels);
    std::vector<std::uint16_t> out(ring.size());
    std::transform(ring.begin(), ring.end(), out.begin(),
                   [](std::uint32_t l) { return static_cast<std::uint16_t>(std::min<std::uint32_t>(l, 0xFFFF)); });
    return out;
}

} // namespace morpho
