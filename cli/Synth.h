// Synthetic grain pictures with a known answer: bright shaded grains of varied sizes and
// shapes, some touching, on a darker flat ground pitted with shallow dark texture. The same
// seed always gives the same picture and the same truth.
#pragma once

#include <string>
#include <vector>

#include "image/ImgCouleur.h"

namespace synth {

struct Options {
    unsigned width = 512;
    unsigned height = 512;
    unsigned grains = 60;
    unsigned seed = 1;
    double touchingShare = 0.2; // share of grains placed against an earlier one
    int minRadius = 3;
    int maxRadius = 0;          // 0: chosen from the picture size
};

struct Grain {
    int id = 0;             // 1-based, in drawing order
    double cx = 0, cy = 0;  // centre of its pixels
    long pixels = 0;        // pixels it owns in the picture
    bool touching = false;  // shares an edge (4-neighbour) with another grain
};

struct Result {
    ImgCouleur picture;
    std::vector<Grain> grains; // only grains that got at least one pixel
    // How many connected groups the grains form (touching grains make one group).
    int groups = 0;
};

Result make(const Options& options);

// "id,centre x,centre y,pixel count" then one line per grain.
std::string truthCsv(const std::vector<Grain>& grains);

} // namespace synth
