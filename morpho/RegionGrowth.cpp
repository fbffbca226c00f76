// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/RegionGrowth.h"

#include <cstddef>

#include "morpho/Watershed.h"

namespace morpho {

namespace {

// The one region among the 4-neighbours of p; 0 when none or several.
std::int32_t soleNeighbour(const std::vector<std::int32_t>& labels, std::size_t p, std::size_t w)
{
    std::int32_t found = 0;
    for (const std::int32_t l : {labels[p - w], labels[p - 1], labels[p + 1], labels[p + w]})
        if (l > 0) {
            // The same label met twice is still one region; only a different one makes the pixel
            // contested.
            if (found != 0 && found != l)
                return 0;
            found = l;
        }
    return found;
}

} // namespace

void growRegions(std::vector<std::int32_t>& labels, int width, int height, int times)
{
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    // Without an interior pixel there is nothing to grow, and the size test keeps p + w inside the
    // buffer.
    if (w < 3 || h < 3 || labels.size() < w * h)
        return;
    std::vector<std::int32_t> next;
    for (int t = 0; t < times; ++t) {
        // Reads come from labels and writes go to next, so a label moves one pixel per step: 5 0 0
        // 0 becomes 5 5 0 0, not 5 5 5 5.
        next = labels;
        bool grew = false;
        for (std::size_t y = 1; y + 1 < h; ++y)
            for (std::size_t x = 1; x + 1 < w; ++x) {
                const std::size_t p = y * w + x;
                if (labels[p] > 0 || labels[p] == kWatershedLine)
                    continue;
                const std::int32_t l = soleNeighbour(labels, p, w);
                if (l > 0) {
                    next[p] = l;
                    grew = true;
                }
            }
        labels.swap(next);
        // A step that changed nothing would repeat unchanged, so the remaining ones are skipped.
        if (!grew)
            return;
    }
}

} // namespace morpho
