// The separation of touching grains on the detection mask of a 4000x3000 synthetic picture in
// which a third of the grains touch: its own time against the chain that makes the mask (the
// goal: chain with separation at most twice the chain alone), and against the same work done
// with OpenCV (distanceTransform, markers at the distance maxima, watershed), single thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "RatioReporter.h"
#include "cli/Synth.h"
#include "morpho/DistanceTransform.h"
#include "morpho/GrainSeparation.h"
#include "workers/DetectionChain.h"

#ifdef GRANIVA_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr unsigned kWidth = 4000, kHeight = 3000;

const ImgCouleur& picture()
{
    static const ImgCouleur p = [] {
        synth::Options o;
        o.width = kWidth;
        o.height = kHeight;
        o.grains = kWidth * kHeight / 4000;
        o.touching = 1.0 / 3.0;
        o.minAspect = 0.5;
        return synth::make(o).picture;
    }();
    return p;
}

// The mask the labelling would get: the first worker's chain, border cleared.
const GreyImage& mask()
{
    static const GreyImage m = [] {
        chain::ChainOptions keep;
        keep.keepStages = true;
        return chain::run(picture(), chain::firstWorker(), keep).stages->mask;
    }();
    return m;
}

void BM_Chain(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(chain::run(picture(), chain::firstWorker()).stat.getNbRegion());
}
BENCHMARK(BM_Chain)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_Split_Graniva(benchmark::State& state)
{
    for (auto _ : state) {
        GreyImage m = mask();
        separateTouchingGrains(m);
        benchmark::DoNotOptimize(m.data);
    }
}
BENCHMARK(BM_Split_Graniva)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_CopyMask(benchmark::State& state)
{
    for (auto _ : state) {
        GreyImage m = mask();
        benchmark::DoNotOptimize(m.data);
    }
}
BENCHMARK(BM_CopyMask)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_Distance_Graniva(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(squaredDistanceTransform(mask()).data);
}
BENCHMARK(BM_Distance_Graniva)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

#ifdef GRANIVA_WITH_OPENCV
cv::Mat openCvMask()
{
    return cv::Mat(mask().height, mask().width, CV_8U, const_cast<unsigned char*>(mask().data));
}

void BM_Distance_OpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat m = openCvMask();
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
void BM_Split_OpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat m = openCvMask();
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
BENCHMARK(BM_Split_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::size_t on = 0;
    for (std::size_t k = 0; k < mask().pixelCount(); ++k)
        on += mask().data[k] == 255;
    std::printf("mask: %ux%u, %.1f%% grain pixels\n", kWidth, kHeight, 100.0 * static_cast<double>(on) / static_cast<double>(mask().pixelCount()));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Separation <= chain is what keeps the chain with it within twice the chain alone.
    reporter.ratio("separation / chain", "BM_Split_Graniva", "BM_Chain", 1.0);
    reporter.ratio("separation, graniva / OpenCV", "BM_Split_Graniva", "BM_Split_OpenCV");
    reporter.ratio("distance transform, graniva / OpenCV", "BM_Distance_Graniva", "BM_Distance_OpenCV");
    benchmark::Shutdown();
    return 0;
}
