// SPDX-License-Identifier: GPL-3.0-or-later
// The picture decoder on arbitrary bytes (PNG, JPEG, BMP and Netpbm; GIF, TGA and the rest
// refused): never crashes, a refused file leaves the picture as it was and the reason names the
// file.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "image/ImgCouleur.h"
#include "image/PictureDecoder.h"

static fuzz::ScratchCleanup cleanup;

// Large enough for every seed, small enough that a tiny file announcing a huge picture does not
// spend the run allocating and filling it.
constexpr unsigned long long kFuzzMaxPixels = 1ull << 22;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::writeScratch(data, size);

    ImgCouleur picture(1, 1);
    picture.data[0] = 0x102030u;
    std::string error;
    if (!decodePicture(path.c_str(), picture, &error, kFuzzMaxPixels)) {
        FUZZ_CHECK(picture.width == 1 && picture.height == 1 && picture.data[0] == 0x102030u);
        FUZZ_CHECK(error.find(path) != std::string::npos);
        return 0;
    }
    FUZZ_CHECK(picture.pixelCount() <= kFuzzMaxPixels || data[0] == 'P');
    for (std::size_t i = 0; i < picture.pixelCount(); ++i)
        FUZZ_CHECK(picture.data[i] <= 0xFFFFFFu);
    return 0;
}
