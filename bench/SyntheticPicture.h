// SPDX-License-Identifier: GPL-3.0-or-later
// A field-like grey picture for the benchmarks: a textured ground with a slow shading and
// bright grains of many sizes on it. Deterministic for a given seed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

#include "image/Image.h"

inline GreyImage syntheticField(unsigned w, unsigned h, unsigned seed = 42)
{
    GreyImage img(w, h);
    std::mt19937 rng(seed);
    // Ground texture: white noise smoothed by a 3x3 box, so that neighbouring pixels
    // agree as in a photograph, over a slow shading.
    std::normal_distribution<double> grain(0.0, 20.0);
    std::vector<double> noise(static_cast<std::size_t>(w) * h), pass(noise.size());
    for (double& v : noise)
        v = grain(rng);
    for (int round = 0; round < 1; ++round) {
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                double sum = 0;
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const long yy = static_cast<long>(y) + dy, xx = static_cast<long>(x) + dx;
                        if (yy >= 0 && xx >= 0 && yy < static_cast<long>(h) && xx < static_cast<long>(w)) {
                            sum += noise[static_cast<std::size_t>(yy) * w + static_cast<std::size_t>(xx)];
                            ++count;
                        }
                    }
                pass[static_cast<std::size_t>(y) * w + x] = sum / count;
            }
        noise.swap(pass);
    }
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const double shade = 90.0 + 25.0 * std::sin(x * 0.004) * std::cos(y * 0.006) + 8.0 * std::sin((x + y) * 0.05);
            img.data[static_cast<std::size_t>(y) * w + x] = static_cast<unsigned char>(
                std::clamp(shade + noise[static_cast<std::size_t>(y) * w + x], 0.0, 255.0));
        }
    // About one grain per 900 pixels, radius 1..9, brighter than the ground.
    const std::size_t grains = static_cast<std::size_t>(w) * h / 900;
    std::uniform_int_distribution<unsigned> px(0, w - 1), py(0, h - 1);
    std::uniform_int_distribution<int> radius(1, 9), level(150, 250);
    for (std::size_t g = 0; g < grains; ++g) {
        const int cx = static_cast<int>(px(rng)), cy = static_cast<int>(py(rng)), r = radius(rng);
        const int v = level(rng);
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int x = cx + dx, y = cy + dy;
                if (x < 0 || y < 0 || x >= static_cast<int>(w) || y >= static_cast<int>(h) || dx * dx + dy * dy > r * r)
                    continue;
                unsigned char& p = img.data[static_cast<std::size_t>(y) * w + x];
                p = static_cast<unsigned char>(std::max<int>(p, v - 3 * (std::abs(dx) + std::abs(dy))));
            }
    }
    return img;
}
