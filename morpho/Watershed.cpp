// SPDX-License-Identifier: GPL-3.0-or-later
// Meyer's flooding with a hierarchical queue: one first-in first-out list per level, linked
// through the pixels, so that a pixel is queued once and the whole flood is linear. The
// current level only goes down: a pixel above it (a shallow maximum that got no marker) is
// flooded at the current level, from the side the water came from.
#include <algorithm>

#include "morpho/PaddedRaster.h"
#include "morpho/Watershed.h"

namespace {

constexpr std::int32_t kQueued = -2;

// Each level's list starts at a node of its own past the pixels, so that pushing and popping
// need no test for an empty list.
class LevelQueue {
public:
    LevelQueue(std::uint32_t top, std::size_t pixels, WatershedScratch& scratch)
        : tail_(scratch.tail), next_(scratch.next), pixels_(static_cast<std::int32_t>(pixels)), level_(top)
    {
        if (next_.size() < pixels + top + 1)
            next_.resize(pixels + top + 1);
        tail_.resize(static_cast<std::size_t>(top) + 1);
        for (std::uint32_t l = 0; l <= top; ++l)
            tail_[l] = start(l);
    }

    void push(std::size_t p, std::uint32_t level)
    {
        level = std::min(level, level_);
        next_[static_cast<std::size_t>(tail_[level])] = static_cast<std::int32_t>(p);
        tail_[level] = static_cast<std::int32_t>(p);
    }

    // The next pixel of the highest non-empty level, or -1 when the queue is empty.
    std::int32_t pop()
    {
        while (tail_[level_] == start(level_)) {
            if (level_ == 0)
                return -1;
            --level_;
        }
        const std::size_t first = static_cast<std::size_t>(start(level_));
        const std::int32_t p = next_[first];
        next_[first] = next_[static_cast<std::size_t>(p)];
        tail_[level_] = tail_[level_] == p ? start(level_) : tail_[level_];
        return p;
    }

private:
    std::int32_t start(std::uint32_t level) const { return pixels_ + static_cast<std::int32_t>(level); }

    std::vector<std::int32_t>& tail_;
    std::vector<std::int32_t>& next_;
    std::int32_t pixels_;
    std::uint32_t level_;
};

// A line can run through the one pixel that joins a spur to the rest of its grain; the spur
// is then out of reach of every marker. It goes with the line rather than become a grain of
// its own without a centre.
void dropCutOffPixels(const std::uint16_t* levels, std::size_t width, std::int32_t* labels,
                      std::vector<std::uint32_t>& lines)
{
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t p = lines[k];
        for (const std::size_t q : {p - width, p - 1, p + 1, p + width})
            if (levels[q] != 0 && labels[q] == 0) {
                labels[q] = kWatershedLine;
                lines.push_back(static_cast<std::uint32_t>(q));
            }
    }
}

} // namespace

void floodFromMarkers(const std::uint16_t* levels, int width, int height, std::int32_t* labels,
                      WatershedScratch& scratch)
{
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<std::uint32_t>& lines = scratch.lines;
    lines.clear();
    if (scratch.markers.empty())
        return;
    std::uint32_t top = 0;
    for (const std::uint32_t p : scratch.markers)
        top = std::max<std::uint32_t>(top, levels[p]);
    const std::size_t pixels = w * static_cast<std::size_t>(height);
    LevelQueue queue(top, pixels, scratch);
    // Unlabelled background pixels are marked as queued for the time of the flood, so that one
    // look at the labels tells which neighbours are still to be reached.
    for (std::size_t p = 0; p < pixels; ++p)
        labels[p] = levels[p] == 0 && labels[p] == 0 ? kQueued : labels[p];
    auto enqueueNeighbours = [&](std::size_t p) {
        std::size_t fresh[4];
        std::size_t count = 0;
        for (const std::size_t q : {p - w, p - 1, p + 1, p + w}) {
            fresh[count] = q;
            count += labels[q] == 0;
        }
        for (std::size_t k = 0; k < count; ++k) {
            labels[fresh[k]] = kQueued;
            queue.push(fresh[k], levels[fresh[k]]);
        }
    };
    for (const std::uint32_t p : scratch.markers)
        enqueueNeighbours(p);

    // Branch-free look at the neighbours: when no two labelled ones differ, the pixel takes the
    // largest label, which is theirs.
    for (std::int32_t popped = queue.pop(); popped >= 0; popped = queue.pop()) {
        const std::size_t p = static_cast<std::size_t>(popped);
        const std::int32_t up = labels[p - w], left = labels[p - 1], right = labels[p + 1], down = labels[p + w];
        const std::int32_t label = std::max(std::max(up, left), std::max(right, down));
        const bool line = ((up > 0) & (up != label)) | ((left > 0) & (left != label)) | ((right > 0) & (right != label)) |
                          ((down > 0) & (down != label));
        if (line) {
            labels[p] = kWatershedLine;
            lines.push_back(static_cast<std::uint32_t>(p));
        } else {
            labels[p] = label;
            enqueueNeighbours(p);
        }
    }
    for (std::size_t p = 0; p < pixels; ++p)
        labels[p] = levels[p] == 0 && labels[p] == kQueued ? 0 : labels[p];
    dropCutOffPixels(levels, w, labels, lines);
}

Labels watershed(const DistanceLevels& levels, const Labels& markers)
{
    const std::vector<std::uint16_t> ring = padded16(levels);
    std::vector<std::int32_t> labels = padded(markers);
    WatershedScratch scratch;
    for (std::size_t p = 0; p < ring.size(); ++p)
        if (ring[p] != 0 && labels[p] > 0)
            scratch.markers.push_back(static_cast<std::uint32_t>(p));
    floodFromMarkers(ring.data(), levels.width + 2, levels.height + 2, labels.data(), scratch);
    return unpadded(labels, levels.width, levels.height);
}
