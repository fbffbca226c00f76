// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of region colours for the whole process. Both workers label at the same
// time, so the generator is shared under a lock; it is seeded from the clock on first use
// unless a seed was fixed before (tests, the command-line tool's --seed).
#pragma once

#include <cstddef>
#include <cstdint>

namespace morpho {

// Fixes the generator's state: the colours drawn after this call depend only on `seed`.
void seedColourGenerator(unsigned seed);

// Draws `count` region colours, three draws per colour (red, green, blue in that order), each
// channel (draw mod 255) + 1; a draw that gives the ground's grey 0xC8C8C8 gives 0xC8C8C9
// instead. All of one call's draws are taken under one lock, so they come
// out contiguous in the generator's sequence even when other threads draw too.
void drawRegionColours(std::uint32_t* colours, std::size_t count);

// The same draws, but where sizes[k] is 1 the colour is `lone` instead: a one-pixel region
// still takes its three draws (the other colours do not depend on it), and with hundreds of
// thousands of lone pixels per picture, not working their colours out is worth it.
void drawRegionColours(std::uint32_t* colours, std::size_t count, const int* sizes, std::uint32_t lone);

} // namespace morpho
