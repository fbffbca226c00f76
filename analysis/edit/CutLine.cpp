// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/CutLine.h"

#include <cstdlib>

namespace analysis::edit {

// Walks from `a` to `b` one pixel at a time, diagonal steps included, and returns in that order
// the pixels that lie inside the picture. Equal ends give one pixel at most, and a line wholly
// outside gives none.
std::vector<PixelPoint> cutPixels(PixelPoint a, PixelPoint b, int width, int height)
{
    // Bresenham, in 64 bits: the ends may lie anywhere an edit file puts them.
    long long x = a.x, y = a.y;
    const long long dx = std::llabs(static_cast<long long>(b.x) - a.x), sx = a.x < b.x ? 1 : -1;
    const long long dy = -std::llabs(static_cast<long long>(b.y) - a.y), sy = a.y < b.y ? 1 : -1;
    long long err = dx + dy;
    std::vector<PixelPoint> pixels;
    for (;;) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels.push_back({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
        if (x == b.x && y == b.y)
            break;
        // From (0,0) to (3,1), err starts at 2 and the walk visits (0,0), (1,0), (2,1), (3,1).
        const long long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return pixels;
}

} // namespace analysis::edit
