// SPDX-License-Identifier: GPL-3.0-or-later
// Small pictures and elements for the operator tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "image/Image.h"
#include "morpho/EStruct.h"

namespace fixtures {

using Grey = GreyImage;

// Rows of text: '#' is 255, '.' is 0, 'x' is 254, a digit d is 20 * d.
inline Grey fromRows(const std::vector<std::string>& rows)
{
    const unsigned h = static_cast<unsigned>(rows.size());
    const unsigned w = h ? static_cast<unsigned>(rows[0].size()) : 0;
    Grey img(w, h, 0);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const char c = rows[y][x];
            img.data[y * w + x] = c == '#' ? 255 : c == 'x' ? 254 : (c >= '0' && c <= '9') ? (c - '0') * 20 : 0;
        }
    return img;
}

inline Grey fromValues(unsigned w, unsigned h, const std::vector<int>& values)
{
    Grey img(w, h);
    for (std::size_t k = 0; k < values.size(); ++k)
        img.data[k] = static_cast<unsigned char>(values[k]);
    return img;
}

inline std::vector<int> values(const Grey& img)
{
    return std::vector<int>(img.data, img.data + img.pixelCount());
}

// Smooth-ish texture with bright and dark specks: real extrema at every scale, plus runs of
// equal values and both ends of the range.
inline Grey randomPicture(unsigned w, unsigned h, std::mt19937& rng)
{
    Grey img(w, h);
    std::uniform_int_distribution<int> level(0, 255);
    std::uniform_int_distribution<int> kind(0, 9);
    int last = level(rng);
    for (std::size_t k = 0; k < img.pixelCount(); ++k) {
        const int c = kind(rng);
        if (c == 0)
            last = 255;
        else if (c == 1)
            last = 0;
        else if (c < 5)
            last = level(rng);
        img.data[k] = static_cast<unsigned char>(last);
    }
    return img;
}

// Element of odd or even dimension with members at `density` percent, other cells 0, 2 or -1.
inline EStruct randomElement(unsigned dim, int density, std::mt19937& rng)
{
    EStruct e(dim, 1.0);
    std::uniform_int_distribution<int> pct(0, 99);
    std::uniform_int_distribution<int> other(0, 2);
    const int nonMember[3] = {0, 2, -1};
    for (unsigned i = 0; i < dim; ++i)
        for (unsigned j = 0; j < dim; ++j)
            e[i][j] = pct(rng) < density ? 1 : nonMember[other(rng)];
    return e;
}

// Members exactly on rows [i0, i1] x columns [j0, j1]; the rest holds 2 (not a member).
inline EStruct rectangleElement(unsigned dim, unsigned i0, unsigned i1, unsigned j0, unsigned j1)
{
    EStruct e(dim, 1.0);
    e.set(2);
    for (unsigned i = i0; i <= i1; ++i)
        for (unsigned j = j0; j <= j1; ++j)
            e[i][j] = 1;
    return e;
}

inline EStruct squareElement(unsigned dim)
{
    EStruct e(dim, 1.0);
    e.set(1);
    return e;
}

inline std::string describe(const EStruct& e)
{
    std::ostringstream s;
    s << e.dim << "x" << e.dim << ":";
    for (unsigned i = 0; i < e.dim; ++i) {
        s << ' ';
        for (unsigned j = 0; j < e.dim; ++j)
            s << (e[i][j] == 1 ? '1' : '.');
    }
    return s.str();
}

// Brute force: the pixel indices of each 4-connected region of non-zero pixels of more than one
// pixel, in scan order of their first pixel (the order the labelling numbers grains in).
inline std::vector<std::vector<std::size_t>> regionsByFlood(const Grey& mask)
{
    const std::size_t w = static_cast<std::size_t>(mask.width), h = static_cast<std::size_t>(mask.height);
    std::vector<char> seen(w * h, 0);
    std::vector<std::vector<std::size_t>> regions;
    for (std::size_t start = 0; start < w * h; ++start) {
        if (!mask.data[start] || seen[start])
            continue;
        std::vector<std::size_t> pixels;
        std::deque<std::size_t> queue{start};
        seen[start] = 1;
        while (!queue.empty()) {
            const std::size_t p = queue.front();
            queue.pop_front();
            pixels.push_back(p);
            const std::size_t x = p % w, y = p / w;
            const std::size_t next[4] = {x > 0 ? p - 1 : p, x + 1 < w ? p + 1 : p, y > 0 ? p - w : p,
                                         y + 1 < h ? p + w : p};
            for (const std::size_t q : next)
                if (mask.data[q] && !seen[q]) {
                    seen[q] = 1;
                    queue.push_back(q);
                }
        }
        if (pixels.size() > 1)
            regions.push_back(std::move(pixels));
    }
    return regions;
}

} // namespace fixtures
