// SPDX-License-Identifier: GPL-3.0-or-later
// Uniform, normal and gamma variates from SplitMix64 that are the same bits on every platform:
// only +, -, *, / and sqrt, which IEEE 754 rounds exactly, and a logarithm written here from
// them (the C libraries' log differ in their last bit between Linux and Windows).
#pragma once

#include <cstdint>

#include "analysis/measure/SplitMix.h"

namespace analysis::measure {

// The natural logarithm of x > 0 to about 1e-16 relative.
double portableLog(double x);

class RandomVariates {
public:
    explicit RandomVariates(std::uint64_t seed) : bits_(seed) {}

    // Uniform in the open interval (0, 1), on a grid of 2^-53.
    double uniform();
    // Standard normal (Marsaglia's polar method).
    double normal();
    // Gamma of the given shape >= 1 and scale 1 (Marsaglia and Tsang 2000).
    double gamma(double shape);

private:
    SplitMix64 bits_;
};

} // namespace analysis::measure
