// SPDX-License-Identifier: GPL-3.0-or-later
// One method of finding grains. A detector turns the picture into a grain mask; the chain then
// labels, measures and paints that mask the same way whatever the method, so the window, the
// command line and batch choose a method without knowing it.
#pragma once

#include "analysis/chain/ChainParams.h"
#include "analysis/chain/ChainWorkspace.h"
#include "analysis/chain/DetectionChain.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace analysis::chain {

struct DetectorInput {
    const ImgCouleur* colour; // the decoded picture when the detector uses colour, else null
    const GreyImage& grey;    // (R + G + B) / 3
    const ChainParams& params;
};

class GrainDetector {
public:
    virtual ~GrainDetector() = default;

    // True: the chain decodes the file in colour and passes it. False: in grey only, a quarter
    // of the memory.
    virtual bool usesColour() const = 0;

    // The 0/255 mask whose 4-connected regions of 255 are the grains, one region per grain,
    // the picture's border cleared. It may live in a raster of `buffers`. `threshold` receives
    // the grey level the run reports as its threshold. With `stages`, the detector's
    // intermediate pictures and the mask are kept there.
    // The columns and rows along each side the mask always leaves empty: a grain next to them
    // is cut by the picture's edge.
    virtual int clearedFrame() const = 0;

    virtual const GreyImage& grainMask(const DetectorInput& input, Stages* stages, RunBuffers& buffers,
                                       int& threshold) const = 0;
};

const GrainDetector& detectorFor(Detector detector);

} // namespace analysis::chain
