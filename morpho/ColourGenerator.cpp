#include "morpho/ColourGenerator.h"

#include <cstdint>
#include <ctime>
#include <mutex>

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
    std::uint32_t operator()() { return next(); }

private:
    std::uint32_t next()
    {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }
    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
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

void drawRegionColours(std::uint32_t* colours, std::size_t count)
{
    Generator& g = generator();
    std::lock_guard<std::mutex> hold(g.lock);
    if (!g.seeded) {
        g.engine.seed(static_cast<std::uint64_t>(std::time(nullptr)));
        g.seeded = true;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t r = g.engine() % 255u + 1u;
        const std::uint32_t gr = g.engine() % 255u + 1u;
        const std::uint32_t b = g.engine() % 255u + 1u;
        colours[k] = (r << 16) | (gr << 8) | b;
    }
}
