// SPDX-License-Identifier: GPL-3.0-or-later
// Region by region, each in a buffer the size of its bounding box plus a one-pixel ring, which
// keeps the work in cache and in proportion to the grains rather than to the picture: the
// region's own distance map, its markers, and for the few regions with more than one marker
// the flood. A region's distances are the same alone as within the mask: the pixel nearest to
// it that is not in it is always a 0 pixel (or outside the picture), since 4-neighbours of a
// region that are 255 belong to it.
#include "morpho/GrainSeparation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "morpho/DistanceTransform.h"
#include "morpho/MaskComponents.h"
#include "morpho/Watershed.h"

namespace morpho {

namespace {

// Marks ring pixels outside the picture: not background for the distances, as in the picture.
constexpr unsigned char kOutside = 1;

class RegionSplitter {
public:
    RegionSplitter(GreyImage& mask, const MarkerRule& rule)
        : mask_(mask), rule_(rule), lowestPeak_(peakFloor(rule)),
          // A second centre needs a level of lowestPeak, a distance of at least that less half a
          // level, hence that many pixels each way.
          minSide_(2 * static_cast<std::uint32_t>(std::ceil((lowestPeak_ - 0.5) / kLevelsPerPixel)) - 1)
    {
    }

    // Regions with a smaller box have no room for two centres.
    std::uint32_t minSide() const { return minSide_; }

    void split(const MaskComponents& regions, const MaskComponent& c)
    {
        const std::size_t pw = c.right - c.left + 2, ph = c.bottom - c.top + 2;
        drawRegion(regions, c, pw, ph);
        distanceLevelMap(grain_.data(), static_cast<int>(pw), static_cast<int>(ph), levels_.data(), distanceScratch_);
        clearOutsideRing(c, pw, ph);
        if (findMarkers(levels_.data(), static_cast<int>(pw), static_cast<int>(ph), rule_, lowestPeak_, scratch_) < 2)
            return;
        if (labels_.size() < pw * ph)
            labels_.resize(pw * ph);
        floodFromMarkers(levels_.data(), static_cast<int>(pw), static_cast<int>(ph), labels_.data(), kDistanceStep, scratch_);
        const std::size_t w = static_cast<std::size_t>(mask_.width);
        for (const std::uint32_t p : scratch_.lines)
            mask_.data[(c.top + p / pw - 1) * w + c.left + p % pw - 1] = 0;
    }

private:
    // The region's pixels at 255 in a buffer of 0, its box's ring included.
    void drawRegion(const MaskComponents& regions, const MaskComponent& c, std::size_t pw, std::size_t ph)
    {
        if (grain_.size() < pw * ph) {
            grain_.resize(pw * ph);
            levels_.resize(pw * ph);
        }
        std::memset(grain_.data(), 0, pw * ph);
        for (std::uint32_t k = 0; k < c.runCount; ++k) {
            const MaskRun& run = regions.runs[c.firstRun + k];
            std::memset(grain_.data() + (run.y - c.top + 1) * pw + 1 + (run.begin - c.left), 255, run.end - run.begin);
        }
        forOutsideRing(c, pw, ph, [&](std::size_t p) { grain_[p] = kOutside; });
    }

    void clearOutsideRing(const MaskComponent& c, std::size_t pw, std::size_t ph)
    {
        forOutsideRing(c, pw, ph, [&](std::size_t p) { levels_[p] = 0; });
    }

    // Calls at(p) for the ring pixels that lie outside the picture.
    template <typename At>
    void forOutsideRing(const MaskComponent& c, std::size_t pw, std::size_t ph, At&& at) const
    {
        if (c.top == 0)
            for (std::size_t x = 0; x < pw; ++x)
                at(x);
        if (c.bottom == static_cast<std::uint32_t>(mask_.height))
            for (std::size_t x = 0; x < pw; ++x)
                at((ph - 1) * pw + x);
        if (c.left == 0)
            for (std::size_t y = 0; y < ph; ++y)
                at(y * pw);
        if (c.right == static_cast<std::uint32_t>(mask_.width))
            for (std::size_t y = 0; y < ph; ++y)
                at(y * pw + pw - 1);
    }

    GreyImage& mask_;
    MarkerRule rule_;
    std::uint32_t lowestPeak_;
    std::uint32_t minSide_;
    std::vector<unsigned char> grain_;
    std::vector<std::uint16_t> levels_;
    std::vector<std::int32_t> labels_;
    DistanceScratch distanceScratch_;
    WatershedScratch scratch_;
};

} // namespace

MarkerRule markerRule(const SplitOptions& options)
{
    return MarkerRule{options.minDynamic, options.relativeDynamic};
}

void separateTouchingGrains(GreyImage& mask, const SplitOptions& options)
{
    RegionSplitter splitter(mask, markerRule(options));
    const MaskComponents regions = findMaskComponents(mask, splitter.minSide());
    for (const MaskComponent& c : regions.components)
        splitter.split(regions, c);
}

} // namespace morpho
