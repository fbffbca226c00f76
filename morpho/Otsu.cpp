// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/Otsu.h"

#include <cstddef>

namespace morpho {

// Picks a threshold by trying each level as the last of the lower class and scoring the split. The
// totals are taken first, so the upper class follows by subtraction from the running sums and one
// pass is enough. The image overload counts pixels into a zeroed histogram and hands it over.
int otsuLevel(const Histogram& counts)
{
    double total = 0, sum = 0;
    for (std::size_t v = 0; v < counts.size(); ++v) {
        total += counts[v];
        sum += static_cast<double>(v) * counts[v];
    }
    double below = 0, belowSum = 0, best = -1;
    int level = 0;
    for (std::size_t v = 0; v + 1 < counts.size(); ++v) {
        below += counts[v];
        belowSum += static_cast<double>(v) * counts[v];
        const double above = total - below;
        // Until both classes hold something, one of the means below would divide by zero.
        if (below <= 0 || above <= 0)
            continue;
        const double m0 = belowSum / below, m1 = (sum - belowSum) / above;
        const double between = below * above * (m0 - m1) * (m0 - m1);
        // Strict, so the lowest level of a tie wins: with counts at 10 and 20 only, levels 10 to
        // 19 score the same and 10 is returned.
        if (between > best) {
            best = between;
            level = static_cast<int>(v);
        }
    }
    return level;
}

int otsuLevel(const GreyImage& image)
{
    Histogram counts{};
    for (std::size_t k = 0; k < image.pixelCount(); ++k)
        counts[image.data[k]] += 1;
    return otsuLevel(counts);
}

} // namespace morpho
