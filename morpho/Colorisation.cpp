// SPDX-License-Identifier: GPL-3.0-or-later
// Region labelling and colouring, run by run: each row's stretches of 255 pixels are found
// with a byte search and kept, joined to the overlapping stretches of the row above through a
// union-find whose root is always the earliest stretch (so regions come out in the order of
// their first pixel); then, from the kept stretches alone, each region's moments are summed
// and the picture is painted, every pixel written once. Linear time, no recursion, memory
// bounded by the picture; the tables live in a scratch object a caller may keep.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/ImgCouleur.h"
#include "image/Reshape.h"
#include "morpho/ColourGenerator.h"
#include "morpho/Labelling.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"

namespace {

using Run = morpho::LabelRun;

// Bit i set when p[i] is 255, for the `count` (at most 64) bytes from p.
std::uint64_t fullMask(const unsigned char* p, std::size_t count)
{
    unsigned char chunk[64];
    if (count < 64) {
        std::memset(chunk, 0, sizeof chunk);
        std::memcpy(chunk, p, count);
        p = chunk;
    }
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi8(static_cast<char>(0xFF));
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        m |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, full)))) << (16 * k);
    }
    return m;
#else
    std::uint64_t m = 0;
    for (int k = 0; k < 64; ++k)
        m |= static_cast<std::uint64_t>(p[k] == 255) << k;
    return m;
#endif
}

int lowestBit(std::uint64_t m) { return __builtin_ctzll(m); }

// Appends the row's stretches of 255 pixels, left to right.
void findRuns(const unsigned char* row, std::size_t w, std::vector<Run>& runs)
{
    bool open = false; // a run reaches the end of the previous 64-pixel chunk
    std::size_t start = 0;
    for (std::size_t x = 0; x < w; x += 64) {
        std::uint64_t m = fullMask(row + x, std::min<std::size_t>(64, w - x));
        if (open) {
            if (m == ~std::uint64_t{0})
                continue;
            const int e = lowestBit(~m);
            runs.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(x + e)});
            open = false;
            m &= ~((std::uint64_t{1} << e) - 1); // e < 64 here
        }
        while (m) {
            const int b = lowestBit(m);
            const std::uint64_t rest = ~(m | ((std::uint64_t{1} << b) - 1)); // zero bits from b up
            if (rest == 0) {
                open = true;
                start = x + b;
                break;
            }
            const int e = lowestBit(rest);
            runs.push_back({static_cast<std::uint32_t>(x + b), static_cast<std::uint32_t>(x + e)});
            m &= ~((std::uint64_t{1} << e) - 1);
        }
    }
    if (open)
        runs.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(w)});
}

// Union-find over runs in one array of ints: a root holds minus its region's pixel count (a
// count is an int, as in `region`), any other run the index of an earlier run of its region.
using Links = std::vector<std::int32_t>;

std::int32_t findRoot(Links& link, std::int32_t k)
{
    std::int32_t root = k;
    while (link[root] >= 0)
        root = link[root];
    while (link[k] >= 0 && link[k] != root) { // path compression
        const std::int32_t next = link[k];
        link[k] = root;
        k = next;
    }
    return root;
}

// Makes `child` (a root) part of `root`'s region, adding its pixels.
void attach(Links& link, std::int32_t root, std::int32_t child)
{
    const std::int64_t total = static_cast<std::int64_t>(link[root]) + link[child];
    link[root] = static_cast<std::int32_t>(std::max<std::int64_t>(total, -std::numeric_limits<std::int32_t>::max()));
    link[child] = root;
}

// Joins the regions of runs a and b; the earlier root stays root.
void unite(Links& link, std::int32_t a, std::int32_t b)
{
    a = findRoot(link, a);
    b = findRoot(link, b);
    if (a == b)
        return;
    if (b < a)
        std::swap(a, b);
    attach(link, a, b);
}

// Writes `colour` into p[0 .. n) in whole 4-pixel blocks, so up to 3 pixels past the end: the
// row buffer has room for them, and what follows is painted after.
void paint(std::uint32_t* p, std::size_t n, std::uint32_t colour)
{
#if defined(__SSE2__)
    const __m128i block = _mm_set1_epi32(static_cast<int>(colour));
    for (std::size_t k = 0; k < n; k += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + k), block);
#else
    const std::uint32_t block[4] = {colour, colour, colour, colour};
    for (std::size_t k = 0; k < n; k += 4)
        std::memcpy(p + k, block, sizeof block);
#endif
}

// Pass 1: every run of the picture is kept with its row's first index, and gets a link (see
// Links). Reserving the worst case for the links (one run per two pixels) touches no memory yet
// and spares the copies of a growing table; the runs, twice their size, get room for one run
// per sixteen pixels (field pictures have about one per twenty) and grow past it when needed.
void linkRuns(const GreyImage& image, morpho::LabelScratch& s)
{
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    Links& link = s.links;
    s.runs.clear();
    link.clear();
    s.runs.reserve(w * h / 16 + w);
    link.reserve((w / 2 + 1) * h);
    s.rowStart.assign(h + 1, 0);
    for (std::size_t y = 0; y < h; ++y) {
        const std::size_t first = s.runs.size();
        findRuns(image.data + y * w, w, s.runs);
        const std::size_t end = s.runs.size();
        s.rowStart[y + 1] = static_cast<std::uint32_t>(end);
        link.resize(end);
        for (std::size_t k = first; k < end; ++k)
            link[k] = -static_cast<std::int32_t>(s.runs[k].end - s.runs[k].begin);
        if (y == 0)
            continue;
        // Join with the runs of the row above whose columns overlap (4-connectivity).
        const std::size_t aboveEnd = first;
        std::size_t a = s.rowStart[y - 1];
        for (std::size_t c = first; c < end && a < aboveEnd; ++c) {
            const Run run = s.runs[c];
            const auto self = static_cast<std::int32_t>(c);
            while (a < aboveEnd && s.runs[a].end <= run.begin)
                ++a;
            std::size_t k = a;
            if (k < aboveEnd && s.runs[k].begin < run.end) {
                // This run is still its own root and every earlier root is smaller: attach.
                attach(link, findRoot(link, static_cast<std::int32_t>(k)), self);
                ++k;
            }
            for (; k < aboveEnd && s.runs[k].begin < run.end; ++k)
                unite(link, static_cast<std::int32_t>(k), self);
            // The last overlapping run above may reach on under the next run of this row.
            if (k > a)
                a = k - 1;
        }
    }
}

// Numbers the regions in scan order and turns the links into each run's region number. A root
// is its region's earliest run and every other run links to an earlier run only, so one
// forward pass relabels in place. Fills each region's pixel count.
void numberRegions(Links& link, std::vector<int>& sizes)
{
    Links& label = link;
    sizes.clear();
    sizes.reserve(link.size()); // at most one region per run; pages are touched only as used
    for (std::size_t k = 0; k < link.size(); ++k) {
        if (link[k] < 0) {
            sizes.push_back(-link[k]);
            label[k] = static_cast<std::int32_t>(sizes.size() - 1);
        } else {
            label[k] = label[link[k]];
        }
    }
}

// For each region, its index among the kept regions (more than one pixel), or -1.
std::size_t keepRegions(const std::vector<int>& sizes, std::vector<std::int32_t>& kept)
{
    kept.resize(sizes.size());
    std::size_t count = 0;
    for (std::size_t r = 0; r < sizes.size(); ++r)
        kept[r] = sizes[r] > 1 ? static_cast<std::int32_t>(count++) : -1;
    return count;
}

// Sums each kept region's moments run by run. A run overlapping a run of the row above is in
// the same region by construction; the sides they share are not perimeter.
void sumMoments(const morpho::LabelScratch& s, std::size_t h, RegionMoments* moments)
{
    for (std::size_t y = 0; y < h; ++y) {
        std::size_t a = y ? s.rowStart[y - 1] : 0;
        const std::size_t aboveEnd = s.rowStart[y];
        for (std::size_t c = s.rowStart[y]; c < s.rowStart[y + 1]; ++c) {
            const std::int32_t m = s.kept[static_cast<std::size_t>(s.links[c])];
            if (m < 0) // a lone pixel: nothing above or below it belongs to it
                continue;
            RegionMoments& region = moments[m];
            const Run run = s.runs[c];
            region.addRun(static_cast<std::uint32_t>(y), run.begin, run.end);
            while (a < aboveEnd && s.runs[a].end <= run.begin)
                ++a;
            std::size_t k = a;
            for (; k < aboveEnd && s.runs[k].begin < run.end; ++k)
                region.removeSharedSides(std::min(run.end, s.runs[k].end) - std::max(run.begin, s.runs[k].begin));
            if (k > a)
                a = k - 1;
        }
    }
}

// Copies a row to the picture with streaming stores where it can: the picture is far larger
// than the caches and only written here, so its lines need not be read in first.
void streamRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t n)
{
    std::size_t k = 0;
#if defined(__SSE2__)
    for (; k < n && (reinterpret_cast<std::uintptr_t>(dst + k) & 15) != 0; ++k)
        dst[k] = src[k];
    for (; k + 4 <= n; k += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)));
#endif
    for (; k < n; ++k)
        dst[k] = src[k];
}

// Every pixel written once: each row is made in a buffer that stays in cache (grey between the
// runs, each run in its region's colour), then streamed to the picture.
void paintRegions(const morpho::LabelScratch& s, ImgCouleur& out)
{
    const std::size_t w = static_cast<std::size_t>(out.width);
    const std::size_t h = static_cast<std::size_t>(out.height);
    const Run* runs = s.runs.data();
    const std::int32_t* label = s.links.data();
    const std::uint32_t* colours = s.colours.data();
    std::vector<std::uint32_t> buffer(w + 4); // paint's overshoot
    std::uint32_t* row = buffer.data();
    for (std::size_t y = 0; y < h; ++y) {
        std::size_t x = 0;
        const std::size_t end = s.rowStart[y + 1];
        for (std::size_t k = s.rowStart[y]; k < end; ++k) {
            const Run run = runs[k];
            paint(row + x, run.begin - x, kBackgroundGrey);
            paint(row + run.begin, run.end - run.begin, colours[static_cast<std::size_t>(label[k])]);
            x = run.end;
        }
        paint(row + x, w - x, kBackgroundGrey);
        streamRow(out.data + y * w, row, w);
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed rows are seen by every thread before the picture is handed on
#endif
}

} // namespace

void morpho::LabelScratch::release()
{
    *this = morpho::LabelScratch();
}

void morpho::labelRegions(const GreyImage& image, Stat& stat, std::vector<RegionMoments>* moments, ImgCouleur* painted,
                  morpho::LabelScratch& s)
{
    const auto w = static_cast<unsigned>(image.width), h = static_cast<unsigned>(image.height);
    if (painted)
        reshape(*painted, w, h);
    if (w == 0 || h == 0)
        return;

    linkRuns(image, s);
    numberRegions(s.links, s.sizes);
    const std::size_t keptCount = keepRegions(s.sizes, s.kept);

    if (moments) {
        const std::size_t base = moments->size();
        moments->resize(base + keptCount);
        sumMoments(s, h, moments->data() + base);
    }
    if (painted) {
        s.colours.resize(s.sizes.size());
        morpho::drawRegionColours(s.colours.data(), s.colours.size(), s.sizes.data(),
                                  kBackgroundGrey); // lone pixels stay grey
        paintRegions(s, *painted);
    }
    stat.regions.reserve(stat.regions.size() + keptCount);
    for (int pixels : s.sizes)
        if (pixels > 1)
            stat.addRegion(region(pixels));
}

ImgCouleur ImgCouleur::Colorisation(GreyImage& image, Stat& stat)
{
    return Colorisation(image, stat, nullptr);
}

ImgCouleur ImgCouleur::Colorisation(GreyImage& image, Stat& stat, std::vector<RegionMoments>* moments)
{
    ImgCouleur out(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    morpho::LabelScratch scratch;
    labelRegions(image, stat, moments, &out, scratch);
    // Colorisation clears what it labels (other levels stay): callers rely on it.
    for (std::size_t y = 0; y + 1 < scratch.rowStart.size(); ++y)
        for (std::size_t k = scratch.rowStart[y]; k < scratch.rowStart[y + 1]; ++k)
            std::memset(image.data + y * static_cast<std::size_t>(image.width) + scratch.runs[k].begin, 0,
                        scratch.runs[k].end - scratch.runs[k].begin);
    return out;
}
