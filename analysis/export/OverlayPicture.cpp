// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/export/OverlayPicture.h"

#include <stdexcept>

#include "analysis/export/IdDigits.h"

namespace analysis::exports {

// Paints grain outlines, and on request grain ids, onto a copy of the photograph. overlayPicture
// checks the sizes, then asks isOutlinePixel about every pixel of the labels. The test reads the
// labels and not the picture being painted, so the order of painting does not matter. The ids come
// last and lie over the outlines.
bool isOutlinePixel(const LabelImage& labels, int x, int y)
{
    const int w = labels.width, h = labels.height;
    const std::uint32_t* p = labels.data + static_cast<std::size_t>(y) * w + x;
    const std::uint32_t g = *p;
    if (g == 0)
        return false;
    // The border tests come first: they stop the evaluation before a neighbour outside the raster,
    // or one in the adjoining row, is read.
    return x == 0 || y == 0 || x + 1 == w || y + 1 == h || p[-1] != g || p[1] != g || p[-w] != g || p[w] != g;
}

ImgCouleur overlayPicture(const ImgCouleur& photo, const LabelImage& labels,
                          const std::vector<measure::Grain>& grains, bool ids)
{
    if (photo.width != labels.width || photo.height != labels.height)
        throw std::invalid_argument("the photograph and the label picture differ in size");
    ImgCouleur out = photo;
    for (int y = 0; y < labels.height; ++y)
        for (int x = 0; x < labels.width; ++x)
            if (isOutlinePixel(labels, x, y))
                out.data[static_cast<std::size_t>(y) * labels.width + x] = kOutlineColour;
    if (ids) {
        const int scale = digitScale(out);
        // The table's centroids count from pixel centres.
        for (const measure::Grain& g : grains)
            drawNumber(out, static_cast<unsigned>(g.id), g.centroidX + 0.5, g.centroidY + 0.5, scale);
    }
    return out;
}

} // namespace analysis::exports
