// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/ColourMode.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "morpho/HueFeatures.h"

namespace morpho {

namespace {

// Finds a picture's prevailing colour and maps how far its pixels lie from a given colour.
// dominantColour goes over the pixels twice, first to find the fullest histogram cell, then to
// average the pixels in it; colourDistance works from the Hue values and needs no histogram.
constexpr int kCellShift = 5; // 256 / 32: eight cells a channel

int channel(std::uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFFu); }

// Three bits a channel, red highest: 200 in all three gives 6, 6, 6, hence cell 6 * 64 + 6 * 8 + 6
// = 438, below the 512 counts.
std::size_t cellOf(std::uint32_t p)
{
    return static_cast<std::size_t>((channel(p, 16) >> kCellShift) << 6 | (channel(p, 8) >> kCellShift) << 3 |
                                    channel(p, 0) >> kCellShift);
}

} // namespace

std::uint32_t dominantColour(const ImgCouleur& picture, const GreyImage& where)
{
    std::array<std::size_t, 512> counts{};
    for (std::size_t k = 0; k < picture.pixelCount(); ++k)
        if (where.data[k])
            ++counts[cellOf(picture.data[k])];
    // On a tie the first maximum wins, the cell with the lowest index.
    const std::size_t mode = static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    if (counts[mode] == 0)
        return 0;
    std::array<std::uint64_t, 3> sums{};
    for (std::size_t k = 0; k < picture.pixelCount(); ++k)
        if (where.data[k] && cellOf(picture.data[k]) == mode) {
            sums[0] += static_cast<std::uint64_t>(channel(picture.data[k], 16));
            sums[1] += static_cast<std::uint64_t>(channel(picture.data[k], 8));
            sums[2] += static_cast<std::uint64_t>(channel(picture.data[k], 0));
        }
    // Not zero after the check above; the means round down.
    const std::uint64_t n = counts[mode];
    return static_cast<std::uint32_t>(sums[0] / n << 16 | sums[1] / n << 8 | sums[2] / n);
}

GreyImage colourDistance(const ImgCouleur& picture, std::uint32_t colour)
{
    GreyImage out(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    const Hue ground = hueOf(colour);
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        // The given colour's own brightness is the reference for the whole map.
        const double d2 = hueDistance2(hueOf(picture.data[k]), ground, ground.light);
        out.data[k] = static_cast<unsigned char>(std::min(255L, std::lround(std::sqrt(d2))));
    }
    return out;
}

} // namespace morpho
