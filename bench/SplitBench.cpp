// SPDX-License-Identifier: GPL-3.0-or-later
// The separation of touching grains on the detection mask of two 12 MP pictures: a 4000x3000
// synthetic picture in which a third of the grains touch, and the gravel photograph of the
// sample project mirrored into a 4096x3072 mosaic (dense, ragged clumps: the hard case). The
// chain with the separation against the chain alone (the goal: at most twice), the separation's
// own time against the chain's, and against the same work done with OpenCV (distanceTransform,
// markers at the distance maxima, watershed), single thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "RatioReporter.h"
#include "cli/Synth.h"
#include "morpho/DistanceTransform.h"
#include "morpho/GrainSeparation.h"
#include "analysis/chain/DetectionChain.h"

#ifdef GRANIVA_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr unsigned kWidth = 4000, kHeight = 3000;

ImgCouleur syntheticPicture()
{
    synth::Options o;
    o.width = kWidth;
    o.height = kHeight;
    o.grains = kWidth * kHeight / 4000;
    o.touching = 1.0 / 3.0;
    o.minAspect = 0.5;
    return synth::make(o).picture;
}

// The photograph tiled 8 x 6, every other tile mirrored so that stones continue across seams.
ImgCouleur gravelMosaic()
{
    ImgCouleur tile;
    if (!tile.loadPPM(GRANIVA_SOURCE_DIR "/VX_project/avant.ppm")) {
        std::fprintf(stderr, "cannot read VX_project/avant.ppm\n");
        std::abort();
    }
    ImgCouleur out(static_cast<unsigned>(tile.width * 8), static_cast<unsigned>(tile.height * 6));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x % tile.width, sy = y % tile.height;
            if (x / tile.width % 2)
                sx = tile.width - 1 - sx;
            if (y / tile.height % 2)
                sy = tile.height - 1 - sy;
            out.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
                tile.data[static_cast<std::size_t>(sy) * static_cast<std::size_t>(tile.width) + static_cast<std::size_t>(sx)];
        }
    return out;
}

const ImgCouleur& picture(int which)
{
    static const ImgCouleur synthetic = syntheticPicture(), gravel = gravelMosaic();
    return which == 0 ? synthetic : gravel;
}

// The mask the labelling would get: the first worker's chain, border cleared.
const GreyImage& mask(int which)
{
    static const GreyImage masks[2] = {[] {
                                           analysis::chain::ChainOptions keep;
                                           keep.keepStages = true;
                                           return analysis::chain::run(picture(0),
                                                                       analysis::chain::firstWorker(), keep)
                                               .stages->mask;
                                       }(),
                                       [] {
                                           analysis::chain::ChainOptions keep;
                                           keep.keepStages = true;
                                           return analysis::chain::run(picture(1),
                                                                       analysis::chain::firstWorker(), keep)
                                               .stages->mask;
                                       }()};
    return masks[which];
}

void chainOn(benchmark::State& state, int which, bool split)
{
    analysis::chain::ChainParams params = analysis::chain::firstWorker();
    params.split = split;
    int regions = 0;
    for (auto _ : state) {
        regions = analysis::chain::run(picture(which), params).stat.getNbRegion();
        benchmark::DoNotOptimize(regions);
    }
    state.counters["regions"] = regions;
}
void BM_Chain_Synthetic(benchmark::State& state) { chainOn(state, 0, false); }
void BM_Chain_Gravel(benchmark::State& state) { chainOn(state, 1, false); }
void BM_ChainSplit_Synthetic(benchmark::State& state) { chainOn(state, 0, true); }
void BM_ChainSplit_Gravel(benchmark::State& state) { chainOn(state, 1, true); }
BENCHMARK(BM_Chain_Synthetic)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Chain_Gravel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ChainSplit_Synthetic)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ChainSplit_Gravel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same two chains taken in turns, one run of each per iteration: on a shared machine whose
// speed drifts over seconds, the ratio of the two sums is steadier than that of two benchmarks
// run one after the other.
struct Alternated {
    double without = 0, with = 0; // seconds, summed
};
Alternated alternated[2];

void alternateOn(benchmark::State& state, int which)
{
    analysis::chain::ChainParams off = analysis::chain::firstWorker(), on = off;
    on.split = true;
    Alternated& sums = alternated[which];
    sums = {};
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(analysis::chain::run(picture(which), off).stat.getNbRegion());
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(analysis::chain::run(picture(which), on).stat.getNbRegion());
        const auto end = Clock::now();
        sums.without += std::chrono::duration<double>(middle - start).count();
        sums.with += std::chrono::duration<double>(end - middle).count();
    }
}
void BM_ChainAlternated_Synthetic(benchmark::State& state) { alternateOn(state, 0); }
void BM_ChainAlternated_Gravel(benchmark::State& state) { alternateOn(state, 1); }
BENCHMARK(BM_ChainAlternated_Synthetic)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);
BENCHMARK(BM_ChainAlternated_Gravel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4.0);

void printAlternated(const char* label, const Alternated& sums, double goal)
{
    if (sums.without <= 0)
        return;
    const double ratio = sums.with / sums.without;
    std::printf("%-46s real %9.3f / %9.3f s  = %8.4f   (goal <= %.1f: %s)\n", label, sums.with, sums.without, ratio, goal,
                ratio <= goal ? "met" : "NOT met");
}

// The mask is restored into the same buffer before each run: the separation works in place on
// the chain's own mask, and a fresh 12 MP copy would add its page faults to the time.
void splitOn(benchmark::State& state, int which)
{
    const GreyImage& original = mask(which);
    GreyImage m = original;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(original.data, original.data + original.pixelCount(), m.data);
        state.ResumeTiming();
        morpho::separateTouchingGrains(m);
        benchmark::DoNotOptimize(m.data);
    }
}
void BM_Split_Graniva_Synthetic(benchmark::State& state) { splitOn(state, 0); }
void BM_Split_Graniva_Gravel(benchmark::State& state) { splitOn(state, 1); }
BENCHMARK(BM_Split_Graniva_Synthetic)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Split_Graniva_Gravel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Distance_Graniva(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(morpho::squaredDistanceTransform(mask(0)).data);
}
BENCHMARK(BM_Distance_Graniva)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

#ifdef GRANIVA_WITH_OPENCV
cv::Mat openCvMask(int which)
{
    return cv::Mat(mask(which).height, mask(which).width, CV_8U, const_cast<unsigned char*>(mask(which).data));
}

void BM_Distance_OpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat m = openCvMask(0);
    for (auto _ : state) {
        cv::Mat d;
        cv::distanceTransform(m, d, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        benchmark::DoNotOptimize(d.data);
    }
}
BENCHMARK(BM_Distance_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The usual OpenCV recipe: distance map, markers at its local maxima (where a 3x3 dilation does
// not rise) numbered by connected components, the background as one more marker, watershed of
// the inverted 8-bit map, lines (-1) cleared from a copy of the mask. It has no suppression of
// shallow maxima, so it cuts far more than ours: a comparison of time, not of results.
void splitOpenCvOn(benchmark::State& state, int which)
{
    cv::setNumThreads(1);
    const cv::Mat m = openCvMask(which);
    for (auto _ : state) {
        cv::Mat out = m.clone();
        cv::Mat d, grown, peaks, markers, relief, colour;
        cv::distanceTransform(m, d, cv::DIST_L2, cv::DIST_MASK_PRECISE);
        cv::dilate(d, grown, cv::Mat());
        cv::compare(d, grown, peaks, cv::CMP_GE);
        peaks &= m;
        const int background = cv::connectedComponents(peaks, markers, 8, CV_32S);
        d.convertTo(relief, CV_8U, -8.0, 255.0);
        cv::cvtColor(relief, colour, cv::COLOR_GRAY2BGR);
        markers.setTo(background, m == 0); // the background is a basin of its own: no flooding outside the mask
        cv::watershed(colour, markers);
        out.setTo(0, markers == -1);
        benchmark::DoNotOptimize(out.data);
    }
}
void BM_Split_OpenCV_Synthetic(benchmark::State& state) { splitOpenCvOn(state, 0); }
void BM_Split_OpenCV_Gravel(benchmark::State& state) { splitOpenCvOn(state, 1); }
BENCHMARK(BM_Split_OpenCV_Synthetic)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Split_OpenCV_Gravel)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (int which = 0; which < 2; ++which) {
        std::size_t on = 0;
        for (std::size_t k = 0; k < mask(which).pixelCount(); ++k)
            on += mask(which).data[k] == 255;
        std::printf("mask %d (%s): %dx%d, %.1f%% grain pixels\n", which, which == 0 ? "synthetic" : "gravel mosaic",
                    mask(which).width, mask(which).height,
                    100.0 * static_cast<double>(on) / static_cast<double>(mask(which).pixelCount()));
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The goal is judged on the chains taken in turns, the steadier figure.
    reporter.ratio("chain with / without separation, synthetic", "BM_ChainSplit_Synthetic", "BM_Chain_Synthetic");
    reporter.ratio("chain with / without separation, gravel", "BM_ChainSplit_Gravel", "BM_Chain_Gravel");
    printAlternated("same, in turns (sums), synthetic", alternated[0], 2.0);
    printAlternated("same, in turns (sums), gravel", alternated[1], 2.0);
    reporter.ratio("separation / chain, synthetic", "BM_Split_Graniva_Synthetic", "BM_Chain_Synthetic");
    reporter.ratio("separation / chain, gravel mosaic", "BM_Split_Graniva_Gravel", "BM_Chain_Gravel");
    reporter.ratio("separation, graniva / OpenCV, synthetic", "BM_Split_Graniva_Synthetic", "BM_Split_OpenCV_Synthetic");
    reporter.ratio("separation, graniva / OpenCV, gravel mosaic", "BM_Split_Graniva_Gravel", "BM_Split_OpenCV_Gravel");
    reporter.ratio("distance transform, graniva / OpenCV", "BM_Distance_Graniva", "BM_Distance_OpenCV");
    benchmark::Shutdown();
    return 0;
}
