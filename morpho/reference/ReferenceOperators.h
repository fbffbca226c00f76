// SPDX-License-Identifier: GPL-3.0-or-later
// The operators computed the slow, obvious way: every member cell of the element for every
// pixel, one pixel at a time. Used only by the tests and the benchmarks, as the oracle that the
// fast operators must match bit for bit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "morpho/ColourGenerator.h"
#include "morpho/EStruct.h"
#include "morpho/Stat.h"

namespace reference {

using Grey = GreyImage;

// Plain versions of the grey-level, border and region-colouring operators, each written so its
// result can be checked by reading. filter is the core: dilatation and erosion are its minimum and
// maximum, and chapeauHaut chains the two and subtracts. The frame of 255 that filter leaves at
// the edges therefore shows up in everything built on it. traceBordure and colorisation change the
// picture they are given; the other operators leave their input alone and return a new picture.
inline Grey filter(const Grey& src, const EStruct& e, bool minimum)
{
    // The element is centred on the pixel, so dim 5 gives r = 2 and offsets from -2 to 2; an even
    // dimension has no centre cell.
    if (e.dim % 2 == 0)
        throw std::invalid_argument("structuring element of even dimension");
    // Pixels closer than r to an edge are not computed and keep this 255; a picture smaller than
    // the element is 255 throughout.
    Grey out(static_cast<unsigned>(src.width), static_cast<unsigned>(src.height), 255);
    const int r = static_cast<int>(e.dim / 2);
    const int d = static_cast<int>(e.dim);
    for (int y = r; y < src.height - r; ++y)
        for (int x = r; x < src.width - r; ++x) {
            int v = minimum ? 255 : 0;
            for (int i = 0; i < d; ++i)
                for (int j = 0; j < d; ++j)
                    if (e[static_cast<unsigned>(i)][j] == 1) {
                        const int p = src.data[static_cast<std::size_t>(y + i - r) * src.width + (x + j - r)];
                        v = minimum ? std::min(v, p) : std::max(v, p);
                    }
            out.data[static_cast<std::size_t>(y) * src.width + x] = static_cast<unsigned char>(v);
        }
    return out;
}

// The minimum makes dark areas grow and the maximum makes them shrink: both names are meant for
// dark objects.
inline Grey dilatation(const Grey& src, const EStruct& e) { return filter(src, e, true); }
inline Grey erosion(const Grey& src, const EStruct& e) { return filter(src, e, false); }

inline Grey chapeauHaut(const Grey& src, const EStruct& e, unsigned polarity)
{
    const bool dark = polarity == 255;
    // Polarity 255 takes the maximum, then the minimum, which fills dark details narrower than the
    // element; other values take the reverse order, which removes bright ones.
    const Grey t = dark ? dilatation(erosion(src, e), e) : erosion(dilatation(src, e), e);
    Grey out(static_cast<unsigned>(src.width), static_cast<unsigned>(src.height));
    for (std::size_t k = 0; k < src.pixelCount(); ++k) {
        const int diff = dark ? t.data[k] - src.data[k] : src.data[k] - t.data[k];
        // The difference goes negative in the 255 frame when dark is false, and may do so with an
        // asymmetric element; it must not wrap round in a byte.
        out.data[k] = static_cast<unsigned char>(std::max(diff, 0));
    }
    return out;
}

inline Grey anamorphose(const Grey& src)
{
    std::vector<long> count(256, 0);
    for (std::size_t k = 0; k < src.pixelCount(); ++k)
        ++count[src.data[k]];
    int lo = 0, hi = 255;
    while (lo < 256 && count[lo] == 0)
        ++lo;
    while (hi >= 0 && count[hi] == 0)
        --hi;
    Grey out(static_cast<unsigned>(src.width), static_cast<unsigned>(src.height));
    for (std::size_t k = 0; k < src.pixelCount(); ++k) {
        const int v = src.data[k];
        // Levels 50 to 150 stretch to 0 to 255, and 100 gives 127.5, cut to 127. A picture of one
        // level becomes 0, which avoids dividing by zero.
        out.data[k] = hi > lo ? static_cast<unsigned char>((v - lo) * 255.0 / (hi - lo)) : 0;
    }
    return out;
}

inline unsigned char getSeuilMin(const Grey& src)
{
    std::vector<long> count(256, 0);
    for (std::size_t k = 0; k < src.pixelCount(); ++k)
        ++count[src.data[k]];
    int best = 0;
    // The strict comparison returns the lowest of equally frequent levels.
    for (int v = 1; v < 256; ++v)
        if (count[v] > count[best])
            best = v;
    return static_cast<unsigned char>(best);
}

// Reverses the order of the rows, top to bottom. The caller owns the returned picture and must
// delete it.
inline Grey* mirror(const Grey& src)
{
    Grey* out = new Grey(static_cast<unsigned>(src.width), static_cast<unsigned>(src.height), 255);
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x)
            out->data[static_cast<std::size_t>(y) * src.width + x] =
                src.data[static_cast<std::size_t>(src.height - 1 - y) * src.width + x];
    return out;
}

inline Grey plus(const Grey& a, const Grey& b)
{
    // Pictures of different sizes are not added: the result is a copy of b.
    if (a.width != b.width || a.height != b.height)
        return b;
    Grey out(static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    for (std::size_t k = 0; k < a.pixelCount(); ++k)
        out.data[k] = static_cast<unsigned char>(std::min(a.data[k] + b.data[k], 255));
    return out;
}

inline void traceBordure(Grey& img, int frame)
{
    // Half of frame, rounded down, on each side: 5 blackens 2 pixels, 1 none.
    const int t = frame / 2;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (y < t || y >= img.height - t || x < t || x >= img.width - t)
                img.data[static_cast<std::size_t>(y) * img.width + x] = 0;
}

// Stack fill with a pixel marked when pushed (each pixel counted once) and left/right
// neighbours taken only within the row. Draws one region's colours at a time.
inline ImgCouleur colorisation(Grey& img, Stat& stat)
{
    ImgCouleur out(static_cast<unsigned>(img.width), static_cast<unsigned>(img.height));
    const long w = img.width;
    const long n = static_cast<long>(img.pixelCount());
    std::fill_n(out.data, n, kBackgroundGrey);
    std::vector<long> stack;
    for (long s = 0; s < n; ++s) {
        if (img.data[s] != 255)
            continue;
        region reg;
        std::uint32_t colour = 0;
        morpho::drawRegionColours(&colour, 1);
        img.data[s] = 0;
        stack.push_back(s);
        long pops = 0;
        while (!stack.empty()) {
            const long p = stack.back();
            stack.pop_back();
            ++pops;
            reg.addPixel();
            out.data[p] = colour;
            const long x = p % w;
            // -1 stands for a neighbour outside the picture. In a row of width 5, pixel 4 has no
            // right neighbour, although index 5 exists.
            const long next[4] = {p + w < n ? p + w : -1, p - w >= 0 ? p - w : -1,
                                  x + 1 < w ? p + 1 : -1, x > 0 ? p - 1 : -1};
            for (long q : next)
                if (q >= 0 && img.data[q] == 255) {
                    img.data[q] = 0;
                    stack.push_back(q);
                }
        }
        // A lone pixel goes back to the background and is not counted, but its colour has already
        // been drawn.
        if (pops == 1)
            out.data[s] = kBackgroundGrey;
        else
            stat.addRegion(reg);
    }
    return out;
}

} // namespace reference
