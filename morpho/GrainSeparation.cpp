// Region by region: each region is copied into a buffer the size of its bounding box plus one
// pixel, which is exact for the distance map (the nearest pixel outside a region always lies
// within that box) and keeps the work in cache; most regions are single grains and stop after
// the markers.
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
    RegionSplitter(GreyImage& mask, const SplitOptions& options)
        : mask_(mask),
          minDynamic_(static_cast<std::uint32_t>(std::max(1.0, std::round(options.minDynamic * kLevelsPerPixel)))),
          // A second centre needs a distance of 1 + h, hence that many pixels each way.
          minSide_(2 * static_cast<std::uint32_t>(std::ceil(1.0 + std::max(options.minDynamic, 0.0) - 1.0 / kLevelsPerPixel)) - 1)
    {
    }

    void split(const MaskComponents& regions, const MaskComponent& c)
    {
        if (c.right - c.left < minSide_ || c.bottom - c.top < minSide_)
            return;
        const Box box = workingBox(c, mask_);
        paintRegion(regions, c, box);
        squared_.resize(region_.size());
        squaredDistanceTransform(region_.data(), static_cast<int>(box.width), static_cast<int>(box.height), squared_.data());
        if (!toLevels(box))
            return; // the region is the whole picture: nothing to measure from
        const int pw = static_cast<int>(box.width + 2), ph = static_cast<int>(box.height + 2);
        labels_.assign(levels_.size(), 0);
        if (findMarkers(levels_.data(), pw, ph, minDynamic_, labels_.data(), scratch_) < 2)
            return;
        floodFromMarkers(levels_.data(), pw, ph, labels_.data(), scratch_);
        cutLines(box);
    }

private:
    void paintRegion(const MaskComponents& regions, const MaskComponent& c, const Box& box)
    {
        region_.assign(box.width * box.height, 0);
        for (std::uint32_t k = 0; k < c.runCount; ++k) {
            const MaskRun& run = regions.runs[c.firstRun + k];
            const std::size_t row = (run.y - box.top) * box.width;
            std::fill(region_.begin() + static_cast<std::ptrdiff_t>(row + run.begin - box.left),
                      region_.begin() + static_cast<std::ptrdiff_t>(row + run.end - box.left), 255);
        }
    }

    // Levels inside a ring of background; false when no pixel has background to measure from.
    bool toLevels(const Box& box)
    {
        const std::size_t pw = box.width + 2;
        levels_.assign(pw * (box.height + 2), 0);
        for (std::size_t y = 0; y < box.height; ++y)
            for (std::size_t x = 0; x < box.width; ++x) {
                const std::uint32_t d2 = squared_[y * box.width + x];
                if (d2 == kNoBackground)
                    return false;
                levels_[(y + 1) * pw + x + 1] = distanceLevel(d2);
            }
        return true;
    }

    void cutLines(const Box& box)
    {
        const std::size_t pw = box.width + 2;
        const std::size_t w = static_cast<std::size_t>(mask_.width);
        for (std::size_t y = 0; y < box.height; ++y)
            for (std::size_t x = 0; x < box.width; ++x)
                if (labels_[(y + 1) * pw + x + 1] == kWatershedLine)
                    mask_.data[(box.top + y) * w + box.left + x] = 0;
    }

    GreyImage& mask_;
    std::uint32_t minDynamic_;
    std::uint32_t minSide_;
    std::vector<unsigned char> region_;
    std::vector<std::uint32_t> squared_, levels_;
    std::vector<std::int32_t> labels_;
    WatershedScratch scratch_;
};

} // namespace

void separateTouchingGrains(GreyImage& mask, const SplitOptions& options)
{
    const MaskComponents regions = findMaskComponents(mask);
    RegionSplitter splitter(mask, options);
    for (const MaskComponent& c : regions.components)
        splitter.split(regions, c);
}
