// SPDX-License-Identifier: GPL-3.0-or-later
// Markers by bounded floods: the local maxima are taken from the highest down, and each floods
// the pixels above its depth (its peak minus the least dynamic). A flood that reaches a higher
// pixel, or a pixel that an earlier flood reached (connected above a depth at least as high
// to a peak at least as high), shows a dynamic too small; one that runs out is a centre's. Each
// pixel is flooded once at most, and centres are rare, so the work is mostly the one pass that
// finds the local maxima.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "morpho/PaddedRaster.h"
#include "morpho/Watershed.h"

namespace morpho {

namespace {

enum Flag : unsigned char { kPlain = 0, kCandidate = 1, kFlooding = 2, kFlooded = 3 };

// Least dynamic in levels for a peak level, at least 1 (0 would keep plateau pieces apart).
class DynamicRule {
public:
    explicit DynamicRule(const MarkerRule& rule)
        : floor_(std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(clampedPixels(rule.minDynamic) * kLevelsPerPixel)))),
          relative_(std::isfinite(rule.relative) ? std::clamp(rule.relative, 0.0, 0.95) : 0.0)
    {
    }

    std::uint32_t levels(std::uint32_t peak) const
    {
        return std::max(floor_, static_cast<std::uint32_t>(relative_ * peak + 0.5));
    }

    // Pixels above this level are within the dynamic of the peak.
    std::uint32_t depth(std::uint32_t peak) const
    {
        const std::uint32_t d = levels(peak);
        return peak > d ? peak - d : 0;
    }

private:
    static double clampedPixels(double h) { return std::isfinite(h) ? std::clamp(h, 0.0, 4096.0) : MarkerRule{}.minDynamic; }

    std::uint32_t floor_;
    double relative_;
};

// 65535 - level first: highest level first, then scan order.
void addCandidate(const std::uint16_t* row, std::size_t y, std::size_t w, std::size_t x, std::vector<std::uint64_t>& candidates)
{
    candidates.push_back(static_cast<std::uint64_t>(0xFFFF - row[x]) << 32 | (y * w + x));
}

// Flags every interior pixel at or above `lowestPeak` that no 4-neighbour exceeds, and lists
// them by decreasing level, then scan order. Branch-free per row, so that it vectorises.
void findLocalMaxima(const std::uint16_t* levels, std::size_t w, std::size_t h, std::uint32_t lowestPeak,
                     WatershedScratch& scratch)
{
    scratch.flags.resize(w * h);
    scratch.candidates.clear();
    const std::uint16_t lowest = static_cast<std::uint16_t>(std::min<std::uint32_t>(lowestPeak, 0xFFFF));
    for (std::size_t y = 1; y + 1 < h; ++y) {
        const std::uint16_t* row = levels + y * w;
        const std::uint16_t *up = row - w, *down = row + w;
        unsigned char* flags = scratch.flags.data() + y * w;
        for (std::size_t x = 1; x + 1 < w; ++x) {
            const std::uint16_t l = row[x];
            flags[x] = static_cast<unsigned char>((l >= lowest) & (l >= row[x - 1]) & (l >= row[x + 1]) & (l >= up[x]) &
                                                  (l >= down[x]));
        }
        // Maxima are few: whole words of flags are skipped at a time.
        std::size_t x = 1;
        for (; x + 8 < w; x += 8) {
            std::uint64_t word;
            std::memcpy(&word, flags + x, sizeof word);
            if (word != 0)
                for (std::size_t k = x; k < x + 8; ++k)
                    if (flags[k])
                        addCandidate(row, y, w, k, scratch.candidates);
        }
        for (; x + 1 < w; ++x)
            if (flags[x])
                addCandidate(row, y, w, x, scratch.candidates);
    }
    std::sort(scratch.candidates.begin(), scratch.candidates.end());
}

// Floods from `seed` the pixels above its depth; false as soon as it meets a higher pixel or
// an earlier flood. The flooded pixels stay flagged, whatever the outcome.
bool floodsAlone(const std::uint16_t* levels, std::size_t w, std::uint32_t seed, std::uint32_t depth,
                 WatershedScratch& scratch)
{
    const std::uint32_t peak = levels[seed];
    unsigned char* flags = scratch.flags.data();
    std::vector<std::uint32_t>& visited = scratch.visited;
    const std::size_t first = visited.size();
    visited.push_back(seed);
    flags[seed] = kFlooding;
    bool alone = true;
    for (std::size_t next = first; next < visited.size() && alone; ++next) {
        const std::size_t p = visited[next];
        for (const std::size_t q : {p - w, p - 1, p + 1, p + w}) {
            const std::uint32_t l = levels[q];
            if (l <= depth || flags[q] == kFlooding)
                continue; // below the depth (or background), or already in this flood
            if (l > peak || flags[q] == kFlooded) {
                alone = false;
                break;
            }
            flags[q] = kFlooding;
            visited.push_back(static_cast<std::uint32_t>(q));
        }
    }
    for (std::size_t k = first; k < visited.size(); ++k)
        flags[visited[k]] = kFlooded;
    return alone;
}

// Lists the plateau of equal level around `seed` (all of it flooded from the seed).
void listPlateau(const std::uint16_t* levels, std::size_t w, std::uint32_t seed, std::vector<std::uint32_t>& marked,
                 std::vector<unsigned char>& flags)
{
    const std::uint16_t level = levels[seed];
    std::size_t next = marked.size();
    marked.push_back(seed);
    flags[seed] = kPlain; // kPlain marks listed plateau pixels here: no flood runs any more
    while (next < marked.size()) {
        const std::size_t p = marked[next++];
        for (const std::size_t q : {p - w, p - 1, p + 1, p + w})
            if (levels[q] == level && flags[q] == kFlooded) {
                flags[q] = kPlain;
                marked.push_back(static_cast<std::uint32_t>(q));
            }
    }
}

} // namespace

std::uint32_t peakFloor(const MarkerRule& rule)
{
    const DynamicRule dynamic(rule);
    std::uint32_t peak = kLowestLevel;
    while (peak < 0xFFFF && dynamic.depth(peak) < kLowestLevel)
        ++peak;
    return peak;
}

int findMarkers(const std::uint16_t* levels, int width, int height, const MarkerRule& rule, std::uint32_t lowestPeak,
                WatershedScratch& scratch)
{
    const std::size_t w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
    scratch.markers.clear();
    scratch.markerEnds.clear();
    if (w < 3 || h < 3)
        return 0;
    findLocalMaxima(levels, w, h, lowestPeak, scratch);
    const DynamicRule dynamic(rule);
    scratch.visited.clear();
    std::vector<std::uint32_t>& centres = scratch.lines; // borrowed until the flood
    centres.clear();
    for (const std::uint64_t c : scratch.candidates) {
        const auto p = static_cast<std::uint32_t>(c);
        if (scratch.flags[p] != kCandidate)
            continue; // reached by an earlier flood
        if (floodsAlone(levels, w, p, dynamic.depth(levels[p]), scratch))
            centres.push_back(p);
    }
    for (const std::uint32_t p : centres) {
        listPlateau(levels, w, p, scratch.markers, scratch.flags);
        scratch.markerEnds.push_back(static_cast<std::uint32_t>(scratch.markers.size()));
    }
    return static_cast<int>(centres.size());
}

void writeMarkers(const WatershedScratch& scratch, std::int32_t* labels)
{
    std::size_t k = 0;
    for (std::size_t m = 0; m < scratch.markerEnds.size(); ++m)
        for (; k < scratch.markerEnds[m]; ++k)
            labels[scratch.markers[k]] = static_cast<std::int32_t>(m + 1);
}

DistanceLevels distanceLevels(const SquaredDistances& squared)
{
    DistanceLevels out(static_cast<unsigned>(squared.width), static_cast<unsigned>(squared.height));
    std::transform(squared.data, squared.data + squared.pixelCount(), out.data, distanceLevel);
    return out;
}

Labels findMarkers(const DistanceLevels& levels, const MarkerRule& rule)
{
    const std::vector<std::uint16_t> ring = padded16(levels);
    WatershedScratch scratch;
    findMarkers(ring.data(), levels.width + 2, levels.height + 2, rule, 1, scratch);
    std::vector<std::int32_t> labels(ring.size(), 0);
    writeMarkers(scratch, labels.data());
    return unpadded(labels, levels.width, levels.height);
}

} // namespace morpho
