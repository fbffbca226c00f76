// SPDX-License-Identifier: GPL-3.0-or-later
// The colour reader on arbitrary bytes, checked against the grey reader: both accept the same
// files, with the same size, and a grey pixel is the mean of the colour pixel's channels.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

static fuzz::ScratchCleanup cleanup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::writeScratch(data, size);

    ImgCouleur colour(2, 1);
    colour.data[0] = 0x123456u;
    colour.data[1] = 0xABCDEFu;
    std::string error;
    const bool colourOk = colour.loadPPM(path.c_str(), &error);
    if (!colourOk) {
        FUZZ_CHECK(colour.width == 2 && colour.height == 1);
        FUZZ_CHECK(colour.data[0] == 0x123456u && colour.data[1] == 0xABCDEFu);
        FUZZ_CHECK(error.find(path) != std::string::npos);
    }

    GreyImage grey;
    std::string greyError;
    const bool greyOk = grey.load(path.c_str(), "PGM", &greyError);
    FUZZ_CHECK(greyOk == colourOk);
    if (!colourOk)
        return 0;

    FUZZ_CHECK(grey.width == colour.width && grey.height == colour.height);
    for (std::size_t i = 0; i < colour.pixelCount(); ++i) {
        const std::uint32_t p = colour.data[i];
        FUZZ_CHECK(p <= 0xFFFFFFu);
        const unsigned mean = (((p >> 16) & 0xFFu) + ((p >> 8) & 0xFFu) + (p & 0xFFu)) / 3;
        FUZZ_CHECK(grey.data[i] == mean);
    }
    return 0;
}
