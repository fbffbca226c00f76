// SPDX-License-Identifier: GPL-3.0-or-later
// Region labelling for callers that label picture after picture (the detection chain in a
// batch): the tables live in a scratch object kept between calls, so a picture costs no fresh
// allocation nor the page faults of one once the first has been labelled.
#pragma once

#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"

namespace morpho {

struct LabelRun {
    std::uint32_t begin; // first column
    std::uint32_t end;   // one past the last column
};

// Tables of one labelling, reused by the next. One per thread.
struct LabelScratch {
    std::vector<LabelRun> runs;          // every stretch of 255 pixels, in scan order
    std::vector<std::uint32_t> rowStart; // index of each row's first run, and the total
    std::vector<std::int32_t> links;     // union-find over runs, then each run's region
    std::vector<int> sizes;              // pixel count of each region
    std::vector<std::uint32_t> colours;  // colour of each region
    std::vector<std::int32_t> kept;      // index among the kept regions, or -1

    // Frees everything.
    void release();
};

// Labels the 4-connected regions of 255 pixels of `image` as ImgCouleur::Colorisation does:
// regions in the order of their first pixel, those of more than one pixel added to `stat` and
// (when `moments` is not null) their moments appended to it; with `painted`, the picture of
// the regions is made there (its buffer reused when it has the picture's pixel count) with
// colours drawn from the shared generator. The image is left as it is.
void labelRegions(const GreyImage& image, Stat& stat, std::vector<RegionMoments>* moments, ImgCouleur* painted,
                  LabelScratch& scratch);

} // namespace morpho
