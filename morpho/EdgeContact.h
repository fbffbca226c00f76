// SPDX-License-Identifier: GPL-3.0-or-later
// Which regions are cut by the edge of the analysed area: the picture less a frame the detector
// left empty, and, when one is given, a region of interest. A region touches the edge when one
// of its pixels has a 4-neighbour outside that area.
#pragma once

#include <vector>

#include "image/Image.h"
#include "morpho/Labelling.h"

namespace morpho {

struct AnalysedArea {
    unsigned width = 0;
    unsigned height = 0;
    unsigned frame = 0;                 // columns and rows along each side that are left out
    const GreyImage* inside = nullptr;  // the region of interest (non-zero inside), or none

    bool contains(long x, long y) const;
};

// After labelRegions with `scratch`: one flag per kept region (those of more than one pixel), in
// their order.
std::vector<bool> keptRegionsOnEdge(const LabelScratch& scratch, const AnalysedArea& area);

} // namespace morpho
