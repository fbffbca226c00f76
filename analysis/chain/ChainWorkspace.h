// SPDX-License-Identifier: GPL-3.0-or-later
// The buffers one thread's chain runs reuse from picture to picture. A batch keeps one per
// picture slot: once the first picture of a size has been analysed, the next ones of that size
// cost no fresh picture-sized allocation (nor the page faults of one) at any stage.
#pragma once

#include <vector>

#include "analysis/chain/DetectionChain.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "morpho/Labelling.h"
#include "morpho/RegionMoments.h"

namespace analysis::chain {

struct Workspace {
    GreyImage grey;      // the decoded picture, lent to the result
    GreyImage stretched; // then the grain mask
    GreyImage tophat;
    GreyImage spare;     // the dilation's output
    ImgCouleur regions;  // lent to the result when the regions are painted
    morpho::LabelScratch labels;
    std::vector<RegionMoments> moments;

    // Takes back the rasters a finished run borrowed (its grey and region pictures).
    void recycle(ChainResult& done);
    // Frees every buffer.
    void release();
};

// The rasters of one run: the caller's workspace, or a workspace of the run's own whose
// buffers go as soon as they have served (the peak memory of a single run stays as low as it
// can be).
class RunBuffers {
public:
    explicit RunBuffers(Workspace* kept) : ws_(kept ? *kept : own_), keep_(kept != nullptr) {}
    RunBuffers(const RunBuffers&) = delete;
    RunBuffers& operator=(const RunBuffers&) = delete;
    Workspace& operator*() { return ws_; }
    Workspace* operator->() { return &ws_; }
    void done(GreyImage& raster)
    {
        if (!keep_)
            raster = GreyImage();
    }
    void done(morpho::LabelScratch& scratch)
    {
        if (!keep_)
            scratch.release();
    }

private:
    Workspace own_;
    Workspace& ws_;
    bool keep_;
};

} // namespace analysis::chain
