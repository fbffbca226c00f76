// SPDX-License-Identifier: GPL-3.0-or-later
// A small random generator whose output is fixed by its code alone: the standard library's
// distributions differ between implementations, so a seed would not give the same draws on
// Linux and Windows. splitmix64 (Steele, Lea, Flood 2014), with an unbiased reduction to a range.
#pragma once

#include <cstdint>

namespace analysis::measure {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n) for 0 < n: the high 32 bits times n, rejecting the few low parts that
    // would favour some values (Lemire 2019), so every value has exactly the same chance.
    std::uint32_t below(std::uint32_t n)
    {
        std::uint64_t product = high32() * n;
        if (static_cast<std::uint32_t>(product) < n) {
            const std::uint32_t threshold = (0u - n) % n;
            while (static_cast<std::uint32_t>(product) < threshold)
                product = high32() * n;
        }
        return static_cast<std::uint32_t>(product >> 32);
    }

private:
    std::uint64_t high32() { return next() >> 32; }

    std::uint64_t state_;
};

} // namespace analysis::measure
