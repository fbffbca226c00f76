// SPDX-License-Identifier: GPL-3.0-or-later
// The level stretch of anamorphose and the most frequent stretched level (getSeuilMin of the
// stretched picture), both from one count of the picture's levels: the chain needs the two
// and would otherwise count the levels twice.
#pragma once

#include <array>

#include "image/Image.h"

namespace morpho {

using LevelTable = std::array<unsigned char, 256>;

struct LevelStretch {
    LevelTable table{};             // level -> stretched level
    unsigned char mostFrequent = 0; // of the stretched picture; the lowest level wins a tie
};

LevelStretch levelStretch(const GreyImage& image);

// A new picture of table[level] for every pixel.
GreyImage mapLevels(const GreyImage& image, const LevelTable& table);
// The same into `out`, whose buffer is reused when it has the picture's pixel count.
void mapLevelsInto(const GreyImage& image, const LevelTable& table, GreyImage& out);

} // namespace morpho
