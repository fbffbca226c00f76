// SPDX-License-Identifier: GPL-3.0-or-later
// Grey-level operators: each one pass over the pixels, levels mapped through a table.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "image/Reshape.h"
#include "morpho/Intensity.h"

namespace {
using Grey = GreyImage;

std::array<std::size_t, 256> levelCounts(const Grey& img)
{
    // Four interleaved tables keep runs of equal pixels from stalling on one counter.
    std::array<std::array<std::size_t, 256>, 4> parts{};
    const std::size_t n = img.pixelCount();
    const unsigned char* p = img.data;
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        ++parts[0][p[k]];
        ++parts[1][p[k + 1]];
        ++parts[2][p[k + 2]];
        ++parts[3][p[k + 3]];
    }
    for (; k < n; ++k)
        ++parts[0][p[k]];
    std::array<std::size_t, 256> counts{};
    for (int v = 0; v < 256; ++v)
        counts[v] = parts[0][v] + parts[1][v] + parts[2][v] + parts[3][v];
    return counts;
}
} // namespace

namespace {
// The lowest level with the largest count.
int mostFrequentLevel(const std::array<std::size_t, 256>& counts)
{
    int best = 0;
    for (int v = 1; v < 256; ++v)
        if (counts[v] > counts[best]) // strictly larger: the lowest level wins a tie
            best = v;
    return best;
}
} // namespace

morpho::LevelStretch morpho::levelStretch(const GreyImage& image)
{
    const std::array<std::size_t, 256> counts = levelCounts(image);
    int lo = 0;
    int hi = 255;
    while (lo < 256 && counts[lo] == 0)
        ++lo;
    while (hi >= 0 && counts[hi] == 0)
        --hi;
    morpho::LevelStretch s; // a single level (or none) maps to 0
    for (int v = lo; v <= hi && hi > lo; ++v)
        s.table[v] = static_cast<unsigned char>((v - lo) * 255 / (hi - lo));
    std::array<std::size_t, 256> stretched{};
    for (int v = 0; v < 256; ++v)
        stretched[s.table[v]] += counts[v];
    s.mostFrequent = static_cast<unsigned char>(mostFrequentLevel(stretched));
    return s;
}

GreyImage morpho::mapLevels(const GreyImage& image, const morpho::LevelTable& table)
{
    GreyImage out(static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    morpho::mapLevelsInto(image, table, out);
    return out;
}

void morpho::mapLevelsInto(const GreyImage& image, const morpho::LevelTable& table, GreyImage& out)
{
    reshape(out, static_cast<unsigned>(image.width), static_cast<unsigned>(image.height));
    const std::size_t n = image.pixelCount();
    const unsigned char* __restrict in = image.data;
    unsigned char* __restrict o = out.data;
    std::size_t k = 0;
    if (n >= (1u << 16)) {
        // Two pixels per lookup in a table of every pair of levels (128 KB, built in a fraction
        // of the pass): a byte lookup per pixel is what bounds this loop. Built from the bytes
        // as they lie in memory, so it holds whatever the byte order.
        std::vector<std::uint16_t> pairs(1u << 16);
        for (unsigned v = 0; v < (1u << 16); ++v) {
            const auto key = static_cast<std::uint16_t>(v);
            unsigned char bytes[2];
            std::memcpy(bytes, &key, 2);
            const unsigned char mapped[2] = {table[bytes[0]], table[bytes[1]]};
            std::memcpy(&pairs[v], mapped, 2);
        }
        for (; k + 2 <= n; k += 2) {
            std::uint16_t two;
            std::memcpy(&two, in + k, 2);
            std::memcpy(o + k, &pairs[two], 2);
        }
    }
    for (; k < n; ++k)
        o[k] = table[in[k]];
}

template <>
GreyImage Image<unsigned char>::anamorphose() const
{
    return morpho::mapLevels(*this, morpho::levelStretch(*this).table);
}

template <>
unsigned char Image<unsigned char>::getSeuilMin() const
{
    return static_cast<unsigned char>(mostFrequentLevel(levelCounts(*this)));
}

template <>
GreyImage Image<unsigned char>::operator+(const GreyImage& right) const
{
    if (width != right.width || height != right.height)
        return right;
    Image out(static_cast<unsigned>(width), static_cast<unsigned>(height));
    const std::size_t n = pixelCount();
    const unsigned char* __restrict a = data;
    const unsigned char* __restrict b = right.data;
    unsigned char* __restrict o = out.data;
    for (std::size_t k = 0; k < n; ++k) {
        const unsigned s = static_cast<unsigned>(a[k]) + b[k];
        o[k] = static_cast<unsigned char>(s > 255 ? 255 : s);
    }
    return out;
}
