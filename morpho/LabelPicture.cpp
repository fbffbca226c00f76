// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/LabelPicture.h"

#include <algorithm>

namespace morpho {

// Paints each run with its region's kept index plus one, going from run to region through links
// and from region to index through kept.
LabelImage keptRegionLabels(const LabelScratch& s, unsigned width, unsigned height)
{
    LabelImage labels(width, height, 0u);
    if (s.rowStart.size() != static_cast<std::size_t>(height) + 1)
        return labels; // nothing labelled (an empty picture)
    for (std::size_t y = 0; y < height; ++y) {
        std::uint32_t* row = labels.data + y * width;
        for (std::size_t c = s.rowStart[y]; c < s.rowStart[y + 1]; ++c) {
            const std::int32_t k = s.kept[static_cast<std::size_t>(s.links[c])];
            // Regions marked -1 keep the initial 0; kept index 0 is written as 1, distinct from
            // the ground.
            if (k >= 0)
                std::fill(row + s.runs[c].begin, row + s.runs[c].end, static_cast<std::uint32_t>(k) + 1u);
        }
    }
    return labels;
}

} // namespace morpho
