// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/Granulometry.h"

#include <algorithm>
#include <cstdint>

#include "morpho/EStruct.h"
#include "morpho/FrameFree.h"

namespace morpho {

namespace {

// Measures how much grey volume is lost as a square element grows, then reads a typical width from
// those losses. patternSpectrum pads the picture once, filters that padded copy afresh at each
// side through openedVolume, and records the drop from the previous sum. medianWidth relies on the
// bins being in order of increasing side and interpolates where half their weight is reached.
EStruct square(int side)
{
    EStruct e(static_cast<unsigned>(side), 1.0);
    e.set(1);
    return e;
}

// Grey volume of the opening's pixels that belong to the original picture.
std::uint64_t openedVolume(const GreyImage& big, int margin, int width, int height, int side)
{
    const EStruct e = square(side);
    const GreyImage opened = big.dilatation(e).erosion(e);
    std::uint64_t sum = 0;
    for (int y = 0; y < height; ++y) {
        // Skips the margin, so the sum covers the same pixels as the unfiltered total it is first
        // subtracted from.
        const unsigned char* row =
            opened.data + static_cast<std::size_t>(y + margin) * static_cast<std::size_t>(big.width) + margin;
        for (int x = 0; x < width; ++x)
            sum += row[x];
    }
    return sum;
}

} // namespace

std::vector<SpectrumBin> patternSpectrum(const GreyImage& grey, int largestSide, double growth)
{
    std::vector<SpectrumBin> spectrum;
    if (grey.pixelCount() == 0 || largestSide < 3)
        return spectrum;
    const int margin = largestSide + 1; // the opening's frame is as wide as its element
    const GreyImage big = withRepeatedEdge(grey, margin);
    std::uint64_t before = 0;
    for (std::size_t k = 0; k < grey.pixelCount(); ++k)
        before += grey.data[k];
    for (int side = 3; side <= largestSide;) {
        const std::uint64_t after = openedVolume(big, margin, grey.width, grey.height, side);
        spectrum.push_back({side, static_cast<double>(before - after)});
        before = after;
        // The | 1 turns an even side odd: at growth 1.15, 21 gives 24, then 25. Small sides
        // advance by 2 instead, as 3 to 5.
        const int next = static_cast<int>(side * growth) | 1;
        side = std::max(side + 2, next);
    }
    return spectrum;
}

double medianWidth(const std::vector<SpectrumBin>& spectrum, SpectrumWeight weight)
{
    auto weightOf = [&](const SpectrumBin& b) {
        return weight == SpectrumWeight::Volume ? b.removed : b.removed / (static_cast<double>(b.side) * b.side);
    };
    double total = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k)
        total += weightOf(spectrum[k]);
    if (total <= 0)
        return 0;
    double sum = 0;
    for (std::size_t k = 1; k < spectrum.size(); ++k) {
        const double next = sum + weightOf(spectrum[k]);
        // sum is still below half here, so this bin's weight is above zero and can divide. Volumes
        // 10, 4, 12 at sides 3, 5, 7: total 16, share (8 - 4) / 12, result about 5.67.
        if (next >= total / 2) {
            // Between the previous side and this one, in proportion to the weight.
            const double share = (total / 2 - sum) / weightOf(spectrum[k]);
            return spectrum[k - 1].side + share * (spectrum[k].side - spectrum[k - 1].side);
        }
        sum = next;
    }
    return spectrum.back().side;
}

} // namespace morpho
