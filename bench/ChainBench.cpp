// SPDX-License-Identifier: GPL-3.0-or-later
// The whole detection chain on a 4000x3000 synthetic pair, as graniva-cli runs it: read both
// pictures, run both workers' chains in two threads, write the eight result files. The same
// work through OpenCV primitives when OpenCV is installed; the ratio is printed at the end,
// followed by the peak memory of one picture's run in bytes per pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include "RatioReporter.h"
#include "cli/Synth.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/rundir/RunFiles.h"

#ifdef GRANIVA_WITH_OPENCV_CODECS
#include "OpenCvChain.h"
#endif

// Peak bytes held through operator new (the core's rasters all come from there).
namespace {
std::atomic<long long> g_live{0}, g_peak{0};
}
void* operator new(std::size_t n)
{
    void* p = std::malloc(n + 16);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const long long now = g_live += static_cast<long long>(n);
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + 16;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    void* base = static_cast<char*>(p) - 16;
    g_live -= static_cast<long long>(*static_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
// The rasters ask for aligned memory: the size sits in a header as wide as the alignment.
void* operator new(std::size_t n, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t>(alignment);
    void* p = std::aligned_alloc(a, (n + a + a - 1) / a * a);
    if (!p)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const long long now = g_live += static_cast<long long>(n);
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(p) + a;
}
void* operator new[](std::size_t n, std::align_val_t a) { return operator new(n, a); }
void operator delete(void* p, std::align_val_t alignment) noexcept
{
    if (!p)
        return;
    void* base = static_cast<char*>(p) - static_cast<std::size_t>(alignment);
    g_live -= static_cast<long long>(*static_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete[](void* p, std::align_val_t a) noexcept { operator delete(p, a); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { operator delete(p, a); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { operator delete(p, a); }

namespace {

constexpr unsigned kWidth = 4000, kHeight = 3000;

struct Pair {
    std::filesystem::path dir;
    std::string before, after;
};

const Pair& pair()
{
    static const Pair p = [] {
        Pair q;
        q.dir = std::filesystem::temp_directory_path() / "graniva-chain-bench";
        std::filesystem::create_directories(q.dir / "res");
        std::filesystem::create_directories(q.dir / "cv");
        q.before = (q.dir / "before.ppm").string();
        q.after = (q.dir / "after.ppm").string();
        synth::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.grains = kWidth * kHeight / 4000;
        o.seed = 1;
        synth::make(o).picture.savePPM(q.before.c_str());
        o.grains = o.grains * 2 / 3;
        o.seed = 2;
        synth::make(o).picture.savePPM(q.after.c_str());
        return q;
    }();
    return p;
}

void granivaOne(const std::string& path, int worker)
{
    const analysis::chain::ChainResult r = analysis::chain::runFile(path, analysis::chain::workerParams(worker));
    std::string error;
    if (!r.ok ||
        !analysis::chain::writeResults(
            r, analysis::rundir::workerFiles(worker, (pair().dir / "res").string()), &error)) {
        std::fprintf(stderr, "graniva chain failed: %s %s\n", r.error.c_str(), error.c_str());
        std::abort();
    }
}

void BM_Chain_Graniva(benchmark::State& state)
{
    const Pair& p = pair();
    for (auto _ : state) {
        std::thread second([&] { granivaOne(p.after, 2); });
        granivaOne(p.before, 1);
        second.join();
    }
}
BENCHMARK(BM_Chain_Graniva)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

#ifdef GRANIVA_WITH_OPENCV_CODECS
void opencvOne(const std::string& path, int worker)
{
    opencvChain(path, worker, (pair().dir / "cv").string());
}

void BM_Chain_OpenCV(benchmark::State& state)
{
    cv::setNumThreads(1); // one thread per picture, as in graniva
    const Pair& p = pair();
    for (auto _ : state) {
        std::thread second([&] { opencvOne(p.after, 2); });
        opencvOne(p.before, 1);
        second.join();
    }
}
BENCHMARK(BM_Chain_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    pair();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("whole chain, graniva / OpenCV", "BM_Chain_Graniva", "BM_Chain_OpenCV", 0.5);

    // Peak memory of one picture's run (read, chain, write), measured alone.
    const long long before = g_live.load();
    g_peak = before;
    granivaOne(pair().before, 1);
    const double perPixel = static_cast<double>(g_peak.load() - before) / (static_cast<double>(kWidth) * kHeight);
    std::printf("peak memory per picture (graniva, worker 1): %.2f bytes per pixel\n", perPixel);
    benchmark::Shutdown();
    return 0;
}
