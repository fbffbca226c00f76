// SPDX-License-Identifier: GPL-3.0-or-later
// The regions of a mask as runs: the same regions as a plain flood fill, and the regions with
// a small box left out without changing the others or their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

#include "image/Image.h"
#include "morpho/MaskComponents.h"

namespace {

using Grey = Image<unsigned char>;

Grey randomMask(unsigned w, unsigned h, int permille, std::mt19937& rng)
{
    std::uniform_int_distribution<int> draw(0, 999);
    Grey mask(w, h, 0);
    for (std::size_t p = 0; p < mask.pixelCount(); ++p)
        mask.data[p] = draw(rng) < permille ? 255 : (draw(rng) < 100 ? 128 : 0);
    return mask;
}

// (first pixel, area, box) of each 4-connected region of 255, by a queue, in scan order.
using Region = std::tuple<std::size_t, std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
std::vector<Region> floodFillRegions(const Grey& mask)
{
    const std::size_t w = static_cast<std::size_t>(mask.width), h = static_cast<std::size_t>(mask.height);
    std::vector<bool> seen(mask.pixelCount(), false);
    std::vector<Region> out;
    for (std::size_t start = 0; start < mask.pixelCount(); ++start) {
        if (mask.data[start] != 255 || seen[start])
            continue;
        std::uint64_t area = 0;
        auto left = static_cast<std::uint32_t>(start % w), right = left + 1;
        auto top = static_cast<std::uint32_t>(start / w), bottom = top + 1;
        std::vector<std::size_t> queue{start};
        seen[start] = true;
        while (!queue.empty()) {
            const std::size_t p = queue.back();
            queue.pop_back();
            ++area;
            const auto x = static_cast<std::uint32_t>(p % w), y = static_cast<std::uint32_t>(p / w);
            left = std::min(left, x);
            right = std::max(right, x + 1);
            bottom = std::max(bottom, y + 1);
            auto visit = [&](std::size_t q) {
                if (mask.data[q] == 255 && !seen[q]) {
                    seen[q] = true;
                    queue.push_back(q);
                }
            };
            if (x > 0)
                visit(p - 1);
            if (x + 1 < w)
                visit(p + 1);
            if (y > 0)
                visit(p - w);
            if (y + 1 < h)
                visit(p + w);
        }
        out.emplace_back(start, area, left, top, right, bottom);
    }
    return out;
}

std::vector<Region> regionsOf(const morpho::MaskComponents& found, std::size_t width)
{
    std::vector<Region> out;
    for (const morpho::MaskComponent& c : found.components) {
        const morpho::MaskRun& first = found.runs[c.firstRun];
        out.emplace_back(first.y * width + first.begin, c.area, c.left, c.top, c.right, c.bottom);
    }
    return out;
}

} // namespace

TEST(MaskComponents, SameRegionsAsAFloodFill)
{
    std::mt19937 rng(3);
    for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{7u, 1u}, std::pair{1u, 9u}, std::pair{40u, 30u}, std::pair{97u, 61u}})
        for (const int permille : {0, 300, 550, 700, 1000}) {
            const Grey mask = randomMask(w, h, permille, rng);
            const morpho::MaskComponents found = morpho::findMaskComponents(mask);
            EXPECT_EQ(regionsOf(found, w), floodFillRegions(mask)) << w << "x" << h << " at " << permille;
            // Runs grouped by region, in row order, inside the box, covering the area.
            for (const morpho::MaskComponent& c : found.components) {
                std::uint64_t area = 0;
                for (std::uint32_t k = 0; k < c.runCount; ++k) {
                    const morpho::MaskRun& r = found.runs[c.firstRun + k];
                    area += r.end - r.begin;
                    EXPECT_TRUE(r.y >= c.top && r.y < c.bottom && r.begin >= c.left && r.end <= c.right);
                    if (k > 0) {
                        EXPECT_LE(found.runs[c.firstRun + k - 1].y, r.y);
                    }
                }
                EXPECT_EQ(area, c.area);
            }
        }
}

// Left out: regions narrower or shorter than the least side. Regions of one run are never
// numbered then, and the others are numbered as their second run comes: the order of the
// regions kept must still be that of their first pixel, their runs those of the full listing.
TEST(MaskComponents, SmallBoxesLeftOutAndTheRestUnchanged)
{
    std::mt19937 rng(8);
    for (const int permille : {200, 450, 600, 800})
        for (const std::uint32_t minSide : {2u, 3u, 6u}) {
            const Grey mask = randomMask(120, 90, permille, rng);
            const morpho::MaskComponents all = morpho::findMaskComponents(mask);
            const morpho::MaskComponents kept = morpho::findMaskComponents(mask, minSide);
            std::vector<morpho::MaskRun> expectedRuns, keptRuns(kept.runs);
            std::vector<Region> expected;
            for (const morpho::MaskComponent& c : all.components)
                if (c.right - c.left >= minSide && c.bottom - c.top >= minSide) {
                    const morpho::MaskRun& first = all.runs[c.firstRun];
                    expected.emplace_back(first.y * 120u + first.begin, c.area, c.left, c.top, c.right, c.bottom);
                    expectedRuns.insert(expectedRuns.end(), all.runs.begin() + c.firstRun,
                                        all.runs.begin() + c.firstRun + c.runCount);
                }
            EXPECT_EQ(regionsOf(kept, 120), expected) << permille << " least side " << minSide;
            ASSERT_EQ(keptRuns.size(), expectedRuns.size());
            for (std::size_t k = 0; k < keptRuns.size(); ++k)
                EXPECT_TRUE(keptRuns[k].y == expectedRuns[k].y && keptRuns[k].begin == expectedRuns[k].begin &&
                            keptRuns[k].end == expectedRuns[k].end)
                    << "run " << k;
        }
}

TEST(MaskComponents, RegionWhoseSecondRunComesAfterAnothers)
{
    // The U on the right has its second run in the first row, before the second run of the bar
    // on the left (second row): the bar still comes first.
    Grey mask(9, 3, 0);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 2; ++x)
            mask.data[y * 9 + x] = 255;
    for (const std::uint32_t x : {4u, 6u})
        mask.data[x] = 255;
    for (std::uint32_t x = 4; x < 7; ++x)
        mask.data[9 + x] = 255;
    const morpho::MaskComponents found = morpho::findMaskComponents(mask, 2);
    ASSERT_EQ(found.components.size(), 2u);
    EXPECT_EQ(found.components[0].left, 0u);
    EXPECT_EQ(found.components[0].area, 6u);
    EXPECT_EQ(found.components[1].left, 4u);
    EXPECT_EQ(found.components[1].area, 5u);
}
