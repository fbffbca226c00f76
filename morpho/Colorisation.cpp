// Region labelling and colouring, run by run: each row's stretches of 255 pixels are found
// with a byte search, joined to the overlapping stretches of the row above through a
// union-find whose root is always the earliest stretch (so regions come out in the order of
// their first pixel), then painted. Linear time, no recursion, memory bounded by the picture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/ImgCouleur.h"
#include "morpho/ColourGenerator.h"
#include "morpho/Stat.h"

namespace {

struct Run {
    std::uint32_t begin; // first column
    std::uint32_t end;   // one past the last column
};

// First column at or after `x` whose pixel is not 255.
std::size_t runEnd(const unsigned char* row, std::size_t x, std::size_t w)
{
    while (x + 8 <= w) {
        std::uint64_t word;
        std::memcpy(&word, row + x, 8);
        if (word != ~std::uint64_t{0})
            break;
        x += 8;
    }
    while (x < w && row[x] == 255)
        ++x;
    return x;
}

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t k)
{
    std::uint32_t root = k;
    while (parent[root] != root)
        root = parent[root];
    while (parent[k] != root) { // path compression
        const std::uint32_t next = parent[k];
        parent[k] = root;
        k = next;
    }
    return root;
}

void unite(std::vector<std::uint32_t>& parent, std::uint32_t a, std::uint32_t b)
{
    a = findRoot(parent, a);
    b = findRoot(parent, b);
    if (a < b)
        parent[b] = a;
    else if (b < a)
        parent[a] = b;
}

} // namespace

ImgCouleur ImgCouleur::Colorisation(Image<unsigned char>& image, Stat& stat)
{
    ImgCouleur out(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    const std::size_t w = static_cast<std::size_t>(image.width);
    const std::size_t h = static_cast<std::size_t>(image.height);
    std::fill_n(out.data, out.pixelCount(), kBackgroundGrey);
    if (w == 0 || h == 0)
        return out;

    std::vector<Run> runs;
    std::vector<std::size_t> rowStart(h + 1, 0); // runs of row y: [rowStart[y], rowStart[y+1])
    std::vector<std::uint32_t> parent;
    for (std::size_t y = 0; y < h; ++y) {
        const unsigned char* row = image.data + y * w;
        rowStart[y] = runs.size();
        std::size_t x = 0;
        while (x < w) {
            const void* hit = std::memchr(row + x, 255, w - x);
            if (!hit)
                break;
            const std::size_t b = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - row);
            const std::size_t e = runEnd(row, b + 1, w);
            const auto id = static_cast<std::uint32_t>(runs.size());
            runs.push_back({static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(e)});
            parent.push_back(id);
            x = e + 1; // the pixel at e is not 255
        }
        if (y == 0)
            continue;
        // Join with the runs of the row above whose columns overlap (4-connectivity).
        std::size_t a = rowStart[y - 1];
        const std::size_t aEnd = rowStart[y];
        for (std::size_t c = rowStart[y]; c < runs.size() && a < aEnd; ++c) {
            while (a < aEnd && runs[a].end <= runs[c].begin)
                ++a;
            std::size_t k = a;
            while (k < aEnd && runs[k].begin < runs[c].end) {
                unite(parent, static_cast<std::uint32_t>(k), static_cast<std::uint32_t>(c));
                ++k;
            }
            // The last overlapping run above may reach on under the next run of this row.
            if (k > a)
                a = k - 1;
        }
    }
    rowStart[h] = runs.size();

    // Number the regions in scan order. A root is the region's earliest run, and every other
    // run's parent chain only goes to earlier runs, so one forward pass suffices.
    const std::size_t nRuns = runs.size();
    std::vector<std::uint32_t>& label = parent; // reused in place: label[k] <- region of run k
    std::vector<std::size_t> sizes;
    for (std::size_t k = 0; k < nRuns; ++k) {
        std::uint32_t lab;
        if (parent[k] == k) {
            lab = static_cast<std::uint32_t>(sizes.size());
            sizes.push_back(0);
        } else {
            lab = label[parent[k]]; // parent[k] < k is already relabelled
        }
        label[k] = lab;
        sizes[lab] += runs[k].end - runs[k].begin;
    }

    std::vector<std::uint32_t> colours(sizes.size());
    drawRegionColours(colours.data(), colours.size());

    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = image.data + y * w;
        std::uint32_t* painted = out.data + y * w;
        for (std::size_t k = rowStart[y]; k < rowStart[y + 1]; ++k) {
            const Run run = runs[k];
            std::memset(row + run.begin, 0, run.end - run.begin);
            if (sizes[label[k]] > 1) // a lone pixel stays background grey
                std::fill(painted + run.begin, painted + run.end, colours[label[k]]);
        }
    }
    for (std::size_t s : sizes)
        if (s > 1)
            stat.addRegion(region(static_cast<int>(s)));
    return out;
}
