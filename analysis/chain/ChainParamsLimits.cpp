// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/ChainParamsLimits.h"

#include <cmath>

namespace analysis::chain {

std::string invalidChainParams(const ChainParams& p)
{
    if (!kTopHatThresholdRange.contains(p.topHatThreshold))
        return kTopHatThresholdNegative;
    if (!kElementRange.contains(p.element) || p.element % 2 == 0)
        return "element: an odd positive size is needed";
    if (!kMinGrainPxRange.contains(p.minGrainPx))
        return "min_grain_px: must not be negative";
    if (!kGrainSizeHintRange.contains(p.grainMinPx))
        return "grain_min_px: must be 0 (worked out from the picture) or a positive size";
    if (!kGrainSizeHintRange.contains(p.grainMaxPx))
        return "grain_max_px: must be 0 (worked out from the picture) or a positive size";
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
    for (const morpho::PolygonPoint& point : roi)
        if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > kRoiMaxCoordinate ||
            std::fabs(point.y) > kRoiMaxCoordinate)
            return "roi: coordinates must be finite numbers of pixels";
    return {};
}

bool finitePositiveScale(double mmPerPx)
{
    return positiveScale(mmPerPx) && std::isfinite(mmPerPx);
}

} // namespace analysis::chain
