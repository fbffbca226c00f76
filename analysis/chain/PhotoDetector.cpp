// SPDX-License-Identifier: GPL-3.0-or-later
// The photo detector: the typical grain width from the picture's granulometry sets every size.
// The picture is reduced so that a typical grain spans about kWorkWidth pixels; there, the dark
// gaps between grains are found by a black top-hat a little wider than a gap and Otsu's
// threshold; grain centres are the maxima of the distance to the gaps that stand out by a
// share of the grain width; a watershed from them over the colour gradient and the inverted
// distance cuts touching grains along their visible edge. The regions are brought back to full
// resolution with a line of 0 between neighbours.
#include "analysis/chain/PhotoDetector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/chain/PhotoGaps.h"
#include "analysis/chain/PhotoRegions.h"
#include "analysis/chain/PhotoScale.h"
#include "morpho/Downsample.h"

namespace analysis::chain {

namespace {

// Pixels across a typical grain where the segmentation runs: enough for smooth outlines and
// for grains a quarter as wide to keep a few pixels.
constexpr double kWorkWidth = 40;
constexpr double kTextureRadius = 0.03; // smoothing: texture finer than this share goes

} // namespace

GreyImage photoGrainMask(const ImgCouleur& picture, const PhotoHints& hints, std::vector<StageStep>* steps)
{
    if (picture.pixelCount() == 0)
        return GreyImage(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
    const double grainWidth = typicalGrainWidth(picture, hints);
    const int factor = std::max(1, static_cast<int>(grainWidth / kWorkWidth));
    const double width = grainWidth / factor;
    const ImgCouleur work =
        morpho::boxMean(morpho::downsample(picture, factor), static_cast<int>(std::lround(kTextureRadius * width)));
    const GreyImage grey = morpho::greyOf(work);
    keepStep(steps, "grey", grey);
    const GreyImage gaps = photoGaps(grey, width, steps);
    keepStep(steps, "gaps", gaps);
    const GreyImage grains = photoGrains(gaps, width);
    keepStep(steps, "grains", grains);
    return fullResolutionMask(photoRegions(work, grains, width, steps), factor, picture.width, picture.height);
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
