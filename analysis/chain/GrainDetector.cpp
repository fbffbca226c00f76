// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/chain/GrainDetector.h"

#include "analysis/chain/PhotoDetector.h"

namespace analysis::chain {

// Turns a Detector value into the implementation the chain calls through GrainDetector.
const GrainDetector& topHatDetector(); // TopHatDetector.cpp

const GrainDetector& detectorFor(Detector detector)
{
    // Any value but Photo falls to the top-hat.
    return detector == Detector::Photo ? photoDetector() : topHatDetector();
}

} // namespace analysis::chain
