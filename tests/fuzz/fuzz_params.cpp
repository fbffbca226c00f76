// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file's reader on arbitrary bytes: a refused file leaves the parameters as they
// were and says why; an accepted one holds only what the chain can run with, and its text as
// written reads back to the same parameters.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "analysis/chain/ChainParamsLimits.h"
#include "analysis/results/ParamsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    analysis::results::AnalysisParams params;
    params.scaleMmPerPx = 7.0;
    const analysis::results::AnalysisParams before = params;
    std::string error;
    if (!analysis::results::parseParams(text, params, error)) {
        FUZZ_CHECK(params == before);
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    for (const analysis::chain::ChainParams& p : params.pictures)
        FUZZ_CHECK(analysis::chain::invalidChainParams(p).empty());
    FUZZ_CHECK(params.pictures[0].worker == 1 && params.pictures[1].worker == 2);
    FUZZ_CHECK(!params.scaleMmPerPx || analysis::chain::usableScale(*params.scaleMmPerPx));

    analysis::results::AnalysisParams back;
    std::string why;
    FUZZ_CHECK(analysis::results::parseParams(analysis::results::paramsJson(params), back, why));
    FUZZ_CHECK(back == params);
    return 0;
}
