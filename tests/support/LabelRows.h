// SPDX-License-Identifier: GPL-3.0-or-later
// Small label pictures written as rows of text: '.' is the ground, a digit its grain id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"

namespace fixture {

inline LabelImage labelsFromRows(const std::vector<std::string>& rows)
{
    const auto h = static_cast<unsigned>(rows.size()), w = static_cast<unsigned>(rows[0].size());
    LabelImage labels(w, h, 0u);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x)
            labels.data[y * w + x] = rows[y][x] == '.' ? 0u : static_cast<std::uint32_t>(rows[y][x] - '0');
    return labels;
}

} // namespace fixture
