// SPDX-License-Identifier: GPL-3.0-or-later
// Exact Euclidean distance transform of a mask: for every non-zero pixel, the distance to the
// nearest zero pixel, 0 on zero pixels. Pixels outside the picture are not background (as in
// OpenCV's precise L2 transform), so a mask without any zero pixel has no finite distance.
// Linear time: a vertical pass, then per row the lower envelope of parabolas restricted to each
// stretch of non-zero pixels (the zeros that end a stretch hide every site beyond them).
// Integer arithmetic throughout, exact for sides below 2^20 pixels.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "image/Image.h"

namespace morpho {

using SquaredDistances = Image<std::uint32_t>;

// Squared distance of a pixel when the mask has no zero pixel at all.
inline constexpr std::uint32_t kNoBackground = std::numeric_limits<std::uint32_t>::max();

// Raw form for callers that keep their own buffers: `out` holds width * height values.
void squaredDistanceTransform(const unsigned char* mask, int width, int height, std::uint32_t* out);

SquaredDistances squaredDistanceTransform(const GreyImage& mask);

// Square roots of the above; +infinity where the mask has no zero pixel.
Image<float> distanceTransform(const GreyImage& mask);

// Distances as whole levels of 1/kLevelsPerPixel pixel: round(kLevelsPerPixel * sqrt(squared)),
// 0 on zero pixels, 1 where the mask has no zero pixel (then all pixels share one level).
inline constexpr int kLevelsPerPixel = 16;
std::uint32_t distanceLevel(std::uint32_t squared);

// The working memory of one row's envelope, kept by callers that transform many small rasters.
struct DistanceScratch {
    struct Parabola {
        std::int64_t site, c;             // c = f(site) + site^2
        std::int64_t fromNum, fromDen;    // lowest from fromNum / fromDen on
    };
    std::vector<Parabola> parabolas;
    std::vector<std::int16_t> squares, nearest; // one row, for rows of short distances
};

// The levels straight from the mask, in 16 bits, saturated at 65535 (past 4095 pixels, and
// where the mask has no zero pixel): what the separation of grains works on, at half the
// memory of squared distances.
void distanceLevelMap(const unsigned char* mask, int width, int height, std::uint16_t* out);
void distanceLevelMap(const unsigned char* mask, int width, int height, std::uint16_t* out, DistanceScratch& scratch);

} // namespace morpho
