// A field-like grey picture for the benchmarks: a textured ground with a slow shading and
// bright grains of many sizes on it. Deterministic for a given seed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <random>

#include "image/Image.h"

inline Image<unsigned char> syntheticField(unsigned w, unsigned h, unsigned seed = 42)
{
    Image<unsigned char> img(w, h);
    std::mt19937 rng(seed);
    std::normal_distribution<double> grain(0.0, 9.0);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            const double shade = 90.0 + 25.0 * std::sin(x * 0.004) * std::cos(y * 0.006) + 8.0 * std::sin((x + y) * 0.05);
            img.data[static_cast<std::size_t>(y) * w + x] =
                static_cast<unsigned char>(std::clamp(shade + grain(rng), 0.0, 255.0));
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
