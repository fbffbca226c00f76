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
#include "analysis/DetectionChain.h"
#include "analysis/RunFiles.h"

#ifdef GRANIVA_WITH_OPENCV_CODECS
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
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
    const chain::ChainResult r = chain::runFile(path, chain::workerParams(worker));
    std::string error;
    if (!r.ok || !chain::writeResults(r, runfiles::workerFiles(worker, (pair().dir / "res").string()), &error)) {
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
// The same steps with OpenCV: grey by channel mean, linear stretch, 13x13 top-hat, the two
// thresholds, 3x3 erosion for worker 1, saturated sum, cleared frame, 4-connected labelling
// with colours, statistics, the bar picture, and the four files.
void opencvOne(const std::string& path, int worker)
{
    const chain::ChainParams& params = chain::workerParams(worker);
    const std::string out = (pair().dir / "cv").string() + "/";
    const cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    cv::Mat sum16;
    cv::transform(bgr, sum16, cv::Matx13f(1.f, 1.f, 1.f));
    cv::Mat grey;
    sum16.convertTo(grey, CV_8U, 1.0 / 3.0);
    double lo = 0, hi = 0;
    cv::minMaxLoc(grey, &lo, &hi);
    cv::Mat stretched;
    const double a = hi > lo ? 255.0 / (hi - lo) : 0.0;
    grey.convertTo(stretched, CV_8U, a, -lo * a);
    cv::Mat tophat, maskTop, maskLevel, mask;
    cv::morphologyEx(stretched, tophat, cv::MORPH_TOPHAT, cv::getStructuringElement(cv::MORPH_RECT, {13, 13}));
    cv::threshold(tophat, maskTop, params.topHatThreshold, 255, cv::THRESH_BINARY);
    cv::Mat hist;
    const int channels[] = {0}, sizes[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&stretched, 1, channels, cv::Mat(), hist, 1, sizes, ranges);
    cv::Point peak;
    cv::minMaxLoc(hist, nullptr, nullptr, nullptr, &peak);
    const int t = std::max(peak.y + params.levelOffset, 0);
    cv::threshold(stretched, maskLevel, t, 255, cv::THRESH_BINARY);
    if (params.dilate)
        cv::erode(maskLevel, maskLevel, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::add(maskLevel, maskTop, mask);
    cv::rectangle(mask, {0, 0}, {mask.cols - 1, mask.rows - 1}, 0, 2);
    cv::Mat labels, stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4, CV_32S);
    std::vector<cv::Vec3b> lut(static_cast<std::size_t>(n), cv::Vec3b(200, 200, 200));
    cv::RNG rng(12345);
    int regions = 0, biggest = 0;
    long long total = 0;
    std::array<unsigned, 15> bins{};
    for (int k = 1; k < n; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        const cv::Vec3b c(static_cast<uchar>(rng.uniform(1, 256)), static_cast<uchar>(rng.uniform(1, 256)),
                          static_cast<uchar>(rng.uniform(1, 256)));
        if (area < 2)
            continue;
        lut[static_cast<std::size_t>(k)] = c;
        ++regions;
        biggest = std::max(biggest, area);
        total += area;
        ++bins[static_cast<std::size_t>(std::min((area + 999) / 1000, 15) - 1)];
    }
    cv::Mat colour(labels.size(), CV_8UC3);
    colour.forEach<cv::Vec3b>([&](cv::Vec3b& px, const int* pos) { px = lut[static_cast<std::size_t>(labels.at<int>(pos[0], pos[1]))]; });
    cv::Mat bars = cv::Mat::zeros(256, 256, CV_8U);
    for (int k = 1; k <= 15; ++k) {
        const int len = std::min(10 * static_cast<int>(bins[static_cast<std::size_t>(k - 1)]), 256);
        if (len > 0)
            bars(cv::Rect(15 * k, 0, 1, len)).setTo(255);
    }
    cv::flip(bars, bars, 0);
    const std::string k = std::to_string(worker);
    std::ofstream(out + "rapport" + k) << regions << '\n' << biggest << '\n'
                                       << static_cast<int>(std::sqrt(biggest / 3.14159265358979)) << '\n'
                                       << (regions ? total / regions : 0) << '\n';
    cv::imwrite(out + "grey" + k + ".pgm", grey);
    cv::imwrite(out + "regions" + k + ".ppm", colour);
    cv::imwrite(out + "pop" + k + ".pgm", bars);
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
