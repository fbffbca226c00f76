// SPDX-License-Identifier: GPL-3.0-or-later
// The detection chain of one picture through OpenCV primitives, for the comparisons: grey by
// channel mean, linear stretch, 13x13 top-hat, the two thresholds, 3x3 erosion for worker 1,
// saturated sum, cleared frame, 4-connected labelling with colours, statistics, the bar
// picture, and the four result files (or, without `pictures`, the report alone).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "analysis/chain/DetectionChain.h"

namespace opencvchain {

// The mean of the three channels, rounded as the chain's grey conversion.
inline cv::Mat greyByChannelMean(const cv::Mat& bgr)
{
    cv::Mat sum16;
    cv::transform(bgr, sum16, cv::Matx13f(1.f, 1.f, 1.f));
    cv::Mat grey;
    sum16.convertTo(grey, CV_8U, 1.0 / 3.0);
    return grey;
}

// The darkest level to 0 and the lightest to 255.
inline cv::Mat linearStretch(const cv::Mat& grey)
{
    double lo = 0, hi = 0;
    cv::minMaxLoc(grey, &lo, &hi);
    cv::Mat stretched;
    const double a = hi > lo ? 255.0 / (hi - lo) : 0.0;
    grey.convertTo(stretched, CV_8U, a, -lo * a);
    return stretched;
}

// The most frequent level, the base of the level threshold.
inline int histogramPeak(const cv::Mat& grey)
{
    cv::Mat hist;
    const int channels[] = {0}, sizes[] = {256};
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::calcHist(&grey, 1, channels, cv::Mat(), hist, 1, sizes, ranges);
    cv::Point peak;
    cv::minMaxLoc(hist, nullptr, nullptr, nullptr, &peak);
    return peak.y;
}

// Top-hat threshold plus level threshold (eroded for worker 1), saturated, frame cleared.
inline cv::Mat detectionMask(const cv::Mat& stretched, const analysis::chain::ChainParams& params)
{
    cv::Mat tophat, maskTop, maskLevel, mask;
    cv::morphologyEx(stretched, tophat, cv::MORPH_TOPHAT, cv::getStructuringElement(cv::MORPH_RECT, {13, 13}));
    cv::threshold(tophat, maskTop, params.topHatThreshold, 255, cv::THRESH_BINARY);
    const int t = std::max(histogramPeak(stretched) + params.levelOffset, 0);
    cv::threshold(stretched, maskLevel, t, 255, cv::THRESH_BINARY);
    if (params.dilate)
        cv::erode(maskLevel, maskLevel, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
    cv::add(maskLevel, maskTop, mask);
    cv::rectangle(mask, {0, 0}, {mask.cols - 1, mask.rows - 1}, 0, 2);
    return mask;
}

struct Regions {
    cv::Mat labels;
    std::vector<cv::Vec3b> colours; // by label; grey for the ground and the one-pixel regions
    int count = 0, biggest = 0;
    long long total = 0;
    std::array<unsigned, 15> bins{}; // areas by thousands of pixels, the last holding the rest
};

// Every label draws its colour, kept or not, so the colours follow one sequence whatever the areas.
inline Regions findRegions(const cv::Mat& mask)
{
    Regions r;
    cv::Mat stats, centroids;
    const int n = cv::connectedComponentsWithStats(mask, r.labels, stats, centroids, 4, CV_32S);
    r.colours.assign(static_cast<std::size_t>(n), cv::Vec3b(200, 200, 200));
    cv::RNG rng(12345);
    for (int k = 1; k < n; ++k) {
        const int area = stats.at<int>(k, cv::CC_STAT_AREA);
        const cv::Vec3b c(static_cast<uchar>(rng.uniform(1, 256)), static_cast<uchar>(rng.uniform(1, 256)),
                          static_cast<uchar>(rng.uniform(1, 256)));
        if (area < 2)
            continue;
        r.colours[static_cast<std::size_t>(k)] = c;
        ++r.count;
        r.biggest = std::max(r.biggest, area);
        r.total += area;
        ++r.bins[static_cast<std::size_t>(std::min((area + 999) / 1000, 15) - 1)];
    }
    return r;
}

inline void writeReport(const std::string& file, const Regions& r)
{
    std::ofstream(file) << r.count << '\n' << r.biggest << '\n'
                        << static_cast<int>(std::sqrt(r.biggest / 3.14159265358979)) << '\n'
                        << (r.count ? r.total / r.count : 0) << '\n';
}

inline cv::Mat paintRegions(const Regions& r)
{
    cv::Mat colour(r.labels.size(), CV_8UC3);
    colour.forEach<cv::Vec3b>([&](cv::Vec3b& px, const int* pos) {
        px = r.colours[static_cast<std::size_t>(r.labels.at<int>(pos[0], pos[1]))];
    });
    return colour;
}

// One bar per class, 10 pixels per region, from the bottom.
inline cv::Mat barPicture(const std::array<unsigned, 15>& bins)
{
    cv::Mat bars = cv::Mat::zeros(256, 256, CV_8U);
    for (int b = 1; b <= 15; ++b) {
        const int len = std::min(10 * static_cast<int>(bins[static_cast<std::size_t>(b - 1)]), 256);
        if (len > 0)
            bars(cv::Rect(15 * b, 0, 1, len)).setTo(255);
    }
    cv::flip(bars, bars, 0);
    return bars;
}

} // namespace opencvchain

inline void opencvChain(const std::string& path, int worker, const std::string& outDir, bool pictures = true)
{
    const analysis::chain::ChainParams& params = analysis::chain::workerParams(worker);
    const std::string out = outDir + "/";
    const cv::Mat grey = opencvchain::greyByChannelMean(cv::imread(path, cv::IMREAD_COLOR));
    const cv::Mat mask = opencvchain::detectionMask(opencvchain::linearStretch(grey), params);
    const opencvchain::Regions regions = opencvchain::findRegions(mask);
    const std::string k = std::to_string(worker);
    opencvchain::writeReport(out + "rapport" + k, regions);
    if (!pictures)
        return;
    cv::imwrite(out + "grey" + k + ".pgm", grey);
    cv::imwrite(out + "regions" + k + ".ppm", opencvchain::paintRegions(regions));
    cv::imwrite(out + "pop" + k + ".pgm", opencvchain::barPicture(regions.bins));
}
