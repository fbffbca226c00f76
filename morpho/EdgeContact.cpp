// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/EdgeContact.h"

namespace morpho {

namespace {

// Whether a run of row y has a pixel with a 4-neighbour outside the area. A run is maximal, but
// the pixels beside its ends may still lie inside the area (as ground), so both are looked at.
bool runOnEdge(const AnalysedArea& area, long y, long begin, long end)
{
    if (!area.contains(begin - 1, y) || !area.contains(end, y))
        return true;
    for (long x = begin; x < end; ++x)
        if (!area.contains(x, y - 1) || !area.contains(x, y + 1))
            return true;
    return false;
}

// The same without a region of interest: the area is a rectangle.
bool runOnFrameEdge(const AnalysedArea& area, long y, long begin, long end)
{
    const long lo = area.frame;
    const long right = static_cast<long>(area.width) - lo;
    const long bottom = static_cast<long>(area.height) - lo;
    return y <= lo || y >= bottom - 1 || begin <= lo || end >= right;
}

} // namespace

bool AnalysedArea::contains(long x, long y) const
{
    const long lo = frame;
    if (x < lo || y < lo || x >= static_cast<long>(width) - lo || y >= static_cast<long>(height) - lo)
        return false;
    return !inside || inside->data[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] != 0;
}

std::vector<bool> keptRegionsOnEdge(const LabelScratch& s, const AnalysedArea& area)
{
    std::size_t keptCount = 0;
    for (const std::int32_t k : s.kept)
        keptCount += k >= 0;
    std::vector<bool> onEdge(keptCount, false);
    for (std::size_t y = 0; y + 1 < s.rowStart.size(); ++y) {
        for (std::size_t c = s.rowStart[y]; c < s.rowStart[y + 1]; ++c) {
            const std::int32_t k = s.kept[static_cast<std::size_t>(s.links[c])];
            if (k < 0 || onEdge[static_cast<std::size_t>(k)])
                continue;
            const long row = static_cast<long>(y);
            const bool edge = area.inside ? runOnEdge(area, row, s.runs[c].begin, s.runs[c].end)
                                          : runOnFrameEdge(area, row, s.runs[c].begin, s.runs[c].end);
            if (edge)
                onEdge[static_cast<std::size_t>(k)] = true;
        }
    }
    return onEdge;
}

} // namespace morpho
