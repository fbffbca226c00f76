// SPDX-License-Identifier: GPL-3.0-or-later
// The photo-like synthetic scene: stones of varied size, outline, tone and colour on textured
// sand, lit from the upper left, with shadows in the gaps and uneven light across the picture.
#pragma once

#include <cstddef>
#include <vector>

#include "cli/Synth.h"
#include "cli/SynthRandom.h"
#include "image/ImgCouleur.h"

namespace synth {

// Paints the scene over the whole of `picture` and gives each stone's pixels its id in `owner`
// (row by row, as large as the picture, all 0 on entry). Each stone owns one 4-connected piece;
// ids run from 1 to the returned count, in drawing order.
std::size_t drawPhotoScene(ImgCouleur& picture, std::vector<int>& owner, const Options& options, Random& rnd);

} // namespace synth
