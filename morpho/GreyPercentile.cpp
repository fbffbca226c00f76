// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/GreyPercentile.h"

#include <array>
#include <cstddef>

namespace morpho {

// Accumulates a 256-level histogram upwards until the running count reaches the wanted share of
// the pixels.
unsigned percentileLevel(const GreyImage& grey, double share)
{
    std::array<std::size_t, 256> counts{};
    for (std::size_t k = 0; k < grey.pixelCount(); ++k)
        ++counts[grey.data[k]];
    std::size_t seen = 0;
    for (unsigned v = 0; v < 256; ++v) {
        seen += counts[v];
        // With no pixels, 0 >= 0 holds at once and level 0 is returned.
        if (static_cast<double>(seen) >= share * static_cast<double>(grey.pixelCount()))
            return v;
    }
    return 255;
}

} // namespace morpho
