// SPDX-License-Identifier: GPL-3.0-or-later
// The grey reader on arbitrary bytes: never crashes, and a refused file leaves the raster as it was.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "image/Image.h"

static fuzz::ScratchCleanup cleanup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::writeScratch(data, size);

    GreyImage img(3, 2);
    for (int i = 0; i < 6; ++i)
        img.data[i] = static_cast<unsigned char>(40 + i);
    std::string error;
    if (!img.load(path.c_str(), "PGM", &error)) {
        FUZZ_CHECK(img.width == 3 && img.height == 2);
        for (int i = 0; i < 6; ++i)
            FUZZ_CHECK(img.data[i] == 40 + i);
        FUZZ_CHECK(error.find(path) != std::string::npos);
        return 0;
    }
    FUZZ_CHECK(img.width >= 0 && img.height >= 0);
    FUZZ_CHECK((img.pixelCount() == 0) == (img.data == nullptr));
    // Touch every pixel so a raster shorter than its size shows up under ASan.
    unsigned sum = 0;
    for (std::size_t i = 0; i < img.pixelCount(); ++i)
        sum += img.data[i];
    FUZZ_CHECK(sum <= 255u * img.pixelCount());
    return 0;
}
