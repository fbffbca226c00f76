// SPDX-License-Identifier: GPL-3.0-or-later
// The options that set the analysis parameters, shared by analyse and batch: --params FILE,
// --scale MM_PER_PX (wins over the file's), --split, --detector NAME, --grain-size MIN-MAX[mm],
// --edge-grains include|exclude and the region of interest (--roi x,y,w,h or --roi-polygon FILE),
// which apply to every picture.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/results/ParamsFile.h"

namespace cli {

class ParamsOptions {
public:
    // Takes args[i] (and its value) when it is one of these options; throws UsageError for a
    // bad value.
    bool take(const std::vector<std::string>& args, std::size_t& i);

    // The parameters: the file's (or the defaults), then --scale and --split. Throws UsageError
    // for a parameter file that cannot be read or holds a bad value.
    analysis::results::AnalysisParams resolve() const;

    struct GrainSize {
        double min = 0;
        double max = 0;
        bool inMm = false;
    };

private:
    static void applyGrainSize(const GrainSize& size, std::optional<double> scaleMmPerPx,
                               analysis::chain::ChainParams& params);

    std::string paramsFile_;
    std::optional<double> scale_;
    bool split_ = false;
    std::optional<analysis::chain::Detector> detector_;
    std::optional<GrainSize> grainSize_;
    std::optional<bool> includeEdgeGrains_;
    std::optional<std::vector<morpho::PolygonPoint>> roi_;
};

} // namespace cli
