// SPDX-License-Identifier: GPL-3.0-or-later
// The synthetic scenes' random numbers: mt19937's output is fixed by the standard, its
// distributions are not, so values are drawn by hand and a seed gives the same scene everywhere.
#pragma once

#include <cstdint>
#include <random>

namespace synth {

class Random {
public:
    explicit Random(unsigned seed) : gen_(seed) {}
    double unit() { return static_cast<double>(gen_()) / 4294967296.0; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int below(int n) { return static_cast<int>(unit() * n); }
    std::uint32_t bits() { return gen_(); }

private:
    std::mt19937 gen_;
};

} // namespace synth
