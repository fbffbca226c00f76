// SPDX-License-Identifier: GPL-3.0-or-later
// Box-average reduction by a whole factor: the steps that need no full resolution (the grain
// scale, the segmentation of grains many pixels wide) run on a picture factor^2 times smaller.
#pragma once

#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace morpho {

// Each output pixel is the mean of a factor x factor block; the last partial row and column of
// blocks are left out. factor 1 copies.
ImgCouleur downsample(const ImgCouleur& picture, int factor);

// Reduction by any factor >= 1: each output pixel is the mean of the square of side `factor` it
// covers, the pixels it cuts counted by the share inside it (area averaging), so that a grain
// keeps the same width in working pixels whatever the photograph's resolution. The output is
// floor(size / factor) on each side; a factor <= 1 copies (a picture is never enlarged).
ImgCouleur reduce(const ImgCouleur& picture, double factor);

// (R + G + B) / 3 of every pixel.
GreyImage greyOf(const ImgCouleur& picture);

} // namespace morpho

namespace morpho {

// Mean of each channel over the (2 radius + 1)^2 square around each pixel, the picture's edge
// repeated: running sums, so the cost per pixel does not depend on the radius.
ImgCouleur boxMean(const ImgCouleur& picture, int radius);

} // namespace morpho
