// SPDX-License-Identifier: GPL-3.0-or-later
// The first detection method: details brighter than their surroundings (a top-hat with a square
// element above its threshold), united with the stretched picture above the ground's level.
#include <algorithm>

#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/chain/GrainDetector.h"
#include "morpho/EStruct.h"
#include "morpho/FiltersInto.h"
#include "morpho/GrainSeparation.h"
#include "morpho/Intensity.h"

namespace analysis::chain {

namespace {

// The frame the top-hat chain has always given traceBordure, which clears half of it (two
// columns and rows along each side).
constexpr int kTopHatFrame = 5;

EStruct square(unsigned dim)
{
    EStruct e(dim, 1.0);
    e.set(1);
    return e;
}

// Levels are compared as bytes: against an int the compiler widens every pixel to 32 bits
// and the pass takes four times as long. A level of 255 keeps nothing, as it should.
unsigned char byteLevel(int level)
{
    return static_cast<unsigned char>(std::clamp(level, kLevels.lo, kLevels.hi));
}

// In place: 255 where the pixel is strictly above `level`, else 0.
void keepAbove(GreyImage& image, unsigned char level)
{
    const std::size_t n = image.pixelCount();
    unsigned char* p = image.data;
    for (std::size_t i = 0; i < n; ++i)
        p[i] = p[i] > level ? 255 : 0;
}

// In place: mask = (mask > level) + (other > otherLevel) as 0/255 masks, saturated, i.e. their
// union. One pass instead of two thresholds and a sum: the rasters are far larger than the
// caches, so each pass costs its memory traffic. A mask already 0/255 is kept with level 0.
void unite(GreyImage& mask, unsigned char level, const GreyImage& other, unsigned char otherLevel)
{
    const std::size_t n = mask.pixelCount();
    unsigned char* __restrict m = mask.data;
    const unsigned char* __restrict o = other.data;
    for (std::size_t i = 0; i < n; ++i)
        m[i] = static_cast<unsigned char>((m[i] > level ? 255 : 0) | (o[i] > otherLevel ? 255 : 0));
}

// The grain mask of a grey picture: top-hat above its threshold, or stretched level above t,
// with the border cleared; left in the workspace's `stretched` raster. The masks are made in
// place of the rasters they come from, with the two thresholds and the sum fused into one pass
// where nothing comes between them: picture-sized rasters and passes over them are what this
// chain spends its time on.
GreyImage& topHatMask(const GreyImage& grey, const ChainParams& params, int& threshold, Stages* stages,
                      RunBuffers& buffers)
{
    Workspace& ws = *buffers;
    const morpho::LevelStretch stretch = morpho::levelStretch(grey);
    morpho::mapLevelsInto(grey, stretch.table, ws.stretched);
    morpho::chapeauHautInto(ws.stretched, square(static_cast<unsigned>(params.element)), 0, ws.tophat);
    const unsigned char topLevel = byteLevel(static_cast<int>(params.topHatThreshold)); // within kLevels
    threshold = std::clamp(stretch.mostFrequent + params.levelOffset, kLevels.lo, kLevels.hi);
    if (stages) {
        stages->tophat = ws.tophat;
        stages->maskTopHat = ws.tophat;
        keepAbove(stages->maskTopHat, topLevel);
        stages->stretched = ws.stretched;
    }
    GreyImage& mask = ws.stretched;
    unsigned char level = byteLevel(threshold);
    if (params.dilate) {
        keepAbove(mask, level);
        morpho::dilatationInto(mask, square(3), ws.spare);
        mask.swap(ws.spare);
        buffers.done(ws.spare);
        level = 0; // already 0 or 255
    }
    if (stages) {
        stages->maskLevel = mask;
        keepAbove(stages->maskLevel, level);
    }
    unite(mask, level, ws.tophat, topLevel);
    buffers.done(ws.tophat);
    mask.traceBordure(kTopHatFrame);
    if (params.split)
        morpho::separateTouchingGrains(mask);
    if (stages)
        stages->mask = mask;
    return mask;
}

class TopHatDetector final : public GrainDetector {
public:
    bool usesColour() const override { return false; }
    int clearedFrame() const override { return kTopHatFrame / 2; }
    const GreyImage& grainMask(const DetectorInput& input, Stages* stages, RunBuffers& buffers,
                               int& threshold) const override
    {
        return topHatMask(input.grey, input.params, threshold, stages, buffers);
    }
};

} // namespace

const GrainDetector& topHatDetector()
{
    static const TopHatDetector detector;
    return detector;
}

} // namespace analysis::chain
