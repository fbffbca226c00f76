// SPDX-License-Identifier: GPL-3.0-or-later
// The most common colour of a picture and how far each pixel lies from it: what tells a
// continuous ground (sand, soil) from the stones lying on it.
#pragma once

#include <cstdint>

#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace morpho {

// The mode of a coarse colour histogram (8 levels a channel) over the pixels where `where` is
// not 0, refined to the mean colour of the pixels in the modal cell. 0 when none is counted.
std::uint32_t dominantColour(const ImgCouleur& picture, const GreyImage& where);

// Euclidean RGB distance of each pixel to `colour`, scaled so that black to white is 255.
GreyImage colourDistance(const ImgCouleur& picture, std::uint32_t colour);

} // namespace morpho
