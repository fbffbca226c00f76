// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/Downsample.h"

#include <cstdint>
#include <vector>

namespace morpho {

ImgCouleur downsample(const ImgCouleur& picture, int factor)
{
    if (factor <= 1)
        return picture;
    const int w = picture.width / factor, h = picture.height / factor;
    ImgCouleur out(static_cast<unsigned>(w), static_cast<unsigned>(h));
    const std::uint32_t area = static_cast<std::uint32_t>(factor * factor);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(w) * 3);
    for (int y = 0; y < h; ++y) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint32_t* row =
                picture.data + static_cast<std::size_t>(y * factor + dy) * static_cast<std::size_t>(picture.width);
            for (int x = 0; x < w * factor; ++x) {
                const std::uint32_t p = row[x];
                std::uint32_t* s = &sums[static_cast<std::size_t>(x / factor) * 3];
                s[0] += p >> 16 & 0xFFu;
                s[1] += p >> 8 & 0xFFu;
                s[2] += p & 0xFFu;
            }
        }
        std::uint32_t* dst = out.data + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 3];
            dst[x] = (s[0] / area) << 16 | (s[1] / area) << 8 | s[2] / area;
        }
    }
    return out;
}

GreyImage greyOf(const ImgCouleur& picture)
{
    GreyImage out(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height));
    for (std::size_t k = 0; k < picture.pixelCount(); ++k) {
        const std::uint32_t p = picture.data[k];
        out.data[k] = static_cast<unsigned char>(((p >> 16 & 0xFFu) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3);
    }
    return out;
}

} // namespace morpho
