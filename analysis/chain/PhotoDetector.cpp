// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/PhotoDetector.h"

#include <utility>

namespace analysis::chain {

GreyImage photoGrainMask(const ImgCouleur& picture, const PhotoHints& hints, std::vector<StageStep>* steps)
{
    (void)hints;
    (void)steps;
    // Placeholder while the method is built: no grain.
    return GreyImage(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
}

namespace {

class PhotoDetector final : public GrainDetector {
public:
    bool usesColour() const override { return true; }
    const GreyImage& grainMask(const DetectorInput& input, Stages* stages, RunBuffers& buffers,
                               int& threshold) const override
    {
        threshold = 0;
        GreyImage& mask = buffers->stretched;
        std::vector<StageStep>* steps = stages ? &stages->steps : nullptr;
        const ImgCouleur empty;
        mask = photoGrainMask(input.colour ? *input.colour : empty,
                              PhotoHints{input.params.grainMinPx, input.params.grainMaxPx}, steps);
        if (stages)
            stages->mask = mask;
        return mask;
    }
};

} // namespace

const GrainDetector& photoDetector()
{
    static const PhotoDetector detector;
    return detector;
}

} // namespace analysis::chain
