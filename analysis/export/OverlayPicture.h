// SPDX-License-Identifier: GPL-3.0-or-later
// The overlay: the photograph with every grain's outline drawn in, at full size. An outline pixel
// is a grain pixel with a 4-neighbour outside the grain or outside the picture, the same pixels
// the viewer outlines.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/measure/Grains.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace analysis::exports {

inline constexpr std::uint32_t kOutlineColour = 0xFFFF00u; // yellow: seen on grey and on most ground

// Whether pixel (x, y) is on its grain's outline.
bool isOutlinePixel(const LabelImage& labels, int x, int y);

// `photo` and `labels` have the same size (std::invalid_argument otherwise). With `ids`, each
// grain's id is written at its centroid.
ImgCouleur overlayPicture(const ImgCouleur& photo, const LabelImage& labels,
                          const std::vector<measure::Grain>& grains, bool ids);

} // namespace analysis::exports
