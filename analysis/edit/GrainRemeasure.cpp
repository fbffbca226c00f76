// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/GrainRemeasure.h"

#include <algorithm>

#include "morpho/RegionMoments.h"

namespace analysis::edit {

namespace {

// Sides of pixel (x, y) on anything that is not the grain, the picture's edge included.
int openSides(const LabelImage& labels, std::uint32_t id, int x, int y)
{
    // The row pointer is for the whole picture, not the box, so neighbours just outside the box
    // are compared too. A lone pixel has 4 open sides; two pixels side by side have 3 each, a
    // perimeter of 6.
    const std::uint32_t* row = labels.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(labels.width);
    const int w = labels.width, h = labels.height;
    int sides = 0;
    // The border test comes first in each of these sums, so the neighbour is read only when it
    // lies in the picture.
    sides += x == 0 || row[x - 1] != id;
    sides += x + 1 == w || row[x + 1] != id;
    sides += y == 0 || row[x - w] != id;
    sides += y + 1 == h || row[x + w] != id;
    return sides;
}

// A pixel is on the edge as soon as one of its four side neighbours falls outside the area;
// diagonal neighbours do not count.
bool onAreaEdge(const morpho::AnalysedArea& area, int x, int y)
{
    return !area.contains(x - 1, y) || !area.contains(x + 1, y) || !area.contains(x, y - 1) ||
           !area.contains(x, y + 1);
}

} // namespace

// The box is used as it is, without cutting it to the picture, so the caller must pass one that
// lies inside. Pixels of the grain outside the box would be missed without notice.
measure::Grain measureLabel(const LabelImage& labels, std::uint32_t id, const PixelBox& box,
                            const morpho::AnalysedArea& area)
{
    RegionMoments m;
    std::int64_t perimeter = 0;
    bool edge = false;
    for (int y = box.y0; y < box.y1; ++y) {
        const std::uint32_t* row = labels.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(labels.width);
        for (int x = box.x0; x < box.x1;) {
            if (row[x] != id) {
                ++x;
                continue;
            }
            const int begin = x;
            // One pass over the run counts its open sides and looks for the area's edge; the run
            // itself is then added as the half-open span [begin, x).
            for (; x < box.x1 && row[x] == id; ++x) {
                perimeter += openSides(labels, id, x, y);
                edge = edge || onAreaEdge(area, x, y);
            }
            m.addRun(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(x));
        }
    }
    // The moments get the perimeter counted here before measureGrain reads them. The edge flag is
    // set afterwards, on the finished grain.
    m.perimeter = perimeter;
    measure::Grain g = measure::measureGrain(m, static_cast<int>(id));
    g.touchesEdge = edge;
    return g;
}

PixelPoint pixelOfGrain(const LabelImage& labels, const measure::Grain& grain)
{
    const PixelBox box = boxOf(grain);
    const auto id = static_cast<std::uint32_t>(grain.id);
    for (int y = box.y0; y < std::min(box.y1, labels.height); ++y)
        for (int x = box.x0; x < std::min(box.x1, labels.width); ++x)
            if (labels.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(labels.width) + static_cast<std::size_t>(x)] == id)
                return {x, y};
    return {-1, -1};
}

} // namespace analysis::edit
