// SPDX-License-Identifier: GPL-3.0-or-later
// The exact distance transform against OpenCV's precise L2 transform on the same masks.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "image/Image.h"
#include "morpho/DistanceTransform.h"

namespace {

using Grey = Image<unsigned char>;

cv::Mat openCvDistances(const Grey& mask)
{
    const cv::Mat in(mask.height, mask.width, CV_8U, mask.data);
    cv::Mat out;
    cv::distanceTransform(in, out, cv::DIST_L2, cv::DIST_MASK_PRECISE);
    return out;
}

// OpenCV writes a huge finite value where the mask has no zero at all; ours is infinity.
constexpr float kOpenCvNoBackground = 1e7f;

void expectSameDistances(const Grey& mask, const std::string& what)
{
    const Image<float> ours = morpho::distanceTransform(mask);
    const cv::Mat theirs = openCvDistances(mask);
    ASSERT_EQ(ours.width, mask.width) << what;
    ASSERT_EQ(ours.height, mask.height) << what;
    int mismatches = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const float a = ours.data[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width) + static_cast<std::size_t>(x)];
            const float b = theirs.at<float>(y, x);
            const bool same = b >= kOpenCvNoBackground ? std::isinf(a) : std::fabs(a - b) <= 1e-4f * std::max(1.0f, b);
            if (!same && ++mismatches <= 3)
                ADD_FAILURE() << what << " at (" << x << ", " << y << "): ours " << a << ", OpenCV " << b;
        }
    EXPECT_EQ(mismatches, 0) << what;
}

// Random masks with blobs and specks: long runs, isolated zeros, zero-free rows and columns.
Grey randomMask(unsigned w, unsigned h, std::mt19937& rng)
{
    std::uniform_int_distribution<int> pct(0, 99);
    const int density = pct(rng);
    Grey mask(w, h, 0);
    for (std::size_t k = 0; k < mask.pixelCount(); ++k)
        mask.data[k] = pct(rng) < density ? 255 : 0;
    // A few solid rectangles give large distances and whole rows or columns without a zero.
    std::uniform_int_distribution<unsigned> px(0, w - 1), py(0, h - 1);
    for (int r = pct(rng) % 4; r > 0; --r) {
        const unsigned x0 = px(rng), x1 = px(rng), y0 = py(rng), y1 = py(rng);
        for (unsigned y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (unsigned x = std::min(x0, x1); x <= std::max(x0, x1); ++x)
                mask.data[y * w + x] = 255;
    }
    return mask;
}

} // namespace

TEST(DistanceTransform, MatchesOpenCvOnRandomMasks)
{
    std::mt19937 rng(17);
    const unsigned sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {3, 5}, {16, 9}, {64, 64}, {101, 37}, {37, 101}, {300, 200}};
    for (const auto& s : sizes)
        for (int round = 0; round < 8; ++round) {
            const Grey mask = randomMask(s[0], s[1], rng);
            expectSameDistances(mask, std::to_string(s[0]) + "x" + std::to_string(s[1]) + " round " + std::to_string(round));
        }
}

TEST(DistanceTransform, EmptyFullAndSingleZeroMasks)
{
    struct Case {
        const char* name;
        unsigned w, h;
        unsigned char fill;
        int zeroAt; // index of a single zero pixel, or -1
    };
    const Case cases[] = {
        {"empty", 40, 30, 0, -1},          {"full", 40, 30, 255, -1},       {"full 1x1", 1, 1, 255, -1},
        {"empty 1x1", 1, 1, 0, -1},        {"one zero in a corner", 50, 20, 255, 0},
        {"one zero in the middle", 33, 33, 255, 16 * 33 + 16},
        {"non-zero levels count as mask", 9, 9, 7, 40},
    };
    for (const Case& c : cases) {
        Grey mask(c.w, c.h, c.fill);
        if (c.zeroAt >= 0)
            mask.data[c.zeroAt] = 0;
        expectSameDistances(mask, c.name);
    }
}

TEST(DistanceTransform, SquaredDistancesAreExactIntegers)
{
    // A single zero in the top-left corner: the squared distance of (x, y) is x^2 + y^2.
    Grey mask(70, 45, 255);
    mask.data[0] = 0;
    const morpho::SquaredDistances d = morpho::squaredDistanceTransform(mask);
    for (std::uint32_t y = 0; y < 45; ++y)
        for (std::uint32_t x = 0; x < 70; ++x)
            ASSERT_EQ(d.data[y * 70 + x], x * x + y * y) << x << ", " << y;
    const Grey full(5, 4, 255);
    const morpho::SquaredDistances none = morpho::squaredDistanceTransform(full);
    for (std::size_t k = 0; k < none.pixelCount(); ++k)
        EXPECT_EQ(none.data[k], morpho::kNoBackground);
}
