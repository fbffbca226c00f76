// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/ChainParamsLimits.h"

#include <cmath>
#include <utility>

namespace analysis::chain {

// Checks parameters against the table of settings and answers with a message, empty when the value
// is accepted. invalidChainParams puts the six whole numbers through invalidValue, compares the
// two size hints, then leaves the polygon to invalidRoi; the first complaint ends the search.
std::string invalidValue(const IntSetting& setting, long long value)
{
    if (setting.range.contains(value) && (!setting.oddOnly || value % 2 != 0))
        return {};
    return std::string(setting.key) + (setting.oddOnly ? ": an odd number from " : ": a whole number from ") +
           std::to_string(setting.range.lo) + " to " + std::to_string(setting.range.hi) + " is needed";
}

std::string invalidChainParams(const ChainParams& p)
{
    // Widened to long long so that an unsigned threshold above INT_MAX stays a large number and is
    // refused.
    const std::pair<const IntSetting*, long long> values[] = {
        {&kTopHatThreshold, p.topHatThreshold}, {&kElement, p.element},         {&kLevelOffset, p.levelOffset},
        {&kMinGrainPx, p.minGrainPx},           {&kGrainMinPx, p.grainMinPx}, {&kGrainMaxPx, p.grainMaxPx},
    };
    for (const auto& [setting, value] : values)
        if (std::string why = invalidValue(*setting, value); !why.empty())
            return why;
    // Zero means no hint, so 40 with 0 passes, while 40 with 20 does not.
    if (p.grainMinPx > 0 && p.grainMaxPx > 0 && p.grainMinPx > p.grainMaxPx)
        return "grain_min_px: must not be above grain_max_px";
    return invalidRoi(p.roi);
}

std::string invalidRoi(const std::vector<morpho::PolygonPoint>& roi)
{
    if (roi.empty())
        return {};
    if (roi.size() < 3)
        return "roi: a polygon of at least three corners is needed";
    if (roi.size() > kRoiMaxPoints)
        return "roi: more than " + std::to_string(kRoiMaxPoints) + " corners";
    // NaN compares false with the limit, so only isfinite stops it.
    for (const morpho::PolygonPoint& point : roi)
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > kRoiMaxCoordinate ||
            std::fabs(point.y) > kRoiMaxCoordinate)
            return "roi: coordinates must be finite numbers of pixels";
    return {};
}

} // namespace analysis::chain
