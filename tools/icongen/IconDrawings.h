// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ten action icons as pixel maps, one character per pixel. Shared by the generator that
// writes the embedded PNG files and by the tests that check those files against the drawings.
#include <array>
#include <cstdint>
#include <vector>

namespace icongen {

inline constexpr int kIconSize = 22;

struct IconDrawing {
    const char* name;
    const char* rows[kIconSize];
};

// The ten drawings in table order.
const std::array<IconDrawing, 10>& drawings();

// 0xAARRGGBB of one map character; throws std::invalid_argument for an unknown character.
std::uint32_t paletteColour(char c);

// The picture as 0xAARRGGBB values, top row first. Throws std::invalid_argument when a row is
// missing, not kIconSize wide, or uses an unknown character.
std::vector<std::uint32_t> pixels(const IconDrawing& drawing);

} // namespace icongen
