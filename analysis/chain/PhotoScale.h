// SPDX-License-Identifier: GPL-3.0-or-later
// The typical grain width of a photograph, from its granulometry, or from the user's hints.
#pragma once

#include "analysis/chain/PhotoDetector.h"
#include "image/ImgCouleur.h"

namespace analysis::chain {

// Typical b-axis of the grains in pixels of `picture`. Hints win: both give their geometric
// mean, one alone stands for the small or large end of a range of a factor of four.
double typicalGrainWidth(const ImgCouleur& picture, const PhotoHints& hints);

// Typical b-axis in pixels of the 255 regions of a mask (stones once their matrix is known).
double maskGrainWidth(const GreyImage& mask);

} // namespace analysis::chain
