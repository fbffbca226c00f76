// SPDX-License-Identifier: GPL-3.0-or-later
// Colour gradient: at each pixel, the largest over the three channels of the central
// differences' magnitude (|dx| + |dy|) / 2. A boundary between two grains of different colour
// but equal brightness shows in it, where the grey gradient sees nothing.
#pragma once

#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace morpho {

// 0 on the picture's border pixels.
GreyImage colourGradient(const ImgCouleur& picture);

} // namespace morpho
