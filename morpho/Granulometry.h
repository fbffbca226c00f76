// SPDX-License-Identifier: GPL-3.0-or-later
// Granulometry of a grey picture: openings with squares of growing side remove the bright
// structures narrower than the square; the grey volume each side removes (the pattern spectrum)
// tells how much of the picture is made of structures of that width. Its volume-weighted median
// gives the typical width of the bright grains without segmenting anything.
#pragma once

#include <vector>

#include "image/Image.h"

namespace morpho {

struct SpectrumBin {
    int side = 0;       // of the square opening
    double removed = 0; // grey volume removed between the previous side and this one
};

// Openings with odd sides from 3 up to `largestSide`, each about `growth` times the one before
// (at least 2 more). The picture's border is extended by repetition, so structures cut by the
// edge count with their visible part.
std::vector<SpectrumBin> patternSpectrum(const GreyImage& grey, int largestSide, double growth = 1.15);

// The side at which half the spectrum has been removed, leaving out the first bin (the texture
// finer than 3 pixels); 0 for an empty spectrum or a flat picture. By volume, large grains weigh
// as much as their area; by number, each bin's volume is divided by its side squared, so the
// median is that of grains counted one by one, as a size distribution by number is.
enum class SpectrumWeight { Volume, Number };
double medianWidth(const std::vector<SpectrumBin>& spectrum, SpectrumWeight weight = SpectrumWeight::Volume);

} // namespace morpho
