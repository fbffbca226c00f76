// SPDX-License-Identifier: GPL-3.0-or-later
// Detection operators on a 4000x3000 field-like picture, single thread: the fast operators,
// the literal algorithms they replace, and OpenCV's equivalents when it is installed. Ends
// with the ratios of times measured in this run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "RatioReporter.h"
#include "SyntheticPicture.h"
#include "image/ImgCouleur.h"
#include "morpho/ColourGenerator.h"
#include "morpho/EStruct.h"
#include "morpho/Labelling.h"
#include "morpho/RegionMoments.h"
#include "morpho/Stat.h"
#include "morpho/reference/ReferenceOperators.h"

#ifdef GRANIVA_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using Grey = GreyImage;
constexpr unsigned kWidth = 4000;
constexpr unsigned kHeight = 3000;

// The picture is built on the first call and then shared by reference, so a benchmark that writes
// to it has to take its own copy. main reaches this through mask() before the benchmarks start,
// which keeps the cost of building it out of the timed loops.
const Grey& picture()
{
    static const Grey img = syntheticField(kWidth, kHeight);
    return img;
}

EStruct square(unsigned dim)
{
    EStruct e(dim, 1.0);
    e.set(1);
    return e;
}

// The mask the labelling sees in the detection chain: the top-hat's bright grains (above 50)
// or the stretched picture above its most frequent level, with a 2-pixel frame cleared.
// Only 0 and 255.
const Grey& mask()
{
    // A lambda called on the spot lets the static be const although it takes several steps to
    // build.
    static const Grey m = [] {
        const Grey stretched = picture().anamorphose();
        Grey t = stretched.chapeauHaut(square(13), 0);
        // The level is read from the stretched picture because the loop below compares it with
        // stretched pixels; a level taken from the raw picture would be on another scale.
        const unsigned char level = stretched.getSeuilMin();
        // Either test is enough to make a pixel foreground, and both are strict. With a level of
        // 90, top-hat 60 over a stretched value of 40 gives 255, while top-hat 50 over 90 gives 0.
        // The top-hat value is read before its pixel is overwritten, so one buffer serves as input
        // and output.
        for (std::size_t k = 0; k < t.pixelCount(); ++k)
            t.data[k] = t.data[k] > 50 || stretched.data[k] > level ? 255 : 0;
        // The frame has to be cleared after the threshold: the loop writes the whole picture,
        // border included, and would fill an earlier frame again.
        t.traceBordure(5);
        return t;
    }();
    return m;
}

// The structuring element is built before the loop and is not timed. The result is a temporary
// dropped at the end of the statement, so its release counts in the time, as it does for the
// literal version.
void BM_Fast_Dilatation13(benchmark::State& state)
{
    const EStruct e = square(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture().dilatation(e).data);
}
void BM_Oracle_Dilatation13(benchmark::State& state)
{
    const EStruct e = square(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::dilatation(picture(), e).data);
}
void BM_Fast_Erosion13(benchmark::State& state)
{
    const EStruct e = square(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture().erosion(e).data);
}
void BM_Oracle_Erosion13(benchmark::State& state)
{
    const EStruct e = square(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::erosion(picture(), e).data);
}
// This pair runs on the 0/255 mask, not on the grey picture that the 13-pixel operators take.
void BM_Fast_Dilatation3(benchmark::State& state)
{
    const EStruct e = square(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(mask().dilatation(e).data);
}
void BM_Oracle_Dilatation3(benchmark::State& state)
{
    const EStruct e = square(3);
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::dilatation(mask(), e).data);
}
// A disc of diameter 13: not a rectangle, so it goes through the run decomposition.
EStruct disc13()
{
    EStruct e(13, 1.0);
    // The centre is cell (6, 6) and the squared radius 36, border included. Row 0 keeps one cell,
    // since (0, 6) gives 36 but (0, 5) gives 37; row 1 keeps columns 3 to 9, since (1, 3) gives 34
    // but (1, 2) gives 41.
    for (int i = 0; i < 13; ++i)
        for (int j = 0; j < 13; ++j)
            e[static_cast<unsigned>(i)][j] = (i - 6) * (i - 6) + (j - 6) * (j - 6) <= 36 ? 1 : 0;
    return e;
}
void BM_Fast_DilatationDisc13(benchmark::State& state)
{
    const EStruct e = disc13();
    for (auto _ : state)
        benchmark::DoNotOptimize(picture().dilatation(e).data);
}
void BM_Oracle_DilatationDisc13(benchmark::State& state)
{
    const EStruct e = disc13();
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::dilatation(picture(), e).data);
}
void BM_Fast_ChapeauHaut13(benchmark::State& state)
{
    const EStruct e = square(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(picture().chapeauHaut(e, 0).data);
}
void BM_Oracle_ChapeauHaut13(benchmark::State& state)
{
    const EStruct e = square(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::chapeauHaut(picture(), e, 0).data);
}
void BM_Fast_Anamorphose(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(picture().anamorphose().data);
}
void BM_Oracle_Anamorphose(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::anamorphose(picture()).data);
}
void BM_Fast_GetSeuilMin(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(picture().getSeuilMin());
}
void BM_Oracle_GetSeuilMin(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::getSeuilMin(picture()));
}
void BM_Fast_Plus(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize((picture() + mask()).data);
}
void BM_Oracle_Plus(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::plus(picture(), mask()).data);
}
void BM_Fast_Mirror(benchmark::State& state)
{
    // mirror() hands back a pointer that the caller must delete; the temporary unique_ptr does so
    // within the iteration, so memory does not pile up and the release is timed.
    for (auto _ : state)
        std::unique_ptr<Grey>(picture().mirror());
}
void BM_Oracle_Mirror(benchmark::State& state)
{
    for (auto _ : state)
        std::unique_ptr<Grey>(reference::mirror(picture()));
}
void BM_Fast_TraceBordure(benchmark::State& state)
{
    // The frame is drawn in place, so the benchmark works on its own copy, made once outside the
    // loop. From the second iteration on, the same border pixels are simply written again.
    Grey img = picture();
    for (auto _ : state) {
        img.traceBordure(5);
        // There is no result to hand to DoNotOptimize, so this barrier makes the compiler treat
        // the written pixels as if they could be read.
        benchmark::ClobberMemory();
    }
}
void BM_Oracle_TraceBordure(benchmark::State& state)
{
    Grey img = picture();
    for (auto _ : state) {
        reference::traceBordure(img, 5);
        benchmark::ClobberMemory();
    }
}

// The labelling consumes its mask, so each iteration labels a fresh copy made outside the
// timed part.
void BM_Fast_Colorisation(benchmark::State& state)
{
    morpho::seedColourGenerator(1);
    int regions = 0;
    for (auto _ : state) {
        // The pause covers the mask copy and the construction of Stat. Their destruction, and that
        // of the painted picture, comes at the end of the loop body with the clock running.
        state.PauseTiming();
        Grey m = mask();
        Stat stat;
        state.ResumeTiming();
        ImgCouleur out = ImgCouleur::Colorisation(m, stat);
        benchmark::DoNotOptimize(out.data);
        regions = stat.getNbRegion();
    }
    state.counters["regions"] = regions;
}
void BM_Oracle_Colorisation(benchmark::State& state)
{
    morpho::seedColourGenerator(1);
    for (auto _ : state) {
        state.PauseTiming();
        Grey m = mask();
        Stat stat;
        state.ResumeTiming();
        ImgCouleur out = reference::colorisation(m, stat);
        benchmark::DoNotOptimize(out.data);
    }
}

// The labelling as the chain runs it in a batch: with the per-grain moments, and with its
// tables and region picture kept from one picture to the next (the mask is only read).
void BM_Fast_LabellingKept(benchmark::State& state)
{
    morpho::seedColourGenerator(1);
    // The scratch tables, painted picture and moments live outside the loop so that later
    // iterations can reuse their memory. The mask needs no copy here, hence no pause in the
    // timing.
    morpho::LabelScratch scratch;
    ImgCouleur painted;
    std::vector<RegionMoments> moments;
    int regions = 0;
    for (auto _ : state) {
        Stat stat;
        // clear() empties the vector but keeps its capacity, so the moments of one pass do not add
        // to those of the last and the memory is reused.
        moments.clear();
        morpho::labelRegions(mask(), stat, &moments, &painted, scratch);
        benchmark::DoNotOptimize(painted.data);
        benchmark::DoNotOptimize(moments.data());
        regions = stat.getNbRegion();
    }
    state.counters["regions"] = regions;
    state.counters["runs"] = static_cast<double>(scratch.runs.size());
}
// The same with fresh tables and picture each time, as a single analysis runs it.
void BM_Fast_ColorisationMoments(benchmark::State& state)
{
    morpho::seedColourGenerator(1);
    for (auto _ : state) {
        state.PauseTiming();
        Grey m = mask();
        Stat stat;
        // The vector starts with no capacity in each iteration, so its growth falls in the timed
        // part, unlike in the kept variant.
        std::vector<RegionMoments> moments;
        state.ResumeTiming();
        ImgCouleur out = ImgCouleur::Colorisation(m, stat, &moments);
        benchmark::DoNotOptimize(out.data);
        benchmark::DoNotOptimize(moments.data());
    }
}

BENCHMARK(BM_Fast_Dilatation13)->Unit(benchmark::kMillisecond);
// Iterations(1) replaces the library's own choice of iteration count, so this time rests on a
// single pass and is noisier than those averaged over many.
BENCHMARK(BM_Oracle_Dilatation13)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fast_Erosion13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Erosion13)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fast_ChapeauHaut13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_ChapeauHaut13)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fast_DilatationDisc13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_DilatationDisc13)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fast_Dilatation3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Dilatation3)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Fast_Anamorphose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Anamorphose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast_GetSeuilMin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_GetSeuilMin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast_Plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Plus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast_Mirror)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Mirror)->Unit(benchmark::kMillisecond);
// Microseconds suit this operator: a 2-pixel frame holds 12,000,000 - 3996 x 2996 = 27,984 pixels,
// about 0.2% of the picture.
BENCHMARK(BM_Fast_TraceBordure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Oracle_TraceBordure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fast_Colorisation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Oracle_Colorisation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast_LabellingKept)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fast_ColorisationMoments)->Unit(benchmark::kMillisecond);

#ifdef GRANIVA_WITH_OPENCV
cv::Mat asMat(const Grey& img)
{
    // cv::Mat takes rows before columns. It wraps the pixels without copying or owning them, so
    // the image must outlive the Mat, which the static picture and mask do. No step is given, so
    // the rows must follow each other without padding.
    return cv::Mat(img.height, img.width, CV_8UC1, img.data);
}

void BM_OpenCV_Erode13(benchmark::State& state)
{
    const cv::Mat src = asMat(picture());
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(13, 13));
    for (auto _ : state) {
        // An empty destination in each iteration makes OpenCV allocate its result in the timed
        // part, as the operators that return a new image do.
        cv::Mat dst;
        cv::erode(src, dst, kernel);
        benchmark::DoNotOptimize(dst.data);
    }
}
void BM_OpenCV_TopHat13(benchmark::State& state)
{
    const cv::Mat src = asMat(picture());
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(13, 13));
    for (auto _ : state) {
        cv::Mat dst;
        cv::morphologyEx(src, dst, cv::MORPH_TOPHAT, kernel);
        benchmark::DoNotOptimize(dst.data);
    }
}
void BM_OpenCV_ConnectedComponentsWithStats(benchmark::State& state)
{
    const cv::Mat src = asMat(mask());
    int regions = 0;
    for (auto _ : state) {
        cv::Mat labels, stats, centroids;
        // The 4 asks for 4-connected regions. The value returned counts the background as label 0,
        // so it is one more than the number of foreground regions.
        regions = cv::connectedComponentsWithStats(src, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(labels.data);
    }
    state.counters["labels"] = regions;
}
// The same with its output matrices kept from one call to the next.
void BM_OpenCV_ConnectedComponentsWithStatsKept(benchmark::State& state)
{
    const cv::Mat src = asMat(mask());
    // OpenCV reuses an output matrix whose size and type already fit, so allocation weighs on the
    // first call and not on the later ones.
    cv::Mat labels, stats, centroids;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cv::connectedComponentsWithStats(src, labels, stats, centroids, 4, CV_32S));
        benchmark::DoNotOptimize(labels.data);
    }
}
BENCHMARK(BM_OpenCV_Erode13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_TopHat13)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_ConnectedComponentsWithStats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenCV_ConnectedComponentsWithStatsKept)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
#ifdef GRANIVA_WITH_OPENCV
    cv::setNumThreads(1); // single thread, like each of our workers
#endif
    // Initialize takes the library's own flags out of argv; whatever is left is reported as
    // unknown and ends the program with code 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Counting the foreground also builds the mask, and through it the picture, before a benchmark
    // runs. Without this call, the first benchmark to use them would pay for it inside its timed
    // loop.
    std::printf("picture %ux%u, mask with %zu foreground pixels\n", kWidth, kHeight, [] {
        std::size_t n = 0;
        for (std::size_t k = 0; k < mask().pixelCount(); ++k)
            n += mask().data[k] == 255;
        return n;
    }());
    // The same reporter object receives the run's results and is then asked for ratios by
    // benchmark name, so the ratio calls must come after the run.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (time of the first / time of the second, same run):\n");
#ifdef GRANIVA_WITH_OPENCV
    std::printf("OpenCV %s, threads %d\n", CV_VERSION, cv::getNumThreads());
    reporter.ratio("chapeauHaut 13x13 / cv::morphologyEx TOPHAT", "BM_Fast_ChapeauHaut13", "BM_OpenCV_TopHat13", 1.0);
    // Dilatation is set against erosion here: one takes the maximum and the other the minimum over
    // the same 13 x 13 square, so the work is comparable.
    reporter.ratio("dilatation 13x13 / cv::erode 13x13", "BM_Fast_Dilatation13", "BM_OpenCV_Erode13", 1.0);
    reporter.ratio("Colorisation / cv::connectedComponentsWithStats", "BM_Fast_Colorisation",
                   "BM_OpenCV_ConnectedComponentsWithStats", 0.5);
    reporter.ratio("Colorisation + moments / cv::cCWithStats", "BM_Fast_ColorisationMoments",
                   "BM_OpenCV_ConnectedComponentsWithStats", 0.5);
    // Kept buffers are compared with kept buffers, and the two ratios above compare fresh ones
    // with fresh ones, so allocation weighs on both sides alike.
    reporter.ratio("labelling + moments, kept / cv::cCWS, kept", "BM_Fast_LabellingKept",
                   "BM_OpenCV_ConnectedComponentsWithStatsKept", 0.5);
#else
    std::printf("(OpenCV not found at build time: no comparison)\n");
#endif
    // Each entry must be the common ending of a BM_Fast_ and a BM_Oracle_ benchmark: "Plus" gives
    // BM_Fast_Plus over BM_Oracle_Plus, and a ratio below 1 means the fast one won. LabellingKept
    // and ColorisationMoments have no literal counterpart and so are not listed. Renaming a
    // benchmark means changing its entry here too.
    const char* ops[] = {"Dilatation13", "Erosion13",   "ChapeauHaut13", "DilatationDisc13", "Dilatation3",
                         "Anamorphose",  "GetSeuilMin", "Plus",          "Mirror",           "TraceBordure",
                         "Colorisation"};
    for (const char* op : ops)
        reporter.ratio(std::string(op) + " fast / literal", std::string("BM_Fast_") + op, std::string("BM_Oracle_") + op);
    return 0;
}
