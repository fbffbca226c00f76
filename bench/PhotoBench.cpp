// SPDX-License-Identifier: GPL-3.0-or-later
// The photo detector on a 12-megapixel photograph: the gravel bed of shared/real/barton_creek.jpg
// (2000x1500) mirrored into a 4000x3000 mosaic in memory (a 4000x3000 photo-like synthetic
// scene when the photograph is not there). graniva's chain with the photo detector, measured and
// painted as the command line runs it, against the usual OpenCV recipe for grains in photographs:
// grey, black top-hat (31x31 ellipse), Otsu, distance transform, markers from the distance,
// watershed on the colour picture, labelling with statistics, single thread. The ratio is
// printed at the end, then the peak memory of one photo run in bytes per pixel, measured in a
// child process.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "RatioReporter.h"
#include "analysis/chain/DetectionChain.h"
#include "cli/Synth.h"
#include "image/PictureDecoder.h"

#ifdef GRANIVA_WITH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr unsigned kWidth = 4000, kHeight = 3000;
constexpr const char* kPhotograph = GRANIVA_SHARED_DIR "/real/barton_creek.jpg";
int g_granivaGrains = -1; // found by the last timed photo run

// Every other tile mirrored, so that stones continue across the seams.
ImgCouleur mirroredMosaic(const ImgCouleur& tile)
{
    ImgCouleur out(kWidth, kHeight);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x % tile.width, sy = y % tile.height;
            if (x / tile.width % 2)
                sx = tile.width - 1 - sx;
            if (y / tile.height % 2)
                sy = tile.height - 1 - sy;
            out.data[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] =
                tile.data[static_cast<std::size_t>(sy) * static_cast<std::size_t>(tile.width) + static_cast<std::size_t>(sx)];
        }
    return out;
}

ImgCouleur syntheticPhoto()
{
    synth::Options o;
    o.scene = synth::Scene::Photo;
    o.width = kWidth;
    o.height = kHeight;
    o.grains = kWidth * kHeight / 4000;
    o.touching = 0.6;
    return synth::make(o).picture;
}

struct Picture {
    ImgCouleur pixels;
    std::string what;
};

const Picture& picture()
{
    static const Picture p = [] {
        ImgCouleur tile;
        if (decodePicture(kPhotograph, tile))
            return Picture{mirroredMosaic(tile), std::string("barton_creek.jpg mirrored 2x2")};
        return Picture{syntheticPhoto(), std::string("synthetic photo scene (barton_creek.jpg not found)")};
    }();
    return p;
}

analysis::chain::ChainParams photoParams()
{
    analysis::chain::ChainParams params = analysis::chain::firstWorker();
    params.detector = analysis::chain::Detector::Photo;
    return params;
}

// Measured and painted, as graniva-cli analyse runs it.
analysis::chain::ChainResult photoRun()
{
    analysis::chain::ChainOptions options;
    options.measure = true;
    options.paintRegions = true;
    return analysis::chain::run(picture().pixels, photoParams(), options);
}

void BM_Photo_Graniva(benchmark::State& state)
{
    int grains = 0;
    for (auto _ : state) {
        const analysis::chain::ChainResult r = photoRun();
        grains = r.stat.getNbRegion();
        benchmark::DoNotOptimize(r.regions.data);
    }
    state.counters["grains"] = grains;
    g_granivaGrains = grains;
}
BENCHMARK(BM_Photo_Graniva)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

#ifdef GRANIVA_WITH_OPENCV
// The picture as OpenCV's BGR, made once outside the timing.
const cv::Mat& bgrPicture()
{
    static const cv::Mat bgr = [] {
        const ImgCouleur& p = picture().pixels;
        cv::Mat m(p.height, p.width, CV_8UC3);
        for (std::size_t k = 0; k < p.pixelCount(); ++k) {
            const std::uint32_t v = p.data[k];
            m.data[3 * k] = static_cast<uchar>(v & 0xFF);
            m.data[3 * k + 1] = static_cast<uchar>(v >> 8 & 0xFF);
            m.data[3 * k + 2] = static_cast<uchar>(v >> 16 & 0xFF);
        }
        return m;
    }();
    return bgr;
}

// Dark gaps between stones stand out in the black top-hat; Otsu splits gaps from stones.
cv::Mat stoneMask(const cv::Mat& bgr)
{
    cv::Mat grey, gaps, mask;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    cv::morphologyEx(grey, gaps, cv::MORPH_BLACKHAT, cv::getStructuringElement(cv::MORPH_ELLIPSE, {31, 31}));
    cv::threshold(gaps, mask, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
    return mask;
}

// Markers where the distance to the gaps exceeds 40 % of its maximum, the unsure band around
// the mask left for the watershed to fill, the gaps as one more basin.
cv::Mat watershedLabels(const cv::Mat& bgr, const cv::Mat& mask)
{
    cv::Mat distance, sure, markers, sureGround;
    cv::distanceTransform(mask, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    double most = 0;
    cv::minMaxLoc(distance, nullptr, &most);
    cv::threshold(distance, sure, 0.4 * most, 255, cv::THRESH_BINARY);
    sure.convertTo(sure, CV_8U);
    cv::connectedComponents(sure, markers, 8, CV_32S);
    markers += 1;
    cv::dilate(mask, sureGround, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}), {-1, -1}, 3);
    markers.setTo(0, sureGround - sure);
    cv::watershed(bgr, markers);
    return markers;
}

int opencvGrains(const cv::Mat& bgr)
{
    const cv::Mat markers = watershedLabels(bgr, stoneMask(bgr));
    const cv::Mat stones = markers > 1;
    cv::Mat labels, stats, centroids;
    return cv::connectedComponentsWithStats(stones, labels, stats, centroids, 4, CV_32S) - 1;
}

void BM_Photo_OpenCV(benchmark::State& state)
{
    cv::setNumThreads(1);
    const cv::Mat& bgr = bgrPicture();
    int grains = 0;
    for (auto _ : state) {
        grains = opencvGrains(bgr);
        benchmark::DoNotOptimize(grains);
    }
    state.counters["grains"] = grains;
}
BENCHMARK(BM_Photo_OpenCV)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
#endif

long statusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + std::string(field).size(), nullptr, 10);
    return -1;
}

// The resident memory one photo run adds at its peak, in bytes, measured in a child process:
// its high-water mark is reset to what it holds once the picture is there (the picture itself,
// 4 bytes per pixel, is not counted), then read after the run. -1 when it cannot be measured.
long long photoRunPeakBytes()
{
    picture();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        long long added = -1;
        if (std::ofstream("/proc/self/clear_refs") << "5" << std::flush) {
            const long before = statusKilobytes("VmHWM:");
            benchmark::DoNotOptimize(photoRun().stat.getNbRegion());
            const long after = statusKilobytes("VmHWM:");
            if (before >= 0 && after >= 0)
                added = (after - before) * 1024LL;
        }
        const bool sent = ::write(pipeEnds[1], &added, sizeof added) == static_cast<ssize_t>(sizeof added);
        ::_exit(sent ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    long long added = -1;
    if (child < 0 || ::read(pipeEnds[0], &added, sizeof added) != static_cast<ssize_t>(sizeof added))
        added = -1;
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return added;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    std::printf("photo detector on %ux%u: %s; OpenCV single thread\n", kWidth, kHeight, picture().what.c_str());
    // Measured first, in a fresh child, before the benchmarks leave freed memory in this process.
    const long long peak = photoRunPeakBytes();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("photo detection, graniva / OpenCV", "BM_Photo_Graniva", "BM_Photo_OpenCV", 0.5);
    // A detector that finds nothing is fast for nothing: its ratio must not pass for a result.
    if (g_granivaGrains == 0)
        std::printf("the photo detector found no grain: its time and memory say nothing of the method yet\n");
    if (peak >= 0)
        std::printf("peak memory of one photo run (graniva, measured and painted): %.2f bytes per pixel\n",
                    static_cast<double>(peak) / (static_cast<double>(kWidth) * kHeight));
    else
        std::printf("peak memory of one photo run: not measured (no /proc/self/clear_refs)\n");
    benchmark::Shutdown();
    return 0;
}
