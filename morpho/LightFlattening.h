// SPDX-License-Identifier: GPL-3.0-or-later
// Uneven light (sun and shade, vignetting, the photographer's shadow) made even: the light is
// read as the bright envelope of the picture at a scale above its grains, the lit tops of the
// stones, and each pixel is scaled by how much less than the usual light falls on it. Light
// changes slowly and scales all three channels alike, so hue and the contrast between a stone and
// the gap beside it are kept.
#pragma once

#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace morpho {

// The brightest grey over a square of odd `side` around each pixel, smoothed by a box mean of
// half that side (no steps where the brightest stone changes).
GreyImage lightEnvelope(const ImgCouleur& picture, int side);

// Whether the envelope's 95th percentile is half again its 5th or more: light that falls off
// across the picture; stones of other colours or sizes alone move it less.
bool lightIsUneven(const GreyImage& envelope);

// Under uneven light, each pixel's channels times the envelope's median over the envelope there
// (an envelope below 8 counts as 8: black stays black), clipped to 255; under even light, nothing.
void flattenLight(ImgCouleur& picture, const GreyImage& envelope);

} // namespace morpho
