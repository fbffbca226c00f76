// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry operators: turning a picture upside down and clearing a frame along its edges.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "image/Image.h"

template <>
GreyImage* Image<unsigned char>::mirror() const
{
    auto* out = new Image(static_cast<unsigned>(width), static_cast<unsigned>(height));
    const std::size_t w = static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y)
        std::memcpy(out->data + static_cast<std::size_t>(y) * w,
                    data + static_cast<std::size_t>(height - 1 - y) * w, w);
    return out;
}

template <>
void Image<unsigned char>::traceBordure(int frame)
{
    const int t = frame / 2;
    if (t <= 0 || pixelCount() == 0)
        return;
    const std::size_t w = static_cast<std::size_t>(width);
    // A frame wider than half the raster clears all of it; nothing is written outside.
    const int rows = std::min(t, height);
    const int cols = std::min(t, width);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = data + static_cast<std::size_t>(y) * w;
        if (y < rows || y >= height - rows) {
            std::memset(row, 0, w);
        } else {
            std::memset(row, 0, static_cast<std::size_t>(cols));
            std::memset(row + (w - static_cast<std::size_t>(cols)), 0, static_cast<std::size_t>(cols));
        }
    }
}
