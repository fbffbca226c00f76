// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/FrameFree.h"

#include <algorithm>
#include <cstddef>

#include "morpho/EStruct.h"

namespace morpho {

namespace {

EStruct square(int side)
{
    EStruct e(static_cast<unsigned>(side), 1.0);
    e.set(1);
    return e;
}

// The picture inside a border of `margin` pixels of `value`.
GreyImage framed(const GreyImage& grey, int margin, unsigned char value)
{
    GreyImage out(static_cast<unsigned>(grey.width + 2 * margin), static_cast<unsigned>(grey.height + 2 * margin), value);
    for (int y = 0; y < grey.height; ++y) {
        const unsigned char* src = grey.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(grey.width);
        std::copy(src, src + grey.width, out.data + static_cast<std::size_t>(y + margin) * static_cast<std::size_t>(out.width) + margin);
    }
    return out;
}

// The picture's part of a framed raster.
GreyImage inner(const GreyImage& big, int margin)
{
    GreyImage out(static_cast<unsigned>(big.width - 2 * margin), static_cast<unsigned>(big.height - 2 * margin));
    for (int y = 0; y < out.height; ++y) {
        const unsigned char* src = big.data + static_cast<std::size_t>(y + margin) * static_cast<std::size_t>(big.width) + margin;
        std::copy(src, src + out.width, out.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width));
    }
    return out;
}

// Maximum (or minimum) over the square, of the picture's pixels only: the outside is framed
// with the value that never wins, a frame wider than the filter's own.
GreyImage maximum(const GreyImage& grey, int side)
{
    return inner(framed(grey, side, 0).erosion(square(side)), side);
}

GreyImage minimum(const GreyImage& grey, int side)
{
    return inner(framed(grey, side, 255).dilatation(square(side)), side);
}

} // namespace

GreyImage withRepeatedEdge(const GreyImage& grey, int margin)
{
    const int w = grey.width + 2 * margin, h = grey.height + 2 * margin;
    GreyImage out(static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (grey.pixelCount() == 0)
        return out;
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - margin, 0, grey.height - 1);
        const unsigned char* src = grey.data + static_cast<std::size_t>(sy) * static_cast<std::size_t>(grey.width);
        unsigned char* dst = out.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        std::fill(dst, dst + margin, src[0]);
        std::copy(src, src + grey.width, dst + margin);
        std::fill(dst + margin + grey.width, dst + w, src[grey.width - 1]);
    }
    return out;
}

GreyImage maximumFilter(const GreyImage& grey, int side) { return maximum(grey, side); }

GreyImage blackTopHat(const GreyImage& grey, int side)
{
    GreyImage hat = minimum(maximum(grey, side), side);
    for (std::size_t k = 0; k < hat.pixelCount(); ++k)
        hat.data[k] = static_cast<unsigned char>(hat.data[k] - grey.data[k]); // a closing is never below
    return hat;
}

GreyImage opening(const GreyImage& grey, int side) { return maximum(minimum(grey, side), side); }

} // namespace morpho
