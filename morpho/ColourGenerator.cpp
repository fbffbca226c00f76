#include "morpho/ColourGenerator.h"

#include <ctime>
#include <mutex>
#include <random>

namespace {
// A fixed engine rather than the C library's rand(): the same seed gives the same colours on
// every platform, and the state is one per process whatever the runtime does with threads.
struct Generator {
    std::mutex lock;
    std::mt19937 engine;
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
        g.engine.seed(static_cast<std::mt19937::result_type>(std::time(nullptr)));
        g.seeded = true;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint32_t r = g.engine() % 255u + 1u;
        const std::uint32_t gr = g.engine() % 255u + 1u;
        const std::uint32_t b = g.engine() % 255u + 1u;
        colours[k] = (r << 16) | (gr << 8) | b;
    }
}
