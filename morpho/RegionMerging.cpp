// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/RegionMerging.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <queue>
#include <unordered_map>

#include "morpho/Watershed.h"

namespace morpho {

namespace {

// Measures how strongly neighbouring regions are parted along their line pixels and joins those
// parted too weakly. Boundaries are summed per pair of labels, then Merger queues the weak ones,
// joins the weakest and queues the summed boundaries that result. The raster keeps its old labels
// until the queue is empty; then each label is replaced by its root, and line pixels left with a
// single region around them are filled.
std::uint64_t pairKey(std::int32_t a, std::int32_t b)
{
    // The order of the arguments does not matter: (7, 3) and (3, 7) both give 3 in the upper half
    // and 7 in the lower.
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32 |
           static_cast<std::uint32_t>(std::max(a, b));
}

// The distinct regions among the 4-neighbours of pixel p; returns how many (at most 4).
int regionsAround(const std::int32_t* labels, std::size_t p, std::size_t w, std::int32_t (&found)[4])
{
    int n = 0;
    for (const std::int32_t l : {labels[p - w], labels[p - 1], labels[p + 1], labels[p + w]})
        if (l > 0 && std::find(found, found + n, l) == found + n)
            found[n++] = l;
    return n;
}

// Union-find over the labels, which index it directly; a label that is its own parent is a root.
struct Forest {
    std::vector<std::int32_t> parent;
    std::int32_t root(std::int32_t l)
    {
        // Each step also points the label at its grandparent, which shortens later lookups: with 7
        // -> 5 -> 2, asking for 7 leaves it pointing at 2.
        while (parent[static_cast<std::size_t>(l)] != l)
            l = parent[static_cast<std::size_t>(l)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(l)])];
        return l;
    }
};

using Neighbours = std::unordered_map<std::int32_t, RegionBoundary>; // by the other region's root

// Ordered by mean alone; with std::greater the priority queue hands out the smallest mean first.
struct Candidate {
    double mean;
    std::int32_t a, b;
    double length; // as when queued: a changed boundary is queued anew
    bool operator>(const Candidate& o) const { return mean > o.mean; }
};

// around_ holds each live boundary twice, once under each of its regions, and the two copies must
// stay equal. queue_ may lag behind: outdated entries are left in it and dropped when popped.
class Merger {
public:
    Merger(const std::vector<RegionBoundary>& boundaries, std::int32_t largestLabel, double weakest)
        : weakest_(weakest), around_(static_cast<std::size_t>(largestLabel) + 1)
    {
        forest_.parent.resize(static_cast<std::size_t>(largestLabel) + 1);
        std::iota(forest_.parent.begin(), forest_.parent.end(), 0);
        for (const RegionBoundary& b : boundaries) {
            around_[static_cast<std::size_t>(b.a)][b.b] = b;
            around_[static_cast<std::size_t>(b.b)][b.a] = b;
            queue(b);
        }
    }

    int run()
    {
        int merges = 0;
        while (!queue_.empty()) {
            const Candidate c = queue_.top();
            queue_.pop();
            // A region that was absorbed is no longer its own root; its boundaries now stand under
            // the root's label.
            if (forest_.root(c.a) != c.a || forest_.root(c.b) != c.b)
                continue;
            // Each addition makes a boundary longer, so an unequal length marks an entry from
            // before a merge. If 2-5 was queued at length 4 and then gained 3 pixels, the entry
            // with 4 is dropped; one with 7 is queued only if its mean is still weak.
            const auto it = around_[static_cast<std::size_t>(c.a)].find(c.b);
            if (it == around_[static_cast<std::size_t>(c.a)].end() || it->second.length != c.length)
                continue; // stale
            join(c.a, c.b);
            ++merges;
        }
        return merges;
    }

    std::int32_t root(std::int32_t l) { return forest_.root(l); }

private:
    void queue(const RegionBoundary& b)
    {
        // Stronger boundaries stay out of the queue but remain in around_, since a later merge can
        // add a weak stretch and bring their mean below the limit.
        if (b.mean() < weakest_)
            queue_.push({b.mean(), b.a, b.b, b.length});
    }

    // b joins a (the smaller label stays the root); b's boundaries move over to a.
    void join(std::int32_t a, std::int32_t b)
    {
        // Parents are thus smaller than their children, which rules out cycles and leaves the
        // smallest label of the parts as root.
        if (b < a)
            std::swap(a, b);
        forest_.parent[static_cast<std::size_t>(b)] = a;
        Neighbours moved = std::move(around_[static_cast<std::size_t>(b)]);
        around_[static_cast<std::size_t>(b)].clear();
        around_[static_cast<std::size_t>(a)].erase(b);
        for (auto& [other, boundary] : moved) {
            // The boundary between the two parts vanishes with the merge; carried over, it would
            // make a its own neighbour.
            if (other == a)
                continue;
            Neighbours& theirs = around_[static_cast<std::size_t>(other)];
            theirs.erase(b);
            // Created empty if a did not touch this region before, so moving and adding are the
            // same code. Sums 40 over 4 pixels and 90 over 6 become 130 over 10, a mean of 13.
            RegionBoundary& joined = around_[static_cast<std::size_t>(a)][other];
            joined.a = std::min(a, other);
            joined.b = std::max(a, other);
            joined.sum += boundary.sum;
            joined.length += boundary.length;
            theirs[a] = joined;
            queue(joined);
        }
    }

    double weakest_;
    Forest forest_;
    std::vector<Neighbours> around_;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> queue_;
};

} // namespace

std::vector<RegionBoundary> regionBoundaries(const std::int32_t* labels, const unsigned char* strength, int width,
                                             int height)
{
    const std::size_t w = static_cast<std::size_t>(width);
    std::map<std::uint64_t, RegionBoundary> pairs;
    // The outer ring is skipped, so the four neighbours can be read without bounds checks.
    for (std::size_t y = 1; y + 1 < static_cast<std::size_t>(height); ++y)
        for (std::size_t x = 1; x + 1 < w; ++x) {
            const std::size_t p = y * w + x;
            if (labels[p] != kWatershedLine)
                continue;
            std::int32_t found[4];
            const int n = regionsAround(labels, p, w, found);
            // A pixel where three regions meet counts in full for each of the three pairs.
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j) {
                    RegionBoundary& b = pairs[pairKey(found[i], found[j])];
                    b.a = std::min(found[i], found[j]);
                    b.b = std::max(found[i], found[j]);
                    b.sum += strength[p];
                    b.length += 1;
                }
        }
    std::vector<RegionBoundary> out;
    out.reserve(pairs.size());
    for (const auto& [key, b] : pairs)
        out.push_back(b);
    return out;
}

int mergeWeakBoundaries(std::int32_t* labels, const unsigned char* strength, int width, int height, double weakest)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::int32_t largest = pixels ? *std::max_element(labels, labels + pixels) : 0;
    if (largest <= 0)
        return 0;
    Merger merger(regionBoundaries(labels, strength, width, height), largest, weakest);
    const int merges = merger.run();
    if (merges == 0)
        return 0;
    // This must come before the line pixels are looked at, so that the parts of a merged region
    // count as one there.
    for (std::size_t p = 0; p < pixels; ++p)
        if (labels[p] > 0)
            labels[p] = merger.root(labels[p]);
    const std::size_t w = static_cast<std::size_t>(width);
    // Runs over the ring too, where the neighbours of p can lie outside the raster, so the ring
    // must not hold kWatershedLine. Filling in place lets a filled pixel count as region for the
    // line pixels after it.
    for (std::size_t p = 0; p < pixels; ++p)
        if (labels[p] == kWatershedLine) {
            std::int32_t found[4];
            if (regionsAround(labels, p, w, found) == 1)
                labels[p] = found[0];
        }
    return merges;
}

} // namespace morpho
