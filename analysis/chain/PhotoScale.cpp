// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoScale.h"

#include <algorithm>
#include <cmath>

#include "morpho/Downsample.h"
#include "morpho/Granulometry.h"

namespace analysis::chain {

namespace {

// The granulometry runs on a picture of at most this many pixels on its long side: the scale
// is a coarse figure, and grains narrower than a few pixels there are below the size a photo
// resolves anyway.
constexpr int kScaleSide = 1024;
// Openings up to a quarter of the short side: a grain wider than that leaves no room for a
// distribution.
constexpr int kLargestShare = 4;
// A square of side s is the widest to fit in a disc of diameter s sqrt(2): the opening clears a
// grain once its side passes the b-axis over sqrt(2).
const double kAxisPerSide = std::sqrt(2.0);

double estimatedWidth(const ImgCouleur& picture)
{
    const int longSide = std::max(picture.width, picture.height);
    const int factor = std::max(1, (longSide + kScaleSide - 1) / kScaleSide);
    const GreyImage grey = morpho::greyOf(morpho::downsample(picture, factor));
    const int largest = std::min(grey.width, grey.height) / kLargestShare;
    const double side = morpho::medianWidth(morpho::patternSpectrum(grey, largest));
    return side * kAxisPerSide * factor;
}

} // namespace

double maskGrainWidth(const GreyImage& mask)
{
    const int largest = std::min(mask.width, mask.height) / kLargestShare;
    return morpho::medianWidth(morpho::patternSpectrum(mask, largest)) * kAxisPerSide;
}

double typicalGrainWidth(const ImgCouleur& picture, const PhotoHints& hints)
{
    if (hints.grainMinPx > 0 && hints.grainMaxPx > 0)
        return std::sqrt(static_cast<double>(hints.grainMinPx) * hints.grainMaxPx);
    if (hints.grainMinPx > 0)
        return 2.0 * hints.grainMinPx;
    if (hints.grainMaxPx > 0)
        return hints.grainMaxPx / 2.0;
    return estimatedWidth(picture);
}

} // namespace analysis::chain
