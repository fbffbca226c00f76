// SPDX-License-Identifier: GPL-3.0-or-later
// Otsu's threshold: the level that best parts a histogram into two classes (largest variance
// between them).
#pragma once

#include <array>

#include "image/Image.h"

namespace morpho {

using Histogram = std::array<double, 256>;

// The last level of the lower class; 0 when the histogram holds fewer than two distinct levels.
int otsuLevel(const Histogram& counts);

// Of the picture's grey levels.
int otsuLevel(const GreyImage& image);

} // namespace morpho
