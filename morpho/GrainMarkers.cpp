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

// The pixels by decreasing level (counting sort); equal levels in list order.
void sortByLevel(const std::uint32_t* levels, const std::uint32_t* pixels, std::size_t count,
                 std::vector<std::uint32_t>& order, std::vector<std::int32_t>& start)
{
    std::uint32_t top = 0;
    for (std::size_t k = 0; k < count; ++k)
        top = std::max(top, levels[pixels[k]]);
    start.assign(static_cast<std::size_t>(top) + 1, 0);
    for (std::size_t k = 0; k < count; ++k)
        ++start[static_cast<std::size_t>(top - levels[pixels[k]])]; // highest level first
    std::int32_t next = 0;
    for (std::int32_t& c : start) {
        const std::int32_t here = c;
        c = next;
        next += here;
    }
    order.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        order[static_cast<std::size_t>(start[static_cast<std::size_t>(top - levels[pixels[k]])]++)] = pixels[k];
}

// Numbers the plateau of equal level around `seed` with `label`.
// Numbers the plateau of equal level around `seed` with `label` and lists its pixels.
void markPlateau(const std::uint32_t* levels, std::size_t width, std::uint32_t seed, std::int32_t label,
                 std::int32_t* labels, std::vector<std::uint32_t>& marked)
{
    const std::uint32_t level = levels[seed];
    std::size_t next = marked.size();
    marked.push_back(seed);
    labels[seed] = label;
    while (next < marked.size()) {
        const std::size_t p = marked[next++];
        for (const std::size_t q : {p - width, p - 1, p + 1, p + width})
            if (levels[q] == level && labels[q] == 0) {
                labels[q] = label;
                marked.push_back(static_cast<std::uint32_t>(q));
            }
    }
}

} // namespace

DistanceLevels distanceLevels(const SquaredDistances& squared)
{
    DistanceLevels out(static_cast<unsigned>(squared.width), static_cast<unsigned>(squared.height));
    std::transform(squared.data, squared.data + squared.pixelCount(), out.data, distanceLevel);
    return out;
}

void listMaskPixels(const std::uint32_t* levels, std::size_t n, std::vector<std::uint32_t>& pixels)
{
    pixels.clear();
    for (std::size_t p = 0; p < n; ++p)
        if (levels[p] != 0)
            pixels.push_back(static_cast<std::uint32_t>(p));
}

int findMarkers(const std::uint32_t* levels, int width, const std::uint32_t* pixels, std::size_t count,
                std::uint32_t minDynamicLevels, std::int32_t* labels, WatershedScratch& scratch)
{
    const std::size_t w = static_cast<std::size_t>(width);
    minDynamicLevels = std::max<std::uint32_t>(minDynamicLevels, 1); // 0 would keep plateau pieces
    sortByLevel(levels, pixels, count, scratch.order, scratch.head);
    std::vector<std::int32_t>& parent = scratch.links;
    std::size_t last = 0;
    for (std::size_t k = 0; k < count; ++k)
        last = std::max<std::size_t>(last, pixels[k]);
    if (parent.size() <= last + w)
        parent.resize(last + w + 1);
    for (std::size_t k = 0; k < count; ++k)
        parent[pixels[k]] = -1; // not visited yet
    std::vector<std::uint32_t>& kept = scratch.kept;
    kept.clear();

    for (const std::uint32_t p : scratch.order) {
        std::int32_t root = static_cast<std::int32_t>(p);
        parent[p] = root;
        for (const std::size_t q : {p - w, std::size_t{p} - 1, std::size_t{p} + 1, p + w}) {
            if (levels[q] == 0 || parent[q] < 0)
                continue; // background or not visited yet
            const std::int32_t other = findRoot(parent, static_cast<std::int32_t>(q));
            if (other == root)
                continue;
            // The basin with the lower peak (the one holding p on a tie) joins the other.
            const bool otherLower = levels[other] < levels[root];
            const std::int32_t lower = otherLower ? other : root, higher = otherLower ? root : other;
            if (levels[lower] - levels[p] >= minDynamicLevels)
                kept.push_back(static_cast<std::uint32_t>(lower));
            parent[static_cast<std::size_t>(lower)] = higher;
            root = higher;
        }
    }
    for (const std::uint32_t p : scratch.order)
        if (parent[p] == static_cast<std::int32_t>(p))
            kept.push_back(p); // the highest maximum of its region

    // Highest maxima first, so that the numbering does not depend on the meeting order.
    std::stable_sort(kept.begin(), kept.end(), [&](std::uint32_t a, std::uint32_t b) { return levels[a] > levels[b]; });
    scratch.markers.clear();
    std::int32_t label = 0;
    for (const std::uint32_t p : kept)
        markPlateau(levels, w, p, ++label, labels, scratch.markers);
    return label;
}

Labels findMarkers(const DistanceLevels& levels, double minDynamic)
{
    std::vector<std::uint32_t> ring = padded(levels);
    std::vector<std::int32_t> labels(ring.size(), 0);
    WatershedScratch scratch;
    std::vector<std::uint32_t> pixels;
    listMaskPixels(ring.data(), ring.size(), pixels);
    const double h = std::isfinite(minDynamic) ? std::clamp(minDynamic, 0.0, 4096.0) : 0.0;
    const auto minLevels = static_cast<std::uint32_t>(std::round(h * kLevelsPerPixel));
    findMarkers(ring.data(), levels.width + 2, pixels.data(), pixels.size(), minLevels, labels.data(), scratch);
    return unpadded(labels, levels.width, levels.height);
}
