// SPDX-License-Identifier: GPL-3.0-or-later
// The 4-connected regions of 255 pixels of a mask, as runs grouped per region with each
// region's bounding box: what lets a step work region by region in small buffers.
#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"

namespace morpho {

struct MaskRun {
    std::uint32_t y;
    std::uint32_t begin; // first column
    std::uint32_t end;   // one past the last column
};

struct MaskComponent {
    std::uint32_t firstRun = 0; // into MaskComponents::runs
    std::uint32_t runCount = 0;
    std::uint32_t left = 0, top = 0, right = 0, bottom = 0; // bounding box, one past right and bottom
    std::uint64_t area = 0;
};

struct MaskComponents {
    std::vector<MaskRun> runs;             // grouped by component, in row order within one
    std::vector<MaskComponent> components; // in the order of their first pixel
};

// Components whose bounding box is narrower or shorter than minSide pixels are left out, with
// their runs.
MaskComponents findMaskComponents(const GreyImage& mask, std::uint32_t minSide = 1);

} // namespace morpho
