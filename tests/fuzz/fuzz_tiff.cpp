// SPDX-License-Identifier: GPL-3.0-or-later
// The TIFF reader on arbitrary bytes, from memory through libtiff's client callbacks, and the
// GeoTIFF tags from the same bytes as a file: never crashes, a refused file leaves the picture
// as it was and the reason names the file, a decoded one has exactly its pixels.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "image/GeoTiff.h"
#include "image/TiffReader.h"

static fuzz::ScratchCleanup cleanup;

// Small enough that a tiny file announcing a huge picture does not spend the run filling it.
constexpr unsigned long long kFuzzMaxPixels = 1ull << 22;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tiffreader::RgbPicture picture;
    picture.width = 1;
    picture.height = 1;
    picture.rgb = {1, 2, 3};
    std::string error;
    if (!tiffreader::decodeMemory(data, size, "fuzz-input", picture, error, kFuzzMaxPixels)) {
        FUZZ_CHECK(picture.width == 1 && picture.height == 1 && picture.rgb.size() == 3 && picture.rgb[2] == 3);
        FUZZ_CHECK(error.find("'fuzz-input'") != std::string::npos);
    } else {
        const unsigned long long pixels = static_cast<unsigned long long>(picture.width) * picture.height;
        FUZZ_CHECK(pixels > 0 && pixels <= kFuzzMaxPixels);
        FUZZ_CHECK(picture.rgb.size() == pixels * 3);
    }

    const std::string& path = fuzz::writeScratch(data, size);
    const GeoPixelSize geo = geoTiffPixelSize(path.c_str());
    if (geo.kind == GeoPixelSize::Kind::Millimetres)
        FUZZ_CHECK(std::isfinite(geo.mmPerPixel) && geo.mmPerPixel > 0);
    else
        FUZZ_CHECK(geo.mmPerPixel == 0);
    return 0;
}
