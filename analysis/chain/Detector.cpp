// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/Detector.h"

namespace analysis::chain {

// Maps detectors to their text names and back; both functions must spell each name alike.
const char* detectorName(Detector detector)
{
    return detector == Detector::Photo ? "photo" : "tophat";
}

std::optional<Detector> detectorNamed(std::string_view name)
{
    if (name == "tophat")
        return Detector::TopHat;
    if (name == "photo")
        return Detector::Photo;
    // Matching is exact and case-sensitive, so "Photo" ends here.
    return std::nullopt;
}

} // namespace analysis::chain
