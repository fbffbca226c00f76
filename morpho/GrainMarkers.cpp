// Markers by dynamics: the pixels are visited from the highest distance down, each joining the
// basins of its visited neighbours through a union-find whose root is the basin's highest
// pixel. Where two basins meet, the lower one's dynamic is its peak minus the current level:
// deep enough, and its peak is a marker.
#include <algorithm>
#include <cmath>

#include "morpho/PaddedRaster.h"
#include "morpho/Watershed.h"

namespace {

std::int32_t findRoot(std::vector<std::int32_t>& parent, std::int32_t k)
{
    while (parent[static_cast<std::size_t>(k)] != k) {
        const std::int32_t up = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(k)])];
        parent[static_cast<std::size_t>(k)] = up;
        k = up;
    }
    return k;
}

// The mask pixels by decreasing level (counting sort); equal levels in index order.
void sortByLevel(const std::uint32_t* levels, std::size_t n, std::vector<std::uint32_t>& order,
                 std::vector<std::int32_t>& count)
{
    std::uint32_t top = 0;
    std::size_t pixels = 0;
    for (std::size_t p = 0; p < n; ++p) {
        top = std::max(top, levels[p]);
        pixels += levels[p] != 0;
    }
    count.assign(static_cast<std::size_t>(top) + 2, 0);
    for (std::size_t p = 0; p < n; ++p)
        ++count[static_cast<std::size_t>(top - levels[p])]; // highest level first
    std::int32_t start = 0;
    for (std::int32_t& c : count) {
        const std::int32_t here = c;
        c = start;
        start += here;
    }
    order.resize(n);
    for (std::size_t p = 0; p < n; ++p)
        order[static_cast<std::size_t>(count[static_cast<std::size_t>(top - levels[p])]++)] = static_cast<std::uint32_t>(p);
    order.resize(pixels); // background (level 0) sorts last
}

// Numbers the plateau of equal level around `seed` with `label`.
void markPlateau(const std::uint32_t* levels, std::size_t width, std::uint32_t seed, std::int32_t label,
                 std::int32_t* labels, std::vector<std::uint32_t>& stack)
{
    const std::uint32_t level = levels[seed];
    stack.clear();
    stack.push_back(seed);
    labels[seed] = label;
    while (!stack.empty()) {
        const std::size_t p = stack.back();
        stack.pop_back();
        for (const std::size_t q : {p - width, p - 1, p + 1, p + width})
            if (levels[q] == level && labels[q] == 0) {
                labels[q] = label;
                stack.push_back(static_cast<std::uint32_t>(q));
            }
    }
}

} // namespace

std::uint32_t distanceLevel(std::uint32_t squared)
{
    if (squared == kNoBackground)
        return 1;
    return static_cast<std::uint32_t>(std::lround(kLevelsPerPixel * std::sqrt(static_cast<double>(squared))));
}

DistanceLevels distanceLevels(const SquaredDistances& squared)
{
    DistanceLevels out(static_cast<unsigned>(squared.width), static_cast<unsigned>(squared.height));
    std::transform(squared.data, squared.data + squared.pixelCount(), out.data, distanceLevel);
    return out;
}

int findMarkers(const std::uint32_t* levels, int width, int height, std::uint32_t minDynamicLevels,
                std::int32_t* labels, WatershedScratch& scratch)
{
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t n = w * static_cast<std::size_t>(height);
    minDynamicLevels = std::max<std::uint32_t>(minDynamicLevels, 1); // 0 would keep plateau pieces
    sortByLevel(levels, n, scratch.order, scratch.head);
    std::vector<std::int32_t>& parent = scratch.links;
    parent.assign(n, -1);
    std::vector<std::uint32_t>& kept = scratch.kept;
    kept.clear();

    for (const std::uint32_t p : scratch.order) {
        const std::int32_t self = static_cast<std::int32_t>(p);
        parent[p] = self;
        for (const std::size_t q : {p - w, std::size_t{p} - 1, std::size_t{p} + 1, p + w}) {
            if (parent[q] < 0)
                continue; // background or not visited yet
            const std::int32_t a = findRoot(parent, static_cast<std::int32_t>(q));
            const std::int32_t b = findRoot(parent, self);
            if (a == b)
                continue;
            // The basin with the lower peak (the one holding p on a tie) joins the other.
            const bool aLower = levels[a] < levels[b];
            const std::int32_t lower = aLower ? a : b, higher = aLower ? b : a;
            if (levels[lower] - levels[p] >= minDynamicLevels)
                kept.push_back(static_cast<std::uint32_t>(lower));
            parent[static_cast<std::size_t>(lower)] = higher;
        }
    }
    for (const std::uint32_t p : scratch.order)
        if (parent[p] == static_cast<std::int32_t>(p))
            kept.push_back(p); // the highest maximum of its region

    // Highest maxima first, so that the numbering does not depend on the meeting order.
    std::stable_sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) { return levels[a] > levels[b]; });
    std::vector<std::uint32_t>& stack = scratch.order; // the visit order is no longer needed
    std::int32_t label = 0;
    for (const std::uint32_t p : kept)
        markPlateau(levels, w, p, ++label, labels, stack);
    return label;
}

Labels findMarkers(const DistanceLevels& levels, double minDynamic)
{
    std::vector<std::uint32_t> ring = padded(levels);
    std::vector<std::int32_t> labels(ring.size(), 0);
    WatershedScratch scratch;
    const auto minLevels = static_cast<std::uint32_t>(std::max(0.0, std::round(minDynamic * kLevelsPerPixel)));
    findMarkers(ring.data(), levels.width + 2, levels.height + 2, minLevels, labels.data(), scratch);
    return unpadded(labels, levels.width, levels.height);
}
