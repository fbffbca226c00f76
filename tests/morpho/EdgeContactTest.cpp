// SPDX-License-Identifier: GPL-3.0-or-later
// The region of interest drawn as a mask, and which labelled regions the edge of the analysed
// area cuts, against a flood fill that looks at every pixel's neighbours.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "morpho/EdgeContact.h"
#include "morpho/Labelling.h"
#include "morpho/PolygonMask.h"
#include "morpho/Stat.h"

using namespace fixtures;
using morpho::PolygonPoint;

namespace {

std::vector<std::string> rowsOf(const GreyImage& mask)
{
    std::vector<std::string> rows;
    for (int y = 0; y < mask.height; ++y) {
        std::string row;
        for (int x = 0; x < mask.width; ++x)
            row += mask.data[y * mask.width + x] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// Brute force: each region flagged when one of its pixels has a 4-neighbour outside the area.
std::vector<bool> floodOnEdge(const GreyImage& mask, const morpho::AnalysedArea& area)
{
    std::vector<bool> out;
    for (const std::vector<std::size_t>& pixels : regionsByFlood(mask)) {
        bool edge = false;
        for (const std::size_t p : pixels) {
            const long x = static_cast<long>(p % area.width), y = static_cast<long>(p / area.width);
            edge = edge || !area.contains(x - 1, y) || !area.contains(x + 1, y) || !area.contains(x, y - 1) ||
                   !area.contains(x, y + 1);
        }
        out.push_back(edge);
    }
    return out;
}

std::vector<bool> labelledOnEdge(const GreyImage& mask, const morpho::AnalysedArea& area)
{
    Stat stat;
    morpho::LabelScratch scratch;
    morpho::labelRegions(mask, stat, nullptr, nullptr, scratch);
    return morpho::keptRegionsOnEdge(scratch, area);
}

} // namespace

TEST(PolygonMask, CoversThePixelsWhoseCentreIsInside)
{
    struct Case {
        const char* what;
        std::vector<PolygonPoint> polygon;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"rectangle 1,1,3,2", {{1, 1}, {4, 1}, {4, 3}, {1, 3}}, {"......", ".###..", ".###..", "......"}},
        {"corners in any order of turn", {{1, 3}, {4, 3}, {4, 1}, {1, 1}}, {"......", ".###..", ".###..", "......"}},
        {"beyond the picture: clipped", {{-5, -5}, {20, -5}, {20, 2}, {-5, 2}}, {"######", "######", "......", "......"}},
        {"triangle: x < 6 - 1.5 y", {{0, 0}, {6, 0}, {0, 4}}, {"#####.", "####..", "##....", "#....."}},
        {"concave: a U", {{0, 0}, {2, 0}, {2, 3}, {4, 3}, {4, 0}, {6, 0}, {6, 4}, {0, 4}},
         {"##..##", "##..##", "##..##", "######"}},
        {"two corners: nothing", {{0, 0}, {6, 4}}, {"......", "......", "......", "......"}},
        {"no area: nothing", {{0, 0}, {6, 0}, {3, 0}}, {"......", "......", "......", "......"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(morpho::polygonMask(c.polygon, 6, 4)), c.rows) << c.what;
}

TEST(EdgeContact, FlagsTheRegionsTheAreaEdgeCuts)
{
    const GreyImage mask = fromRows({
        "........",
        ".##..##.",
        ".##.....",
        "....###.",
        "##..###.",
        "........",
    });
    // No frame: only the region on the left side touches; with a frame of 1, every region
    // next to it does.
    EXPECT_EQ(labelledOnEdge(mask, {8, 6, 0, nullptr}), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(labelledOnEdge(mask, {8, 6, 1, nullptr}), (std::vector<bool>{true, true, true, true}));
    // A region of interest over columns 0..4: the region at columns 4..6 crosses its edge, the
    // one at 5..6 is left out of the mask by the caller but its flag is still told.
    const GreyImage inside = morpho::polygonMask({{0, 0}, {5, 0}, {5, 6}, {0, 6}}, 8, 6);
    EXPECT_EQ(labelledOnEdge(mask, {8, 6, 0, &inside}), (std::vector<bool>{false, true, true, true}));
}

TEST(EdgeContact, AgreesWithAFloodFillOnRandomMasks)
{
    std::mt19937 rng(11);
    std::bernoulli_distribution on(0.55);
    const std::vector<PolygonPoint> polygon = {{3.2, 1.5}, {40, 4}, {28.5, 30}, {18, 12}, {2, 26}};
    for (int trial = 0; trial < 40; ++trial) {
        const unsigned w = 45, h = 33;
        GreyImage mask(w, h, 0);
        for (std::size_t k = 0; k < mask.pixelCount(); ++k)
            mask.data[k] = on(rng) ? 255 : 0;
        const GreyImage inside = morpho::polygonMask(polygon, w, h);
        for (const unsigned frame : {0u, 2u}) {
            morpho::AnalysedArea area{w, h, frame, nullptr};
            EXPECT_EQ(labelledOnEdge(mask, area), floodOnEdge(mask, area)) << trial << " frame " << frame;
            GreyImage cut = mask;
            morpho::keepInside(cut, inside);
            area.inside = &inside;
            EXPECT_EQ(labelledOnEdge(cut, area), floodOnEdge(cut, area)) << trial << " roi, frame " << frame;
        }
    }
}
