// SPDX-License-Identifier: GPL-3.0-or-later
// The region picture after edits: the ground grey where grains went, a colour of its own for
// each grain an edit made. Grains the edits did not touch keep the colour the labelling drew.
#pragma once

#include <cstdint>

#include "analysis/edit/PixelBox.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace analysis::edit {

// The colour of a grain an edit made, from its id alone (so a replay paints it the same), never
// the ground's grey.
std::uint32_t editedGrainColour(int id);

// Repaints `box` of `regions` (0xRRGGBB pixels, the labels' size) from `labels`: ground grey on
// 0, editedGrainColour on ids from `firstNewId` on, and on the detector's grains their pixel of
// `original` (the region picture before any edit, so an undone edit gets its colours back), or
// the pixel left as it is without one.
void repaintRegions(std::uint32_t* regions, const std::uint32_t* original, const LabelImage& labels, int firstNewId,
                    const PixelBox& box);
void repaintRegions(ImgCouleur& regions, const LabelImage& labels, int firstNewId);

} // namespace analysis::edit
