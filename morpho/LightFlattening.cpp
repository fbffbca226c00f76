// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/LightFlattening.h"

#include <algorithm>
#include <cstdint>

#include "morpho/Downsample.h"
#include "morpho/FrameFree.h"
#include "morpho/GreyPercentile.h"

namespace morpho {

namespace {

constexpr unsigned kLeastLight = 8;
// Stones of other colours or sizes move the envelope by less than this ratio between its 5th
// and 95th percentiles; light that falls off across the picture, by more.
constexpr double kUnevenRatio = 1.5;

} // namespace

GreyImage lightEnvelope(const ImgCouleur& picture, int side)
{
    const GreyImage brightest = maximumFilter(greyOf(picture), std::max(1, side) | 1);
    ImgCouleur packed(picture.width, picture.height);
    for (std::size_t k = 0; k < packed.pixelCount(); ++k)
        packed.data[k] = brightest.data[k]; // the box mean works on colour pixels: the blue channel carries it
    const ImgCouleur smooth = boxMean(packed, side / 2);
    GreyImage out(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    for (std::size_t k = 0; k < out.pixelCount(); ++k)
        out.data[k] = static_cast<unsigned char>(smooth.data[k] & 0xFFu);
    return out;
}

bool lightIsUneven(const GreyImage& envelope)
{
    if (envelope.pixelCount() == 0)
        return false;
    const unsigned dim = std::max(kLeastLight, percentileLevel(envelope, 0.05));
    return percentileLevel(envelope, 0.95) >= kUnevenRatio * dim;
}

void flattenLight(ImgCouleur& picture, const GreyImage& envelope)
{
    if (!lightIsUneven(envelope))
        return;
    const unsigned usual = std::max(kLeastLight, percentileLevel(envelope, 0.5));
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const unsigned light = std::max(kLeastLight, static_cast<unsigned>(envelope.data[k]));
        const std::uint32_t c = picture.data[k];
        auto scaled = [&](int shift) {
            return std::min<std::uint32_t>(255, ((c >> shift & 0xFFu) * usual + light / 2) / light);
        };
        picture.data[k] = scaled(16) << 16 | scaled(8) << 8 | scaled(0);
    }
}

} // namespace morpho
