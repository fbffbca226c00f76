// One distance map for the whole mask, then region by region in a buffer the size of the
// region's bounding box plus one pixel, which keeps the work in cache; most regions are single
// grains and stop after the markers. A region's distances are the same alone as within the
// mask: the pixel nearest to it that is not in it is always a 0 pixel, since 4-neighbours of a
// region that are 255 belong to it.
#include "morpho/GrainSeparation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "morpho/DistanceTransform.h"
#include "morpho/MaskComponents.h"
#include "morpho/Watershed.h"

namespace {

struct Box {
    std::size_t left, top, width, height;
};

// The region's bounding box grown by one pixel, within the picture.
Box workingBox(const MaskComponent& c, const GreyImage& mask)
{
    const std::size_t left = c.left > 0 ? c.left - 1 : 0;
    const std::size_t top = c.top > 0 ? c.top - 1 : 0;
    const std::size_t right = std::min<std::size_t>(c.right + 1, static_cast<std::size_t>(mask.width));
    const std::size_t bottom = std::min<std::size_t>(c.bottom + 1, static_cast<std::size_t>(mask.height));
    return {left, top, right - left, bottom - top};
}

class RegionSplitter {
public:
    RegionSplitter(GreyImage& mask, const std::vector<std::uint16_t>& levels, double minDynamic)
        : mask_(mask), levelMap_(levels),
          minDynamic_(static_cast<std::uint32_t>(std::max(1.0, std::round(minDynamic * kLevelsPerPixel)))),
          // A second centre needs a distance of 1 + h, hence that many pixels each way.
          minSide_(2 * static_cast<std::uint32_t>(std::ceil(1.0 + minDynamic - 1.0 / kLevelsPerPixel)) - 1)
    {
    }

    void split(const MaskComponents& regions, const MaskComponent& c)
    {
        if (c.right - c.left < minSide_ || c.bottom - c.top < minSide_)
            return;
        const Box box = workingBox(c, mask_);
        const int pw = static_cast<int>(box.width + 2);
        copyLevels(regions, c, box);
        if (findMarkers(levels_.data(), pw, pixels_.data(), pixels_.size(), minDynamic_, labels_.data(), scratch_) >= 2) {
            floodFromMarkers(levels_.data(), pw, pixels_.data(), pixels_.size(), labels_.data(), scratch_);
            cutLines(box);
        }
        for (const std::uint32_t p : pixels_) // both buffers stay 0 between regions
            levels_[p] = 0, labels_[p] = 0;
    }

private:
    // The region's levels inside a ring of background, and the list of its pixels.
    void copyLevels(const MaskComponents& regions, const MaskComponent& c, const Box& box)
    {
        const std::size_t pw = box.width + 2;
        const std::size_t w = static_cast<std::size_t>(mask_.width);
        const std::size_t size = pw * (box.height + 2);
        if (levels_.size() < size) {
            levels_.resize(size, 0);
            labels_.resize(size, 0);
        }
        pixels_.resize(c.area);
        std::uint32_t* listed = pixels_.data();
        for (std::uint32_t k = 0; k < c.runCount; ++k) {
            const MaskRun& run = regions.runs[c.firstRun + k];
            const std::uint16_t* from = levelMap_.data() + run.y * w + run.begin;
            const std::size_t to = (run.y - box.top + 1) * pw + 1 + (run.begin - box.left);
            for (std::size_t i = 0; i < run.end - run.begin; ++i) {
                levels_[to + i] = from[i];
                *listed++ = static_cast<std::uint32_t>(to + i);
            }
        }
    }

    void cutLines(const Box& box)
    {
        const std::size_t pw = box.width + 2;
        const std::size_t w = static_cast<std::size_t>(mask_.width);
        for (const std::uint32_t p : pixels_)
            if (labels_[p] == kWatershedLine)
                mask_.data[(box.top + p / pw - 1) * w + box.left + p % pw - 1] = 0;
    }

    GreyImage& mask_;
    const std::vector<std::uint16_t>& levelMap_;
    std::uint32_t minDynamic_;
    std::uint32_t minSide_;
    std::vector<std::uint32_t> levels_; // 0 outside the region being split
    std::vector<std::int32_t> labels_;  // 0 outside the region being split
    std::vector<std::uint32_t> pixels_;
    WatershedScratch scratch_;
};

// The distance levels of the 255 pixels to the nearest other pixel. The chain's masks hold
// only 0 and 255 and are used as they are.
std::vector<std::uint16_t> grainLevels(const GreyImage& mask)
{
    std::vector<std::uint16_t> levels(mask.pixelCount());
    const bool twoLevels =
        std::all_of(mask.data, mask.data + mask.pixelCount(), [](unsigned char v) { return v == 0 || v == 255; });
    if (twoLevels) {
        distanceLevelMap(mask.data, mask.width, mask.height, levels.data());
    } else {
        std::vector<unsigned char> grains(mask.pixelCount());
        std::transform(mask.data, mask.data + mask.pixelCount(), grains.begin(),
                       [](unsigned char v) { return static_cast<unsigned char>(v == 255 ? 255 : 0); });
        distanceLevelMap(grains.data(), mask.width, mask.height, levels.data());
    }
    return levels;
}

} // namespace

void separateTouchingGrains(GreyImage& mask, const SplitOptions& options)
{
    const MaskComponents regions = findMaskComponents(mask);
    if (regions.components.size() == 1 && regions.components[0].area == mask.pixelCount())
        return; // the whole picture: nothing to measure distances from
    const std::vector<std::uint16_t> levels = grainLevels(mask);
    // Past 4096 pixels the 16-bit levels saturate; a dynamic that is not a number keeps the default.
    const double h = std::isfinite(options.minDynamic) ? std::clamp(options.minDynamic, 0.0, 4096.0)
                                                       : SplitOptions{}.minDynamic;
    RegionSplitter splitter(mask, levels, h);
    for (const MaskComponent& c : regions.components)
        splitter.split(regions, c);
}
