// SPDX-License-Identifier: GPL-3.0-or-later
// Region statistics: the pixel count of one region, and the regions of one picture.
#pragma once

#include <vector>

// Radius of the disc whose area is n pixels (1 for n <= 3).
int radiusOf(int n);

class region {
public:
    int nbPixel = 0;

    region() = default;
    explicit region(int pixels) : nbPixel(pixels) {}
    void addPixel() { ++nbPixel; }
    int getNbPixel() const { return nbPixel; }
    int getRayon() const { return radiusOf(nbPixel); }
};

class Stat {
public:
    long long total = 0;
    int bigger = 0;
    int smaller = 0;
    std::vector<region> regions;

    void addRegion(const region& r);
    int getNbRegion() const { return static_cast<int>(regions.size()); }
    int getBigger() const { return bigger; }
    int getSmaller() const { return smaller; }
    int moyenne() const;
    int getRayMax() const { return radiusOf(bigger); }
    int getRayMin() const { return radiusOf(smaller); }
    void reset();
    void affiche() const;
};
