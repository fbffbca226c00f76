// SPDX-License-Identifier: GPL-3.0-or-later
// The region of interest's text file on arbitrary bytes: a refused file leaves the polygon as it
// was and says why; an accepted one is a polygon the chain accepts, and its mask of a small
// picture can be drawn.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/results/RoiFile.h"
#include "morpho/PolygonMask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<morpho::PolygonPoint> before = {{1, 2}};
    std::vector<morpho::PolygonPoint> polygon = before;
    std::string error;
    if (!analysis::results::parseRoiPolygon(text, polygon, error)) {
        FUZZ_CHECK(polygon == before);
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    FUZZ_CHECK(polygon.size() >= 3);
    FUZZ_CHECK(analysis::chain::invalidRoi(polygon).empty());
    const GreyImage mask = morpho::polygonMask(polygon, 17, 13);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        FUZZ_CHECK(mask.data[k] == 0 || mask.data[k] == 255);
    return 0;
}
