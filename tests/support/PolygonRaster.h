// SPDX-License-Identifier: GPL-3.0-or-later
// Polygons back to pixels by the pixel-centre rule, written independently of the outline tracer:
// a pixel belongs to a polygon when its centre (x + 0.5, y + 0.5) lies inside it, holes taken
// out (even-odd over the polygon's rings). Used to check that outlines give back the labels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace fixture {

using PointD = std::pair<double, double>;
using RingD = std::vector<PointD>; // a closing repeat of the first point is allowed

struct LabelRaster {
    int width = 0, height = 0;
    std::vector<std::uint32_t> labels;
    int conflicts = 0; // pixels two polygons both claimed (of one grain or of two)

    LabelRaster(int w, int h) : width(w), height(h), labels(static_cast<std::size_t>(w) * h, 0) {}

    // One polygon: its outer ring and its holes.
    void fill(const std::vector<RingD>& polygon, std::uint32_t id)
    {
        for (int y = 0; y < height; ++y) {
            const double yc = y + 0.5;
            std::vector<double> xs;
            for (const RingD& ring : polygon)
                for (std::size_t i = 0; i < ring.size(); ++i) {
                    const PointD a = ring[i], b = ring[(i + 1) % ring.size()];
                    if ((a.second > yc) != (b.second > yc))
                        xs.push_back(a.first + (yc - a.second) * (b.first - a.first) / (b.second - a.second));
                }
            std::sort(xs.begin(), xs.end());
            for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
                const int x0 = std::max(0, static_cast<int>(std::ceil(xs[k] - 0.5)));
                const int x1 = std::min(width, static_cast<int>(std::ceil(xs[k + 1] - 0.5)));
                for (int x = x0; x < x1; ++x) {
                    std::uint32_t& cell = labels[static_cast<std::size_t>(y) * width + x];
                    conflicts += cell != 0;
                    cell = id;
                }
            }
        }
    }
};

// Twice the signed area (shoelace), in the ring's own numbers.
inline double doubleArea(const RingD& ring)
{
    double sum = 0;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const PointD a = ring[i], b = ring[(i + 1) % ring.size()];
        sum += a.first * b.second - b.first * a.second;
    }
    return sum;
}

} // namespace fixture
