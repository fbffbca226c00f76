// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/MaskComponents.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// The first x from `x` on where (row[x] == 255) == full, eight bytes at a time.
std::size_t skip(const unsigned char* row, std::size_t x, std::size_t width, bool full)
{
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
        while (x + 8 <= width) {
            std::uint64_t word;
            std::memcpy(&word, row + x, sizeof word);
            const std::uint64_t inverse = ~word; // 0 bytes where the row is 255
            // Bytes of 255 (the high bit of each zero byte of the inverse, exact for the lowest
            // one), or bytes that are not 255.
            const std::uint64_t hits = full ? (inverse - ones) & ~inverse & highs : inverse;
            if (hits != 0)
                return x + static_cast<std::size_t>(std::countr_zero(hits)) / 8;
            x += 8;
        }
    }
    while (x < width && (row[x] == 255) != full)
        ++x;
    return x;
}

// Appends the row's stretches of 255 pixels.
void appendRuns(const unsigned char* row, std::uint32_t y, std::size_t width, std::vector<MaskRun>& runs)
{
    std::size_t x = 0;
    while (true) {
        x = skip(row, x, width, true);
        if (x == width)
            return;
        const std::size_t begin = x;
        x = skip(row, x, width, false);
        runs.push_back({y, static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(x)});
    }
}

constexpr std::size_t kRunsKept = std::size_t{1} << 21; // 32 MiB of runs and parents

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t k)
{
    while (parent[k] != k) {
        parent[k] = parent[parent[k]];
        k = parent[k];
    }
    return k;
}

// The earlier run stays root, so roots come in the order of each region's first pixel.
void unite(std::vector<std::uint32_t>& parent, std::uint32_t a, std::uint32_t b)
{
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    if (a != b)
        parent[std::max(a, b)] = std::min(a, b);
}

} // namespace

MaskComponents findMaskComponents(const GreyImage& mask)
{
    const std::size_t w = static_cast<std::size_t>(std::max(mask.width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(mask.height, 0));
    // Reserving the worst case (one run per two pixels) touches no memory yet and spares the
    // copies of growing buffers. Kept per thread: a fresh mapping of that size would have its
    // pages faulted in (and zeroed) again by every call.
    thread_local std::vector<MaskRun> runs;
    thread_local std::vector<std::uint32_t> parent;
    runs.clear();
    parent.clear();
    runs.reserve((w / 2 + 1) * h);
    parent.reserve((w / 2 + 1) * h);
    std::size_t aboveBegin = 0, aboveEnd = 0; // the previous row's runs
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t first = runs.size();
        appendRuns(mask.data + y * w, static_cast<std::uint32_t>(y), w, runs);
        for (std::size_t k = first; k < runs.size(); ++k)
            parent.push_back(static_cast<std::uint32_t>(k));
        // Join with the overlapping runs of the row above.
        std::size_t a = aboveBegin;
        for (std::size_t k = first; k < runs.size(); ++k) {
            while (a < aboveEnd && runs[a].end <= runs[k].begin)
                ++a;
            for (std::size_t b = a; b < aboveEnd && runs[b].begin < runs[k].end; ++b)
                unite(parent, static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(k));
        }
        aboveBegin = first;
        aboveEnd = runs.size();
    }

    // Number the components in place of the parents: a run's parent comes before it (the
    // earlier run stays root), so it holds its component's number by the time the run is seen.
    // Then group the runs with a counting sort.
    MaskComponents out;
    std::vector<std::uint32_t>& id = parent;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (parent[k] == k) {
            id[k] = static_cast<std::uint32_t>(out.components.size());
            MaskComponent c;
            c.left = runs[k].begin;
            c.right = runs[k].end;
            c.top = runs[k].y;
            c.bottom = runs[k].y + 1;
            out.components.push_back(c);
        } else {
            id[k] = id[parent[k]];
        }
        MaskComponent& c = out.components[id[k]];
        ++c.runCount;
        c.area += runs[k].end - runs[k].begin;
        c.left = std::min(c.left, runs[k].begin);
        c.right = std::max(c.right, runs[k].end);
        c.bottom = runs[k].y + 1;
    }
    std::uint32_t next = 0;
    for (MaskComponent& c : out.components) {
        c.firstRun = next;
        next += c.runCount;
    }
    out.runs.resize(runs.size());
    std::vector<std::uint32_t> fill(out.components.size(), 0);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const MaskComponent& c = out.components[id[k]];
        out.runs[c.firstRun + fill[id[k]]++] = runs[k];
    }
    // Only the pages touched stay with the thread; a mask of very many runs gives them back.
    if (runs.size() > kRunsKept) {
        runs = {};
        parent = {};
    }
    return out;
}
