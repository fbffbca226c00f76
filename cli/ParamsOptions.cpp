// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ParamsOptions.h"

#include "analysis/chain/ChainParamsLimits.h"
#include "cli/Arguments.h"

namespace cli {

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
    } else {
        return false;
    }
    return true;
}

analysis::results::AnalysisParams ParamsOptions::resolve() const
{
    analysis::results::AnalysisParams params;
    std::string error;
    if (!paramsFile_.empty() && !analysis::results::readParamsFile(paramsFile_, params, error))
        throw UsageError{error};
    if (scale_)
        params.scaleMmPerPx = scale_;
    for (analysis::chain::ChainParams& p : params.pictures) {
        p.split = p.split || split_;
        if (const std::string why = analysis::chain::invalidChainParams(p); !why.empty())
            throw UsageError{why};
    }
    return params;
}

} // namespace cli
