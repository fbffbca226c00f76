// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/PolygonMask.h"

#include <algorithm>
#include <cmath>

namespace morpho {

namespace {

// Where the edges cross the horizontal line through the centres of row y, sorted. An edge counts
// when one end lies on or above the line and the other below, so a vertex on the line is counted
// once between its two edges.
void crossingsOfRow(const std::vector<PolygonPoint>& polygon, double yc, std::vector<double>& xs)
{
    xs.clear();
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PolygonPoint& a = polygon[i];
        const PolygonPoint& b = polygon[j];
        if ((a.y <= yc) != (b.y <= yc))
            xs.push_back(a.x + (yc - a.y) / (b.y - a.y) * (b.x - a.x));
    }
    std::sort(xs.begin(), xs.end());
}

// The first column whose centre lies at or right of x, clamped to 0 .. width.
long firstColumnFrom(double x, unsigned width)
{
    const double c = std::ceil(x - 0.5);
    return static_cast<long>(std::clamp(c, 0.0, static_cast<double>(width)));
}

} // namespace

void polygonRowRuns(const std::vector<PolygonPoint>& polygon, unsigned y, unsigned width, std::vector<ColumnRun>& runs)
{
    runs.clear();
    if (polygon.size() < 3)
        return;
    thread_local std::vector<double> xs;
    crossingsOfRow(polygon, y + 0.5, xs);
    for (std::size_t k = 0; k + 1 < xs.size(); k += 2) {
        const long from = firstColumnFrom(xs[k], width);
        const long to = firstColumnFrom(xs[k + 1], width);
        if (to > from)
            runs.push_back({from, to});
    }
}

GreyImage polygonMask(const std::vector<PolygonPoint>& polygon, unsigned width, unsigned height)
{
    GreyImage mask(width, height, 0);
    std::vector<ColumnRun> runs;
    for (unsigned y = 0; y < height && polygon.size() >= 3; ++y) {
        polygonRowRuns(polygon, y, width, runs);
        unsigned char* row = mask.data + static_cast<std::size_t>(y) * width;
        for (const ColumnRun& run : runs)
            std::fill(row + run.from, row + run.to, 255);
    }
    return mask;
}

void keepInside(GreyImage& mask, const GreyImage& inside)
{
    const std::size_t n = mask.pixelCount();
    for (std::size_t i = 0; i < n; ++i)
        mask.data[i] = inside.data[i] ? mask.data[i] : 0;
}

} // namespace morpho
