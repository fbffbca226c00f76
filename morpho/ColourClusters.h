// SPDX-License-Identifier: GPL-3.0-or-later
// The few colour classes of a picture (k-means in brightness and hue, morpho/HueFeatures.h):
// sand, stones and shadows, say, each a class, with the pixels of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "morpho/HueFeatures.h"

namespace morpho {

struct ColourClusters {
    std::vector<std::uint32_t> colours; // each class's mean colour, darkest first
    std::vector<Hue> centres;           // the same in brightness and hue
    double referenceLight = 0;          // the brightness the hue axes are scaled by
    GreyImage classes;                  // each pixel's class: its index into colours

    // The class nearest to a colour.
    std::size_t classOf(std::uint32_t colour) const;
};

// `count` classes (at least 1, at most 255), found on a sample of the pixels spread evenly over
// the picture and started from its brightness tertiles (quantiles, for another count), so the
// result does not depend on any seed. A picture with fewer distinct colours keeps empty classes
// out: `colours` may hold fewer.
ColourClusters clusterColours(const ImgCouleur& picture, int count);

} // namespace morpho
