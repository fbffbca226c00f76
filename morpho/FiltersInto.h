// SPDX-License-Identifier: GPL-3.0-or-later
// The filters of the detection chain written into a raster the caller keeps: a caller that
// analyses picture after picture reuses its buffers instead of allocating (and faulting in)
// fresh ones. Same results as GreyImage::dilatation and GreyImage::chapeauHaut; `out` is
// reshaped, its buffer kept when it has the picture's pixel count, and must not be `src`.
#pragma once

#include "image/Image.h"
#include "morpho/EStruct.h"

namespace morpho {

void dilatationInto(const GreyImage& src, const EStruct& element, GreyImage& out);
void chapeauHautInto(const GreyImage& src, const EStruct& element, unsigned polarity, GreyImage& out);

} // namespace morpho
