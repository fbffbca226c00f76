// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file: both pictures' chain parameters and the scale, as JSON. The window saves
// it with its results and graniva-cli reads it (--params).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "analysis/chain/ChainParams.h"

namespace analysis::results {

struct AnalysisParams {
    std::array<chain::ChainParams, 2> pictures{chain::firstWorker(), chain::secondWorker()};
    std::optional<double> scaleMmPerPx; // none: figures in pixels

    bool operator==(const AnalysisParams&) const = default;
};

// Parses a parameter file's text. A missing key takes that picture's default. False, with a
// message naming the key, for malformed JSON, an unknown key, a value of the wrong type, a value
// outside its range (the message gives the range, see ChainParamsLimits.h), or a scale outside
// its physical range.
bool parseParams(const std::string& json, AnalysisParams& params, std::string& error);
// One picture's object of a parameter file (what pictureParamsJson writes), a missing key taking
// picture `picture`'s default; false with a message naming the key, as parseParams.
bool parsePictureParams(const std::string& json, int picture, chain::ChainParams& params, std::string& error);
// Reads and parses a file; the message names the file.
bool readParamsFile(const std::string& path, AnalysisParams& params, std::string& error);

// The file's text: every key of the top-hat chain written, the photo detector's when they differ
// from their defaults; one picture per line.
std::string paramsJson(const AnalysisParams& params);

// One picture's parameters as a JSON object, keys in file order; `spaced` puts a space after
// each colon and comma.
std::string pictureParamsJson(const chain::ChainParams& params, bool spaced);

} // namespace analysis::results
