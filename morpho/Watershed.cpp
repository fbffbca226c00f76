// SPDX-License-Identifier: GPL-3.0-or-later
// Meyer's flooding with a hierarchical queue, one first-in first-out list per level. The
// current level only goes down: a pixel above it (a shallow maximum that got no marker) is
// flooded at the current level, from the side the water came from.
//
// The lists are buckets read in order, not lists linked through the pixels: taking a pixel
// then needs no load that waits on the one before. A pixel queued during the flood lies at
// most `step` levels below the one being flooded (4-neighbours of a distance map differ by at
// most a pixel), so a ring of buckets a little longer than that holds every level in use. The
// markers' neighbours are queued before any of that, at whatever level: they go in a list of
// their own, sorted by level, and each level takes its share of it before its bucket, as a
// single list per level would have them.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

#include "morpho/PaddedRaster.h"
#include "morpho/Watershed.h"

namespace morpho {

namespace {

// Labels during the flood: marker numbers (> 0), kWatershedLine, 0 on the mask pixels not
// reached yet, and kQueued on pixels in the queue and on the background, so that one look at a
// neighbour tells whether to queue it.
constexpr std::int32_t kQueued = -2;

class LevelQueue {
public:
    LevelQueue(const std::uint16_t* levels, std::uint32_t top, std::uint32_t step, WatershedScratch& scratch)
        : levels_(levels), buckets_(scratch.buckets), first_(scratch.firstQueued), staged_(scratch.staged), level_(top)
    {
        const std::size_t ring = std::bit_ceil(static_cast<std::size_t>(std::min(step, top)) + 1);
        if (buckets_.size() < ring)
            buckets_.resize(ring);
        ringMask_ = ring - 1;
        first_.clear();
        staged_.resize(kStaged + 4);
    }

    // Before the first pop: the markers' neighbours.
    void pushFirst(std::size_t p)
    {
        first_.push_back(static_cast<std::uint64_t>(std::min<std::uint32_t>(levels_[p], level_)) << 32 | p);
    }

    void startFlood()
    {
        // By level, highest first; in order of queueing within one.
        std::stable_sort(first_.begin(), first_.end(), [](std::uint64_t a, std::uint64_t b) { return a >> 32 > b >> 32; });
    }

    // Queues p if `really`. Whether a neighbour is new to the queue cannot be foretold, so the
    // flood does not branch on it: pixels are written to a short list either way, counted only
    // if really queued, and moved into their buckets in batches. Buckets are first-in
    // first-out, so the order within each is the same as if they went in one by one; and the
    // current level does not change while pixels wait in the list.
    void push(std::size_t p, bool really)
    {
        staged_[stagedCount_] = static_cast<std::uint32_t>(p);
        stagedCount_ += really;
    }

    // After each pixel's pushes.
    void settle()
    {
        if (stagedCount_ >= kStaged)
            unstage();
    }

    // The next pixel of the highest non-empty level, or -1 when the queue is empty.
    std::int32_t pop()
    {
        if (taken_ < currentEnd_)
            return static_cast<std::int32_t>(current_[taken_++]);
        return popSlow();
    }

private:
    static constexpr std::size_t kStaged = 512;

    // The level's markers' neighbours first, then its bucket, which is read straight from
    // pop() until pixels are moved into buckets or the level is done.
    std::int32_t popSlow()
    {
        while (true) {
            if (firstTaken_ < first_.size() && first_[firstTaken_] >> 32 == level_)
                return static_cast<std::int32_t>(static_cast<std::uint32_t>(first_[firstTaken_++]));
            std::vector<std::uint32_t>& bucket = buckets_[level_ & ringMask_];
            current_ = bucket.data();
            currentEnd_ = bucket.size();
            if (taken_ < currentEnd_)
                return static_cast<std::int32_t>(current_[taken_++]);
            if (stagedCount_ > 0) {
                unstage();
                continue;
            }
            bucket.clear();
            taken_ = 0;
            currentEnd_ = 0;
            if (level_ == 0)
                return -1;
            --level_;
        }
    }

    void unstage()
    {
        for (std::size_t k = 0; k < stagedCount_; ++k) {
            const std::uint32_t p = staged_[k];
            const std::uint32_t level = std::min<std::uint32_t>(levels_[p], level_);
            assert(level + ringMask_ >= level_); // within the ring: no level in use shares its bucket
            buckets_[level & ringMask_].push_back(p);
        }
        stagedCount_ = 0;
        currentEnd_ = 0; // the bucket may have moved
    }

    const std::uint16_t* levels_;
    std::vector<std::vector<std::uint32_t>>& buckets_;
    std::vector<std::uint64_t>& first_;
    std::vector<std::uint32_t>& staged_;
    std::size_t stagedCount_ = 0;
    std::size_t ringMask_ = 0;
    std::uint32_t level_;
    std::size_t firstTaken_ = 0;
    std::size_t taken_ = 0;
    const std::uint32_t* current_ = nullptr;
    std::size_t currentEnd_ = 0;
};

// A line can run through the one pixel that joins a spur to the rest of its grain; the spur
// is then out of reach of every marker. It goes with the line rather than become a grain of
// its own without a centre.
void dropCutOffPixels(std::size_t width, std::int32_t* labels, std::vector<std::uint32_t>& lines)
{
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t p = lines[k];
        for (const std::size_t q : {p - width, p - 1, p + 1, p + width})
            if (labels[q] == 0) {
                labels[q] = kWatershedLine;
                lines.push_back(static_cast<std::uint32_t>(q));
            }
    }
}

// `labels` as above, with the markers' numbers at scratch.markers; `top` is their highest level.
void flood(const std::uint16_t* levels, std::size_t w, std::int32_t* labels, std::uint32_t top, std::uint32_t step,
           WatershedScratch& scratch)
{
    std::vector<std::uint32_t>& lines = scratch.lines;
    lines.clear();
    LevelQueue queue(levels, top, step, scratch);
    for (const std::size_t p : scratch.markers)
        for (const std::size_t q : {p - w, p - 1, p + 1, p + w})
            if (labels[q] == 0) {
                queue.pushFirst(q);
                labels[q] = kQueued;
            }
    queue.startFlood();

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
            continue;
        }
        labels[p] = label;
        const std::int32_t around[4] = {up, left, right, down};
        const std::size_t at[4] = {p - w, p - 1, p + 1, p + w};
        for (std::size_t k = 0; k < 4; ++k) {
            const bool fresh = around[k] == 0;
            queue.push(at[k], fresh);
            labels[at[k]] = fresh ? kQueued : around[k];
        }
        queue.settle();
    }
    dropCutOffPixels(w, labels, lines);
}

// The largest difference of level between two 4-neighbours that are both in the mask.
std::uint32_t largestStep(const std::vector<std::uint16_t>& levels, std::size_t w)
{
    std::uint32_t step = 0;
    auto compare = [&](std::size_t p, std::size_t q) {
        if (levels[p] != 0 && levels[q] != 0)
            step = std::max<std::uint32_t>(step, static_cast<std::uint32_t>(std::abs(levels[p] - levels[q])));
    };
    for (std::size_t p = 0; p + 1 < levels.size(); ++p) {
        compare(p, p + 1);
        if (p + w < levels.size())
            compare(p, p + w);
    }
    return step;
}

} // namespace

void floodFromMarkers(const std::uint16_t* levels, int width, int height, std::int32_t* labels, std::uint32_t step,
                      WatershedScratch& scratch)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t p = 0; p < pixels; ++p)
        labels[p] = levels[p] == 0 ? kQueued : 0;
    std::uint32_t top = 0;
    for (const std::uint32_t p : scratch.markers)
        top = std::max<std::uint32_t>(top, levels[p]);
    writeMarkers(scratch, labels);
    flood(levels, static_cast<std::size_t>(width), labels, top, step, scratch);
}

Labels watershed(const DistanceLevels& levels, const Labels& markers)
{
    const std::vector<std::uint16_t> ring = padded16(levels);
    const std::vector<std::int32_t> given = padded(markers);
    std::vector<std::int32_t> labels(ring.size());
    WatershedScratch scratch;
    std::uint32_t top = 0;
    // Positive labels given on the background are seen by the flood; other given labels stay
    // out of it. All of them are kept.
    for (std::size_t p = 0; p < ring.size(); ++p) {
        const bool inMask = ring[p] != 0;
        if (inMask && given[p] > 0) {
            scratch.markers.push_back(static_cast<std::uint32_t>(p));
            top = std::max<std::uint32_t>(top, ring[p]);
        }
        labels[p] = given[p] > 0 || (inMask && given[p] == 0) ? given[p] : kQueued;
    }
    const std::size_t w = static_cast<std::size_t>(levels.width) + 2;
    if (!scratch.markers.empty())
        flood(ring.data(), w, labels.data(), top, largestStep(ring, w), scratch);
    for (std::size_t p = 0; p < ring.size(); ++p)
        labels[p] = ring[p] == 0 || given[p] < 0 ? given[p] : labels[p];
    return unpadded(labels, levels.width, levels.height);
}

} // namespace morpho
