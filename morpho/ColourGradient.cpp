// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/ColourGradient.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace morpho {

namespace {

// Measures how sharply colour changes at each inner pixel from its four direct neighbours.
// colourGradient sums the horizontal and vertical channelStep for each channel and keeps the
// largest sum, halved.
int channelStep(std::uint32_t a, std::uint32_t b, int shift)
{
    return std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu));
}

} // namespace

GreyImage colourGradient(const ImgCouleur& picture)
{
    const int w = picture.width, h = picture.height;
    GreyImage out(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
    const std::size_t sw = static_cast<std::size_t>(w);
    // Stops one pixel short on each side so that all four neighbours exist; a picture under three
    // pixels wide or high stays all 0.
    for (int y = 1; y + 1 < h; ++y) {
        const std::uint32_t* row = picture.data + static_cast<std::size_t>(y) * sw;
        const std::uint32_t* above = row - sw;
        const std::uint32_t* below = row + sw;
        unsigned char* dst = out.data + static_cast<std::size_t>(y) * sw;
        for (int x = 1; x + 1 < w; ++x) {
            int best = 0;
            for (int shift : {0, 8, 16})
                best = std::max(best, channelStep(row[x - 1], row[x + 1], shift) +
                                          channelStep(above[x], below[x], shift));
            // Two steps of at most 255 sum to 510, so the half fits a byte: steps 40 and 20 give
            // 30.
            dst[x] = static_cast<unsigned char>(best / 2);
        }
    }
    return out;
}

} // namespace morpho
