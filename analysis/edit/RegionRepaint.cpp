// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/edit/RegionRepaint.h"

#include "analysis/measure/SplitMix.h"

namespace analysis::edit {

std::uint32_t editedGrainColour(int id)
{
    measure::SplitMix64 draw(static_cast<std::uint64_t>(id));
    // The generator is seeded with the id and drawn from once, and the low 24 bits are kept as the
    // colour. The top byte stays 0 for the caller to fill.
    const std::uint32_t colour = static_cast<std::uint32_t>(draw.next()) & 0xFFFFFFu;
    // Flipping the lowest bit is enough to differ from the ground's grey, and changes the blue by
    // one step.
    return colour == kBackgroundGrey ? colour ^ 1u : colour;
}

void repaintRegions(std::uint32_t* regions, const std::uint32_t* original, const LabelImage& labels, int firstNewId,
                    const PixelBox& box)
{
    const auto w = static_cast<std::size_t>(labels.width);
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
            const std::uint32_t id = labels.data[i];
            // Ground and edited grains keep the top byte the region pixel already has; a pixel
            // taken back from `original` is copied whole, top byte included.
            if (id == 0)
                regions[i] = (regions[i] & 0xFF000000u) | kBackgroundGrey;
            else if (id >= static_cast<std::uint32_t>(firstNewId))
                regions[i] = (regions[i] & 0xFF000000u) | editedGrainColour(static_cast<int>(id));
            else if (original)
                regions[i] = original[i];
        }
}

void repaintRegions(ImgCouleur& regions, const LabelImage& labels, int firstNewId)
{
    // A region picture that is missing or of another size is left as it is, since both are indexed
    // with the labels' width.
    if (!regions.data || regions.width != labels.width || regions.height != labels.height)
        return;
    // Without an original the detector's grains are skipped, so this form paints ground and edited
    // grains but cannot bring back a colour painted over earlier.
    repaintRegions(regions.data, nullptr, labels, firstNewId, {0, 0, labels.width, labels.height});
}

} // namespace analysis::edit
