// Region labelling and colouring, run by run: each row's stretches of 255 pixels are found
// with a byte search, joined to the overlapping stretches of the row above through a
// union-find whose root is always the earliest stretch (so regions come out in the order of
// their first pixel), then painted; on request each region's moments are summed run by run
// while it is painted. Linear time, no recursion, memory bounded by the picture.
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
#include "morpho/ColourGenerator.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"

namespace {

struct Run {
    std::uint32_t begin; // first column
    std::uint32_t end;   // one past the last column
};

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

// Writes `colour` into p[0 .. n): whole 4-pixel blocks, the last one overlapping the one before.
void paint(std::uint32_t* p, std::size_t n, std::uint32_t colour)
{
    if (n < 4) {
        for (std::size_t k = 0; k < n; ++k)
            p[k] = colour;
        return;
    }
    const std::uint32_t block[4] = {colour, colour, colour, colour};
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4)
        std::memcpy(p + k, block, sizeof block);
    std::memcpy(p + n - 4, block, sizeof block);
}

// Pass 1: every run of the picture gets a link (see Links), in scan order. Only the runs of the
// row above and of this row are kept; pass 2 finds them again in the same order.
Links linkRuns(const GreyImage& image)
{
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    // Reserving the worst case (one run per two pixels) touches no memory yet and spares the
    // copies of a growing buffer.
    Links link;
    link.reserve((w / 2 + 1) * h);
    std::vector<Run> above, current;
    above.reserve(w / 2 + 1);
    current.reserve(w / 2 + 1);
    for (std::size_t y = 0; y < h; ++y) {
        current.clear();
        findRuns(image.data + y * w, w, current);
        const auto first = static_cast<std::int32_t>(link.size()); // index of this row's first run
        const auto firstAbove = static_cast<std::int32_t>(first - above.size());
        for (const Run& run : current)
            link.push_back(-static_cast<std::int32_t>(run.end - run.begin));
        // Join with the runs of the row above whose columns overlap (4-connectivity).
        std::size_t a = 0;
        for (std::size_t c = 0; c < current.size() && a < above.size(); ++c) {
            const Run run = current[c];
            const auto self = static_cast<std::int32_t>(first + c);
            while (a < above.size() && above[a].end <= run.begin)
                ++a;
            std::size_t k = a;
            if (k < above.size() && above[k].begin < run.end) {
                // This run is still its own root and every earlier root is smaller: attach.
                attach(link, findRoot(link, static_cast<std::int32_t>(firstAbove + k)), self);
                ++k;
            }
            for (; k < above.size() && above[k].begin < run.end; ++k)
                unite(link, static_cast<std::int32_t>(firstAbove + k), self);
            // The last overlapping run above may reach on under the next run of this row.
            if (k > a)
                a = k - 1;
        }
        std::swap(above, current);
    }
    return link;
}

// Numbers the regions in scan order and turns `link` into each run's region number. A root is
// its region's earliest run and every other run links to an earlier run only, so one forward
// pass relabels in place. Returns each region's pixel count.
std::vector<int> numberRegions(Links& link)
{
    Links& label = link;
    std::vector<int> sizes;
    sizes.reserve(link.size()); // at most one region per run; pages are touched only as used
    for (std::size_t k = 0; k < link.size(); ++k) {
        if (link[k] < 0) {
            sizes.push_back(-link[k]);
            label[k] = static_cast<std::int32_t>(sizes.size() - 1);
        } else {
            label[k] = label[link[k]];
        }
    }
    return sizes;
}

// Sums one row's runs into their regions' moments. `above` holds the row above with the index
// of its first run; a run overlapping a run above is in the same region by construction.
class MomentRows {
public:
    MomentRows(std::vector<RegionMoments>& moments, const std::vector<std::int32_t>& kept, const Links& label)
        : moments_(moments), kept_(kept), label_(label)
    {
    }

    void add(std::uint32_t y, const std::vector<Run>& runs, std::size_t firstRun)
    {
        std::size_t a = 0;
        for (std::size_t c = 0; c < runs.size(); ++c) {
            const std::int32_t m = kept_[static_cast<std::size_t>(label_[firstRun + c])];
            if (m < 0) { // a lone pixel: nothing above or below it belongs to it
                continue;
            }
            RegionMoments& region = moments_[static_cast<std::size_t>(m)];
            const Run run = runs[c];
            region.addRun(y, run.begin, run.end);
            while (a < above_.size() && above_[a].end <= run.begin)
                ++a;
            std::size_t k = a;
            for (; k < above_.size() && above_[k].begin < run.end; ++k)
                region.removeSharedSides(std::min(run.end, above_[k].end) - std::max(run.begin, above_[k].begin));
            if (k > a)
                a = k - 1;
        }
        above_ = runs;
    }

private:
    std::vector<RegionMoments>& moments_;
    const std::vector<std::int32_t>& kept_;
    const Links& label_;
    std::vector<Run> above_;
};

// For each region, its index among the kept regions (more than one pixel), or -1.
std::vector<std::int32_t> keptIndices(const std::vector<int>& sizes, std::size_t& keptCount)
{
    std::vector<std::int32_t> kept(sizes.size(), -1);
    keptCount = 0;
    for (std::size_t r = 0; r < sizes.size(); ++r)
        if (sizes[r] > 1)
            kept[r] = static_cast<std::int32_t>(keptCount++);
    return kept;
}

// Pass 2, row by row: grey over the whole row while it sits in cache, then the runs' colours;
// the labelled pixels are cleared. With `rows`, each run is summed into its region's moments.
void paintRegions(GreyImage& image, ImgCouleur& out, const Links& label, const std::vector<std::uint32_t>& colours,
                  MomentRows* rows)
{
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    std::vector<Run> current;
    current.reserve(w / 2 + 1);
    std::size_t k = 0;
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = image.data + y * w;
        std::uint32_t* painted = out.data + y * w;
        std::fill_n(painted, w, kBackgroundGrey);
        current.clear();
        findRuns(row, w, current);
        if (rows)
            rows->add(static_cast<std::uint32_t>(y), current, k);
        for (const Run& run : current) {
            const std::uint32_t colour = colours[static_cast<std::size_t>(label[k++])];
            if (colour != kBackgroundGrey)
                paint(painted + run.begin, run.end - run.begin, colour);
        }
        for (std::size_t x = 0; x < w; ++x) // labelled pixels are cleared, others left
            row[x] = row[x] == 255 ? 0 : row[x];
    }
}

} // namespace

ImgCouleur ImgCouleur::Colorisation(GreyImage& image, Stat& stat)
{
    return Colorisation(image, stat, nullptr);
}

ImgCouleur ImgCouleur::Colorisation(GreyImage& image, Stat& stat, std::vector<RegionMoments>* moments)
{
    ImgCouleur out(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    if (image.width == 0 || image.height == 0)
        return out;

    Links label = linkRuns(image);
    const std::vector<int> sizes = numberRegions(label);

    std::vector<std::uint32_t> colours(sizes.size());
    drawRegionColours(colours.data(), colours.size(), sizes.data(), kBackgroundGrey); // lone pixels stay grey

    std::size_t keptCount = 0;
    const std::vector<std::int32_t> kept = moments ? keptIndices(sizes, keptCount) : std::vector<std::int32_t>();
    std::vector<RegionMoments> regionMoments(keptCount);
    MomentRows rows(regionMoments, kept, label);
    paintRegions(image, out, label, colours, moments ? &rows : nullptr);

    for (int pixels : sizes)
        if (pixels > 1)
            stat.addRegion(region(pixels));
    if (moments)
        moments->insert(moments->end(), regionMoments.begin(), regionMoments.end());
    return out;
}
