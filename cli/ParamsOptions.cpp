// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ParamsOptions.h"

#include <cmath>

#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/results/RoiFile.h"
#include "cli/Arguments.h"

namespace cli {

namespace {

// "MIN-MAX" in pixels, or "MIN-MAXmm".
ParamsOptions::GrainSize parseGrainSize(std::string text)
{
    ParamsOptions::GrainSize size;
    // The length test keeps a bare "mm" from counting as a unit. "5-90mm" sets inMm and goes on as
    // "5-90".
    if (text.size() > 2 && text.compare(text.size() - 2, 2, "mm") == 0) {
        size.inMm = true;
        text.resize(text.size() - 2);
    }
    // Splits at the first dash, so "20-300" gives 20 and 300. Equal bounds are accepted, reversed
    // ones are not.
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos || !parsePositive(text.substr(0, dash), size.min) ||
        !parsePositive(text.substr(dash + 1), size.max) || size.min > size.max)
        throw UsageError{"--grain-size needs MIN-MAX grain diameters in pixels, or MIN-MAXmm with a scale, for "
                         "example 20-300 or 5-90mm"};
    return size;
}

// A diameter in whole pixels, within what the photo detector accepts.
int hintPixels(double diameter, double pxPerUnit)
{
    const double px = std::round(diameter * pxPerUnit);
    // The negated test also refuses NaN. After rounding, 0.4 becomes 0 and is refused while 0.5
    // becomes 1 and passes. The check comes before the cast because converting an out-of-range
    // double to int is undefined.
    if (!(px >= 1) || px > analysis::chain::kGrainSizeHintRange.hi)
        throw UsageError{"--grain-size: a diameter of " + std::to_string(px) + " pixels is outside 1 to " +
                         std::to_string(analysis::chain::kGrainSizeHintRange.hi)};
    return static_cast<int>(px);
}

// "x,y,w,h" in pixels: the four corners of that rectangle.
std::vector<morpho::PolygonPoint> parseRoiRectangle(const std::string& text)
{
    double v[4] = {};
    std::size_t start = 0;
    bool ok = true;
    // The first three fields end at a comma, while the fourth takes all the remaining text. A
    // missing comma or a bad number clears ok and ends the loop; x and y may be 0, w and h may
    // not.
    for (int k = 0; k < 4 && ok; ++k) {
        const std::size_t comma = k < 3 ? text.find(',', start) : text.size();
        ok = comma != std::string::npos && parseNumber(text.substr(start, comma - start), v[k]) &&
             (k < 2 ? v[k] >= 0 : v[k] > 0);
        start = comma + 1;
    }
    if (!ok)
        throw UsageError{"--roi needs x,y,w,h in pixels (x and y from the top-left corner, w and h positive), "
                         "for example 100,50,800,600"};
    const double x = v[0], y = v[1], w = v[2], h = v[3];
    // The corners go around the rectangle in order: 100,50,800,600 gives (100,50), (900,50),
    // (900,650), (100,650).
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

std::vector<morpho::PolygonPoint> readRoiPolygon(const std::string& path)
{
    std::vector<morpho::PolygonPoint> polygon;
    std::string error;
    if (!analysis::results::readRoiPolygonFile(path, polygon, error))
        throw UsageError{"--roi-polygon: " + error};
    return polygon;
}

} // namespace

// Only stores what was given; resolve() combines it later, so the order of the options does not
// matter. A repeated option replaces the earlier value, except for the region of interest. False
// means the argument belongs to someone else, and i has not moved.
bool ParamsOptions::take(const std::vector<std::string>& args, std::size_t& i)
{
    const std::string& a = args[i];
    if (a == "--params") {
        paramsFile_ = valueOf(args, i);
    } else if (a == "--scale") {
        double v = 0;
        if (!parsePositive(valueOf(args, i), v))
            throw UsageError{"--scale needs a positive number of millimetres per pixel, for example 0.1"};
        scale_ = v;
    } else if (a == "--split") {
        split_ = true;
    } else if (a == "--detector") {
        // An unknown name comes back empty, which is what the next test refuses.
        detector_ = analysis::chain::detectorNamed(valueOf(args, i));
        if (!detector_)
            throw UsageError{"--detector needs tophat or photo"};
    } else if (a == "--grain-size") {
        grainSize_ = parseGrainSize(valueOf(args, i));
    } else if (a == "--edge-grains") {
        const std::string value = valueOf(args, i);
        if (value != "include" && value != "exclude")
            throw UsageError{"--edge-grains needs include or exclude"};
        includeEdgeGrains_ = value == "include";
    } else if (a == "--roi" || a == "--roi-polygon") {
        // Both options fill roi_, so this refuses the two together as well as either one twice.
        if (roi_)
            throw UsageError{"--roi and --roi-polygon: give one region of interest"};
        roi_ = a == "--roi" ? parseRoiRectangle(valueOf(args, i)) : readRoiPolygon(valueOf(args, i));
    } else {
        return false;
    }
    return true;
}

// Starts from the parameter file, if any, and lays the command-line options over it for each
// picture. Options that were not given leave the file's values alone.
analysis::results::AnalysisParams ParamsOptions::resolve() const
{
    analysis::results::AnalysisParams params;
    std::string error;
    if (!paramsFile_.empty() && !analysis::results::readParamsFile(paramsFile_, params, error))
        throw UsageError{error};
    // Must precede the loop, where a grain size in mm is converted with the final scale.
    if (scale_)
        params.scaleMmPerPx = scale_;
    for (analysis::chain::ChainParams& p : params.pictures) {
        // The option can only turn splitting on; a file that asks for it keeps it.
        p.split = p.split || split_;
        if (detector_)
            p.detector = *detector_;
        if (grainSize_)
            applyGrainSize(*grainSize_, params.scaleMmPerPx, p);
        if (includeEdgeGrains_)
            p.includeEdgeGrains = *includeEdgeGrains_;
        if (roi_)
            p.roi = *roi_;
        // Checked after merging, since values from the file and the command line may be acceptable
        // apart but not together.
        if (const std::string why = analysis::chain::invalidChainParams(p); !why.empty())
            throw UsageError{why};
    }
    return params;
}

} // namespace cli

namespace cli {

void ParamsOptions::applyGrainSize(const GrainSize& size, std::optional<double> scaleMmPerPx,
                                   analysis::chain::ChainParams& params)
{
    if (size.inMm && !scaleMmPerPx)
        throw UsageError{"--grain-size in mm needs a scale (--scale, or scale_mm_per_px in the parameter file)"};
    // At 0.5 mm per pixel there are 2 pixels to a millimetre, so 5-90mm becomes 10 to 180 pixels.
    // Sizes already in pixels keep a factor of 1 and are only rounded and range-checked.
    const double pxPerUnit = size.inMm ? 1.0 / *scaleMmPerPx : 1.0;
    params.grainMinPx = hintPixels(size.min, pxPerUnit);
    params.grainMaxPx = hintPixels(size.max, pxPerUnit);
}

} // namespace cli
