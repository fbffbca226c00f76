// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/GrainOutlines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "image/ImgCouleur.h"

namespace {

// The mask leaves out the alpha byte, so only the three colour bytes are compared.
bool grainColour(QRgb p)
{
    return (p & 0xFFFFFFu) != kBackgroundGrey;
}

} // namespace

// Positions off the picture count as no grain, so callers may ask about any point.
bool isGrainPixel(const QImage& regions, int x, int y)
{
    if (!regions.valid(x, y))
        return false;
    return grainColour(reinterpret_cast<const QRgb*>(regions.constScanLine(y))[x]);
}

// Works from rows y - 1, y and y + 1 only, so a caller can ask for a single row or part of one.
// The range x0 .. x1 must lie inside the row, as it is not checked. A 3 x 3 grain away from the
// edge gives 255 on its eight outer pixels and 0 in the middle; diagonal neighbours do not count.
void outlineRow(const QImage& regions, int y, int x0, int x1, uchar* out)
{
    const int w = regions.width(), h = regions.height();
    const auto row = [&](int r) { return reinterpret_cast<const QRgb*>(regions.constScanLine(r)); };
    const QRgb* mid = row(y);
    const QRgb* up = y > 0 ? row(y - 1) : nullptr;
    const QRgb* down = y + 1 < h ? row(y + 1) : nullptr;
    for (int x = x0; x < x1; ++x) {
        // In the test below, x == 0 and x + 1 == w come before the reads of mid[x - 1] and mid[x +
        // 1], which keeps those reads inside the row.
        const bool inside = grainColour(mid[x]);
        // Grains never share a side: an outline pixel has one on background or the edge.
        const bool edge = inside && (x == 0 || !grainColour(mid[x - 1]) || x + 1 == w || !grainColour(mid[x + 1]) ||
                                     !up || !grainColour(up[x]) || !down || !grainColour(down[x]));
        out[x - x0] = edge ? 255 : 0;
    }
}

QImage grainOutlines(const QImage& regions)
{
    QImage out(regions.size(), QImage::Format_Alpha8);
    // QImage is null for an empty size or when its memory cannot be had.
    if (out.isNull())
        return {};
    for (int y = 0; y < regions.height(); ++y)
        outlineRow(regions, y, 0, regions.width(), out.scanLine(y));
    return out;
}

// The factor must be at least 1. Sizes are rounded up so that the last, partial block keeps a
// pixel: 1001 columns at factor 8 give 126.
QImage reducedOutlines(const QImage& regions, int factor)
{
    const int w = regions.width(), h = regions.height();
    QImage out((w + factor - 1) / factor, (h + factor - 1) / factor, QImage::Format_Alpha8);
    if (out.isNull())
        return {};
    out.fill(0);
    const unsigned f = static_cast<unsigned>(factor);
    // A power of two is divided by shifting, 8 giving a shift of 3; another factor, such as 6,
    // gives -1 and takes the division loop.
    const int shift = std::has_single_bit(f) ? std::countr_zero(f) : -1;
    std::vector<uchar> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        // One full-size row is held at a time and overwritten by the next.
        outlineRow(regions, y, 0, w, line.data());
        // `factor` rows in turn land on the same output row. Since values are OR-ed in, one
        // outline pixel makes the block 255, and the mask has to start at 0.
        uchar* o = out.scanLine(y / factor);
        if (shift >= 0)
            for (int x = 0; x < w; ++x)
                o[x >> shift] |= line[static_cast<std::size_t>(x)];
        else
            for (int x = 0; x < w; ++x)
                o[x / factor] |= line[static_cast<std::size_t>(x)];
    }
    return out;
}

GrainPixels grainPixelsAt(const QImage& regions, QPoint at, const QRect& limitIn)
{
    GrainPixels result;
    // Cut to the picture, so that the visited map and the fill never go past it.
    const QRect limit = limitIn.intersected(regions.rect());
    if (!limit.contains(at) || !isGrainPixel(regions, at.x(), at.y()))
        return result;
    // 4-connected fill over grain pixels, inside `limit`.
    const int lw = limit.width();
    // Sized by `limit`, not the picture, so a click on a small grain stays cheap in a large
    // picture.
    std::vector<uchar> seen(static_cast<std::size_t>(lw) * static_cast<std::size_t>(limit.height()), 0);
    const auto index = [&](int x, int y) {
        return static_cast<std::size_t>(y - limit.y()) * static_cast<std::size_t>(lw) + static_cast<std::size_t>(x - limit.x());
    };
    // An explicit stack, because recursion over a large grain could exhaust the call stack. Pixels
    // are marked when pushed, not when popped, so each enters once and is counted once in the area
    // and sums.
    std::vector<QPoint> stack{at};
    seen[index(at.x(), at.y())] = 1;
    int x0 = at.x(), x1 = at.x(), y0 = at.y(), y1 = at.y();
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        ++result.area;
        result.sumX += p.x();
        result.sumY += p.y();
        x0 = std::min(x0, p.x());
        x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y());
        y1 = std::max(y1, p.y());
        for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint n = p + d;
            // contains() is asked first because index() is valid only inside `limit`.
            if (!limit.contains(n) || seen[index(n.x(), n.y())] || !isGrainPixel(regions, n.x(), n.y()))
                continue;
            seen[index(n.x(), n.y())] = 1;
            stack.push_back(n);
        }
    }
    // A QRect made from two points includes both: x from 4 to 6 is a width of 3.
    result.bounds = QRect(QPoint(x0, y0), QPoint(x1, y1));
    result.mask = QImage(result.bounds.size(), QImage::Format_Alpha8);
    for (int y = y0; y <= y1; ++y) {
        uchar* o = result.mask.scanLine(y - y0);
        // Taken from the visited map, not from the colours, so another grain reaching into the box
        // stays 0.
        for (int x = x0; x <= x1; ++x)
            o[x - x0] = seen[index(x, y)] ? 255 : 0;
    }
    return result;
}

std::optional<std::size_t> grainAt(const QImage& regions, const std::vector<analysis::measure::Grain>& grains,
                                   QPoint at, GrainPixels* pixels)
{
    if (!isGrainPixel(regions, at.x(), at.y()))
        return std::nullopt;
    const auto boxOf = [](const analysis::measure::Grain& g) {
        return QRect(static_cast<int>(g.bboxX), static_cast<int>(g.bboxY), static_cast<int>(g.bboxW),
                     static_cast<int>(g.bboxH));
    };
    // Starts null, and a null rectangle united with a box is that box. If no box holds `at`, it
    // stays empty.
    QRect limit;
    for (const analysis::measure::Grain& g : grains)
        if (boxOf(g).contains(at))
            limit = limit.united(boxOf(g));
    if (limit.isEmpty())
        return std::nullopt;
    // The fill starts on a grain pixel inside `limit`, so its area is at least 1 and the divisions
    // below are defined.
    GrainPixels found = grainPixelsAt(regions, at, limit);
    // Box and area must be equal; the centroid is a quotient and gets a tolerance. Pixels at x =
    // 4, 5 and 6 have sumX 15 and area 3, so a centroid of 5 matches.
    for (std::size_t i = 0; i < grains.size(); ++i)
        if (boxOf(grains[i]) == found.bounds && grains[i].area == found.area &&
            std::abs(grains[i].centroidX - found.sumX / static_cast<double>(found.area)) < 1e-6 &&
            std::abs(grains[i].centroidY - found.sumY / static_cast<double>(found.area)) < 1e-6) {
            // Filled only on a match; otherwise the caller's object is left as it was.
            if (pixels)
                *pixels = std::move(found);
            return i;
        }
    return std::nullopt;
}

std::optional<std::size_t> labelledGrainAt(const LabelImage& labels, const std::vector<analysis::measure::Grain>& grains,
                                           QPoint at, GrainPixels* pixels)
{
    if (at.x() < 0 || at.y() < 0 || at.x() >= labels.width || at.y() >= labels.height)
        return std::nullopt;
    const auto w = static_cast<std::size_t>(labels.width);
    const int id = static_cast<int>(labels.data[static_cast<std::size_t>(at.y()) * w + static_cast<std::size_t>(at.x())]);
    // A binary search, so the grains must be in ascending id order; gaps between ids do no harm.
    // It finds the first id not below the wanted one, hence the test for equality afterwards.
    const auto it = std::lower_bound(grains.begin(), grains.end(), id,
                                     [](const analysis::measure::Grain& g, int v) { return g.id < v; });
    // Label 0 is no grain. The end is tested before `it` is read.
    if (id == 0 || it == grains.end() || it->id != id)
        return std::nullopt;
    if (pixels) {
        const QRect box(static_cast<int>(it->bboxX), static_cast<int>(it->bboxY), static_cast<int>(it->bboxW),
                        static_cast<int>(it->bboxH));
        pixels->bounds = box;
        pixels->area = it->area;
        // The sums are worked back from the centroid, so that sumX / area gives the centre just as
        // it does after grainPixelsAt().
        pixels->sumX = it->centroidX * static_cast<double>(it->area);
        pixels->sumY = it->centroidY * static_cast<double>(it->area);
        pixels->mask = QImage(box.size(), QImage::Format_Alpha8);
        for (int y = 0; y < box.height(); ++y) {
            // The box is used as it stands, so it must lie inside the label picture.
            const std::uint32_t* row = labels.data + static_cast<std::size_t>(box.y() + y) * w + static_cast<std::size_t>(box.x());
            uchar* o = pixels->mask.scanLine(y);
            for (int x = 0; x < box.width(); ++x)
                o[x] = row[x] == static_cast<std::uint32_t>(id) ? 255 : 0;
        }
    }
    return static_cast<std::size_t>(it - grains.begin());
}
