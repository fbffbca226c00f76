// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/ColourGenerator.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <mutex>

#include "image/ImgCouleur.h"

namespace morpho {

namespace {
// A fixed engine rather than the C library's rand(): the same seed gives the same colours on
// every platform, and the state is one per process whatever the runtime does with threads.
// PCG32 (XSH-RR output of a 64-bit linear congruential state): good statistics and about a
// nanosecond a draw, which matters with hundreds of thousands of regions per picture.
class Pcg32 {
public:
    void seed(std::uint64_t s)
    {
        state_ = 0;
        next();
        state_ += s;
        next();
    }

    // `count` colours of three draws each, the same as drawing one by one. Three states a
    // draw apart each step three draws at a time, so the multiplications do not wait on one
    // another (a region colour per 2 ns instead of 7, with a million regions per picture).
    // Where sizes (when given) says 1, `lone` instead of the colour.
    void colours(std::uint32_t* out, std::size_t count, const int* sizes, std::uint32_t lone)
    {
        std::uint64_t r = state_, g = step(r), b = step(g);
        for (std::size_t k = 0; k < count; ++k) {
            out[k] = sizes && sizes[k] == 1 ? lone : notGround((channel(r) << 16) | (channel(g) << 8) | channel(b));
            r = r * kMultiplier3 + kIncrement3;
            g = g * kMultiplier3 + kIncrement3;
            b = b * kMultiplier3 + kIncrement3;
        }
        state_ = r;
    }

private:
    // A region painted in the ground's grey could not be told from it (nor clicked in the
    // viewer): it gets the grey one blue level up. No draw is added, so every other colour of
    // the sequence stays what it was.
    static std::uint32_t notGround(std::uint32_t colour)
    {
        return colour == kBackgroundGrey ? kBackgroundGrey + 1u : colour;
    }
    static std::uint64_t step(std::uint64_t s) { return s * kMultiplier + kIncrement; }
    static std::uint32_t output(std::uint64_t old)
    {
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    static std::uint32_t channel(std::uint64_t s) { return output(s) % 255u + 1u; }
    std::uint32_t next()
    {
        const std::uint64_t old = state_;
        state_ = step(old);
        return output(old);
    }
    static constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    // Three steps at once: s -> m^3 s + c (m^2 + m + 1), modulo 2^64.
    static constexpr std::uint64_t kMultiplier3 = kMultiplier * kMultiplier * kMultiplier;
    static constexpr std::uint64_t kIncrement3 = kIncrement * (kMultiplier * kMultiplier + kMultiplier + 1);
    std::uint64_t state_ = 0;
};

struct Generator {
    std::mutex lock;
    Pcg32 engine;
    bool seeded = false;
};

Generator& generator()
{
    static Generator g;
    return g;
}
} // namespace

void seedColourGenerator(unsigned seed)
{
    Generator& g = generator();
    std::lock_guard<std::mutex> hold(g.lock);
    g.engine.seed(seed);
    g.seeded = true;
}

namespace {
void draw(std::uint32_t* colours, std::size_t count, const int* sizes, std::uint32_t lone)
{
    Generator& g = generator();
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.seeded) {
        g.engine.seed(static_cast<std::uint64_t>(std::time(nullptr)));
        g.seeded = true;
    }
    g.engine.colours(colours, count, sizes, lone);
}
} // namespace

void drawRegionColours(std::uint32_t* colours, std::size_t count)
{
    draw(colours, count, nullptr, 0);
}

void drawRegionColours(std::uint32_t* colours, std::size_t count, const int* sizes, std::uint32_t lone)
{
    draw(colours, count, sizes, lone);
}

} // namespace morpho
