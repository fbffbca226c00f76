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
    return {};
}

bool finitePositiveScale(double mmPerPx)
{
    return positiveScale(mmPerPx) && std::isfinite(mmPerPx);
}

} // namespace analysis::chain
