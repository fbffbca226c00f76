// SPDX-License-Identifier: GPL-3.0-or-later
// Grain ids drawn into a colour raster with a 3 x 5 digit font of our own, white on a black rim,
// so the overlay needs no font library.
#pragma once

#include "image/ImgCouleur.h"

namespace analysis::exports {

// The font's pixels are squares of `scale` raster pixels; the text's centre lies at (cx, cy).
// What falls outside the raster is left out.
void drawNumber(ImgCouleur& picture, unsigned number, double cx, double cy, int scale);

// The scale that makes digits readable at full size: 1 up to 400 pixels on the short side,
// one more for each 400 beyond.
int digitScale(const ImgCouleur& picture);

} // namespace analysis::exports
