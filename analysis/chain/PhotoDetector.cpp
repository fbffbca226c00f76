// SPDX-License-Identifier: GPL-3.0-or-later
// The photo detector: the typical grain width from the picture's granulometry sets every size.
// The picture is reduced so that a typical grain spans about kWorkWidth pixels and its light made
// even over a few grain widths (sun and shade, vignetting); there, the dark
// gaps between grains are found by a black top-hat a little wider than a gap and Otsu's
// threshold; when the ground between grains turns out to be a matrix of one colour (sand), the
// matrix takes the gaps' place, and the stones' width the scale; grain centres are the maxima of
// the distance to the gaps that stand out by a share of the grain width, and the grain-sized
// basins of the flooding cost that hold no centre; a watershed from them over the colour
// gradient, the thin dark lines and the inverted distance cuts touching grains along their
// visible edge. Between packed stones, thin dark veins enclosed in a grain stay grain, and small
// regions far darker than the others are shadow and go. The regions are brought back to full
// resolution with a line of 0 between neighbours.
#include "analysis/chain/PhotoDetector.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/chain/PhotoGaps.h"
#include "analysis/chain/PhotoGround.h"
#include "analysis/chain/PhotoRegions.h"
#include "analysis/chain/PhotoScale.h"
#include "morpho/Downsample.h"
#include "morpho/LightFlattening.h"

namespace analysis::chain {

namespace {

// Pixels across a typical grain where the segmentation runs: enough for smooth outlines and
// for grains a quarter as wide to keep a few pixels.
constexpr double kWorkWidth = 40;
constexpr double kTextureRadius = 0.03; // smoothing: texture finer than this share goes
// Light is made even over this many grain widths: wider than a grain with its gaps, narrower
// than the fall of light across a photograph.
constexpr double kLightScale = 4;

} // namespace

namespace {

// The picture reduced so that a grain of `grainWidth` spans about kWorkWidth pixels, smoothed.
// A picture whose grains are narrower is smoothed at full size without an extra copy.
struct WorkPicture {
    ImgCouleur picture;
    double factor = 1;
    double width = 0; // the typical grain width there
    GreyImage light;  // the light it was evened by
};

WorkPicture workPicture(const ImgCouleur& picture, double grainWidth)
{
    WorkPicture w;
    // Whole factors still: a fractional one (morpho::reduce) fails the drawn stone scene at
    // 1.15, not yet understood.
    w.factor = std::max(1.0, std::floor(grainWidth / kWorkWidth));
    w.width = grainWidth / w.factor;
    const int radius = static_cast<int>(std::lround(kTextureRadius * w.width));
    w.picture = w.factor > 1 ? morpho::boxMean(morpho::reduce(picture, w.factor), radius)
                             : morpho::boxMean(picture, radius);
    w.light = morpho::lightEnvelope(w.picture, static_cast<int>(std::lround(kLightScale * w.width)));
    morpho::flattenLight(w.picture, w.light);
    return w;
}

// On a matrix the first width is that of the matrix's patches between stones: the stones' own
// width, from the mask the matrix leaves, sets the scale again unless the user gave it.
void followTheStones(const ImgCouleur& picture, const PhotoHints& hints, const GroundModel& ground,
                     WorkPicture& work, GreyImage& gaps, std::vector<StageStep>* steps)
{
    gaps = matrixMask(work.picture, ground);
    if (hints.grainMinPx > 0 || hints.grainMaxPx > 0)
        return;
    const double stones = maskGrainWidth(photoGrains(gaps, work.width, true)) * work.factor;
    if (stones <= 0)
        return;
    work = workPicture(picture, stones);
    gaps = matrixMask(work.picture, ground);
    keepStep(steps, "matrix", gaps);
}

} // namespace

GreyImage photoGrainMask(const ImgCouleur& picture, const PhotoHints& hints, std::vector<StageStep>* steps)
{
    if (picture.pixelCount() == 0)
        return GreyImage(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height), 0);
    WorkPicture work = workPicture(picture, typicalGrainWidth(picture, hints));
    keepStep(steps, "light", work.light);
    const GreyImage grey = morpho::greyOf(work.picture);
    keepStep(steps, "reduced", grey);
    GreyImage gaps = photoGaps(grey, work.width, steps);
    const GroundModel ground = groundModel(work.picture, gaps, work.width, steps);
    if (ground.matrix)
        followTheStones(picture, hints, ground, work, gaps, steps);
    keepStep(steps, "gaps", gaps);
    const GreyImage grains = photoGrains(gaps, work.width, ground.matrix);
    keepStep(steps, "grains", grains);
    const PhotoRegions regions = photoRegions(work.picture, grains, work.width, ground.matrix, steps);
    return fullResolutionMask(regions, work.factor, picture.width, picture.height);
}

namespace {

class PhotoDetector final : public GrainDetector {
public:
    bool usesColour() const override { return true; }
    int clearedFrame() const override { return kPhotoFrame; }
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
