// SPDX-License-Identifier: GPL-3.0-or-later
// The detection methods a picture may be analysed with, by the names the parameter file, the
// command line and the settings use.
#pragma once

#include <optional>
#include <string_view>

namespace analysis::chain {

enum class Detector {
    TopHat, // bright details above a top-hat threshold, or above the ground's level
    Photo,  // whole grains of real photographs, sizes worked out from the picture
};

// "tophat" or "photo".
const char* detectorName(Detector detector);
// The detector of that name; none for any other text.
std::optional<Detector> detectorNamed(std::string_view name);

} // namespace analysis::chain
