// SPDX-License-Identifier: GPL-3.0-or-later
#include "morpho/Stat.h"

#include <cmath>
#include <iostream>

// Keeps running figures on the regions of a picture, so that the mean and the radii need no pass
// over the list. addRegion updates them, reset clears them together with the list, and radiusOf
// rounds down.
int radiusOf(int n)
{
    if (n <= 3)
        return 1;
    constexpr double pi = 3.141592653589793;
    return static_cast<int>(std::sqrt(static_cast<double>(n) / pi));
}

void Stat::addRegion(const region& r)
{
    const int n = r.getNbPixel();
    total += n;
    if (n > bigger)
        bigger = n;
    // smaller starts at 0, which no count would undercut, so the first region sets it; the push
    // must therefore come after this test.
    if (n < smaller || regions.empty())
        smaller = n;
    regions.push_back(r);
}

int Stat::moyenne() const
{
    // Avoids dividing by zero.
    if (regions.empty())
        return 0;
    return static_cast<int>(total / static_cast<long long>(regions.size()));
}

void Stat::reset()
{
    total = 0;
    bigger = 0;
    smaller = 0;
    regions.clear();
}

void Stat::affiche() const
{
    std::cout << "Nb de regions totales: " << getNbRegion() << '\n'
              << "Plus grosse region traitee: " << bigger << '\n'
              << "Diametre de la plus grosse region (en pixels): " << getRayMax() << '\n'
              << "Plus petite region traitee: " << smaller << '\n'
              << "Diametre de la plus petite region (en pixels): " << getRayMin() << '\n'
              << "Moyenne des grains et pierres traites: " << moyenne() << '\n';
}
