// SPDX-License-Identifier: GPL-3.0-or-later
// A rectangle of pixels, [x0, x1) x [y0, y1), as the edits work within the box of what they touch.
#pragma once

#include <algorithm>

#include "analysis/measure/Grains.h"

namespace analysis::edit {

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;

    PixelBox united(const PixelBox& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
    // Grown by `margin` on every side, then cut to a picture of width x height.
    PixelBox grown(int margin, int width, int height) const
    {
        return {std::max(x0 - margin, 0), std::max(y0 - margin, 0), std::min(x1 + margin, width),
                std::min(y1 + margin, height)};
    }
};

inline PixelBox boxOf(const measure::Grain& g)
{
    const int x = static_cast<int>(g.bboxX), y = static_cast<int>(g.bboxY);
    return {x, y, x + static_cast<int>(g.bboxW), y + static_cast<int>(g.bboxH)};
}

} // namespace analysis::edit
