// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/MaskComponents.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace morpho {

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

constexpr std::size_t kRunsKept = std::size_t{1} << 20; // 40 MiB at most of runs, parents and boxes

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

// A component's box and run count while all of them are gathered, before the small ones are
// left out: a noisy mask has millions of one-pixel components.
struct Box {
    std::uint32_t left, top, right, bottom, runCount;
    std::uint32_t root; // the component's first run
    std::uint32_t kept; // index among the components returned, or kDropped
};
constexpr std::uint32_t kDropped = ~std::uint32_t{0};
// Marks, in place of a box index, a component seen with a single run so far: when every
// component of one run is to be left out, boxes are made from the second run on, which spares
// most of them on a noisy mask.
constexpr std::uint32_t kOneRun = std::uint32_t{1} << 31;

// The rows' runs, with parents joining the runs of each region.
void joinRuns(const GreyImage& mask, std::vector<MaskRun>& runs, std::vector<std::uint32_t>& parent)
{
    const std::size_t w = static_cast<std::size_t>(std::max(mask.width, 0));
    const std::size_t h = static_cast<std::size_t>(std::max(mask.height, 0));
    // Reserving the worst case (one run per two pixels) touches no memory yet and spares the
    // copies of growing buffers.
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
}

// Turns the parents into box numbers (or kOneRun marks) and gathers the boxes. A run's parent
// comes before it (the earlier run stays root), so it holds its number by the time the run is
// seen.
void gatherBoxes(const std::vector<MaskRun>& runs, std::vector<std::uint32_t>& parent, bool oneRunDropped,
                 std::vector<Box>& boxes)
{
    std::vector<std::uint32_t>& id = parent;
    auto newBox = [&](std::size_t root) {
        const MaskRun& r = runs[root];
        id[root] = static_cast<std::uint32_t>(boxes.size());
        boxes.push_back(Box{r.begin, r.y, r.end, r.y + 1, 1, static_cast<std::uint32_t>(root), kDropped});
        return id[root];
    };
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (parent[k] == k) {
            if (oneRunDropped)
                id[k] = kOneRun | static_cast<std::uint32_t>(k);
            else
                newBox(k);
            continue;
        }
        const std::uint32_t up = id[parent[k]];
        const std::uint32_t b = up & kOneRun ? newBox(up & ~kOneRun) : up;
        id[k] = b;
        Box& box = boxes[b];
        ++box.runCount;
        box.left = std::min(box.left, runs[k].begin);
        box.right = std::max(box.right, runs[k].end);
        box.bottom = runs[k].y + 1;
    }
}

// The components whose box is large enough, in the order of their first run, with their runs
// grouped by a counting sort.
MaskComponents keptComponents(const std::vector<MaskRun>& runs, const std::vector<std::uint32_t>& id,
                              std::vector<Box>& boxes, std::uint32_t minSide)
{
    MaskComponents out;
    for (std::uint32_t b = 0; b < boxes.size(); ++b) {
        const Box& box = boxes[b];
        if (box.right - box.left >= minSide && box.bottom - box.top >= minSide) {
            MaskComponent c;
            c.firstRun = b; // the box, until the runs are counted
            c.left = box.left;
            c.top = box.top;
            c.right = box.right;
            c.bottom = box.bottom;
            out.components.push_back(c);
        }
    }
    // Boxes made at a region's second run come in that run's order.
    auto byRoot = [&](const MaskComponent& a, const MaskComponent& b) { return boxes[a.firstRun].root < boxes[b.firstRun].root; };
    if (!std::is_sorted(out.components.begin(), out.components.end(), byRoot))
        std::sort(out.components.begin(), out.components.end(), byRoot);
    std::uint32_t next = 0;
    for (std::uint32_t c = 0; c < out.components.size(); ++c) {
        Box& box = boxes[out.components[c].firstRun];
        box.kept = c;
        out.components[c].firstRun = next;
        next += box.runCount;
    }
    out.runs.resize(next);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const std::uint32_t kept = id[k] & kOneRun ? kDropped : boxes[id[k]].kept;
        if (kept == kDropped)
            continue;
        MaskComponent& c = out.components[kept];
        out.runs[c.firstRun + c.runCount++] = runs[k];
        c.area += runs[k].end - runs[k].begin;
    }
    return out;
}

} // namespace

MaskComponents findMaskComponents(const GreyImage& mask, std::uint32_t minSide)
{
    // Kept per thread: a fresh mapping of the size reserved would have its pages faulted in
    // (and zeroed) again by every call.
    thread_local std::vector<MaskRun> runs;
    thread_local std::vector<std::uint32_t> parent;
    thread_local std::vector<Box> boxes;
    runs.clear();
    parent.clear();
    boxes.clear();
    joinRuns(mask, runs, parent);
    gatherBoxes(runs, parent, minSide > 1 /* a run is a single row */, boxes);
    MaskComponents out = keptComponents(runs, parent, boxes, minSide);
    // Only the pages touched stay with the thread; a mask of very many runs gives them back.
    if (runs.size() > kRunsKept) {
        runs = {};
        parent = {};
        boxes = {};
    }
    return out;
}

} // namespace morpho
