// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "image/ImgCouleur.h"

// Counts how often each level from 0 to 255 occurs per channel, in one pass over the 0xRRGGBB
// pixels; `traceHisto` scales these tables into bar charts. The tables come in the order red,
// green, blue.
std::unique_ptr<ChannelHistogram[]> ImgCouleur::histogramme() const
{
    auto tables = std::make_unique<ChannelHistogram[]>(3);
    std::uint32_t* red = tables[0].counts.data();
    std::uint32_t* green = tables[1].counts.data();
    std::uint32_t* blue = tables[2].counts.data();
    const std::size_t n = pixelCount();
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t p = data[i];
        ++red[(p >> 16) & 0xFF];
        ++green[(p >> 8) & 0xFF];
        ++blue[p & 0xFF];
    }
    return tables;
}

std::unique_ptr<ImgCouleur[]> ImgCouleur::traceHisto(unsigned w, unsigned h) const
{
    const std::unique_ptr<ChannelHistogram[]> tables = histogramme();
    auto charts = std::make_unique<ImgCouleur[]>(3);
    const std::uint32_t colours[3] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
    // A narrower chart drops the highest levels; a wider one stays black on the right.
    const unsigned columns = std::min(w, 256u);
    for (int c = 0; c < 3; ++c) {
        ImgCouleur chart(w, h);
        std::fill_n(chart.data, chart.pixelCount(), 0u);
        const std::vector<std::uint32_t>& counts = tables[c].counts;
        const std::uint32_t max = *std::max_element(counts.begin(), counts.end());
        // Bars stand on row 255, so a lower chart stays black, as does one without pixels, where
        // max is 0.
        if (max > 0 && h >= 256) {
            const double s = 255.0 / max;
            for (unsigned x = 0; x < columns; ++x) {
                // With max 1000, a count of 500 gives 127.5, cut to 127 pixels: rows 255 up to
                // 129.
                const int bar = static_cast<int>(s * counts[x]);
                for (int k = 0; k < bar; ++k)
                    chart.data[static_cast<std::size_t>(255 - k) * w + x] = colours[c];
            }
        }
        charts[c] = std::move(chart);
    }
    return charts;
}
