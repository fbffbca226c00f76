// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "image/ImgCouleur.h"

namespace {

// Both pixels share one colour, so each channel table must hold a count of 2 at one level and 0 at
// the other 255.
TEST(ColourHistogram, CountsEachChannel)
{
    ImgCouleur img(2, 1);
    img.data[0] = img.data[1] = 0x102030;
    auto tables = img.histogramme();
    // 0x102030 splits into red 0x10 = 16, green 0x20 = 32 and blue 0x30 = 48, so the tables must
    // come in red, green, blue order.
    const int expectedLevel[3] = {16, 32, 48};
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(tables[c].counts.size(), 256u);
        for (int level = 0; level < 256; ++level)
            EXPECT_EQ(tables[c].counts[level], level == expectedLevel[c] ? 2u : 0u) << c << " " << level;
    }
}

TEST(ColourHistogram, BarChartsOfOneColourDrawOneFullBarPerChannel)
{
    ImgCouleur img(3, 3);
    std::fill_n(img.data, 9, 0x405060u);
    auto charts = img.traceHisto(256, 256);
    const unsigned level[3] = {0x40, 0x50, 0x60};
    const std::uint32_t colour[3] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
    for (int c = 0; c < 3; ++c) {
        const ImgCouleur& chart = charts[c];
        ASSERT_EQ(chart.width, 256);
        ASSERT_EQ(chart.height, 256);
        int painted = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const std::uint32_t p = chart.data[y * 256 + x];
                if (p != 0) {
                    ++painted;
                    EXPECT_EQ(p, colour[c]);
                    EXPECT_EQ(static_cast<unsigned>(x), level[c]);
                    // The bar covers rows 1 to 255 of a 256-row chart, so row 0 must stay black
                    // even under the tallest bar.
                    EXPECT_GE(y, 1);
                }
            }
        EXPECT_EQ(painted, 255) << "the tallest bar is 255 pixels, standing on row 255";
    }
}

TEST(ColourHistogram, EmptyRasterGivesBlankCharts)
{
    // Without pixels there is no highest count to scale the bars by, yet the charts must still
    // have the requested size, with every pixel 0.
    auto charts = ImgCouleur(0, 0).traceHisto(256, 300);
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(charts[c].width, 256);
        ASSERT_EQ(charts[c].height, 300);
        EXPECT_EQ(std::count(charts[c].data, charts[c].data + charts[c].pixelCount(), 0u),
                  static_cast<long>(charts[c].pixelCount()));
    }
}

} // namespace
