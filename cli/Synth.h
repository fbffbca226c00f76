// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic grain pictures with a known answer: bright shaded grains of varied sizes and
// shapes, some touching, on a darker flat ground pitted with shallow dark texture; or, as the
// photo scene, a colour picture like a photograph of sediment. The same seed always gives the
// same picture and the same truth.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "image/ImgCouleur.h"

namespace synth {

enum class Outline {
    Wobbly,  // an ellipse whose radius ripples by a few percent (pebble-like)
    Ellipse, // a true ellipse
};

enum class Scene {
    Bright, // bright shaded grains on a darker flat ground, made for the top-hat chain
    // Like a photograph: stones of many tones and colours, lighter and darker than a textured
    // sand, lit from one side with highlights, shadows in the gaps, uneven light overall.
    Photo,
};

struct Options {
    Scene scene = Scene::Bright;
    unsigned width = 512;
    unsigned height = 512;
    unsigned grains = 60;
    unsigned seed = 1;
    double touchingShare = 0.2; // scattered layout: chance that a grain is placed against an earlier one
    int minRadius = 3;
    int maxRadius = 0;          // 0: chosen from the picture size

    // Shapes: the minor to major axis ratio is drawn in [minAspect, maxAspect]; any orientation.
    Outline outline = Outline::Wobbly;
    double minAspect = 0.6;
    double maxAspect = 1.0;

    // Grouped layout, when set: this share of the grains is drawn in touching groups (pairs and
    // clusters of up to maxCluster grains), the others alone with a gap around them. Unset:
    // the scattered layout of touchingShare, as in earlier versions.
    std::optional<double> touching;
    unsigned maxCluster = 4;
    // How far a grain of a group and the one it leans on overlap, as a share of the smaller of
    // their two radii along the line between their centres (0: they just touch). The earlier
    // grain stays whole, on top.
    double overlap = 0.3;
};

struct Grain {
    int id = 0;             // 1-based, in drawing order
    double cx = 0, cy = 0;  // centre of its pixels
    long pixels = 0;        // pixels it owns in the picture (its area)
    bool touching = false;  // shares an edge (4-neighbour) with another grain
    // Axes of the ellipse with the same second moments as its pixels, each pixel a unit square:
    // 4 sqrt of the moment matrix's eigenvalues. The minor axis is the grain's b-axis.
    double majorAxis = 0, minorAxis = 0;
};

struct Result {
    ImgCouleur picture;
    std::vector<Grain> grains; // only grains that got at least one pixel
    // How many connected groups the grains form (touching grains make one group).
    int groups = 0;
    // The id of the grain that owns each pixel, row by row; 0 for the ground.
    std::vector<int> labels;
};

Result make(const Options& options);

// The labels as a picture: each pixel's 0xRRGGBB is the id of its grain, 0 the ground.
ImgCouleur labelPicture(const Result& result);

// "id,centre x,centre y,pixel count" then one line per grain.
std::string truthCsv(const std::vector<Grain>& grains);

// The same with the shape: "id,centre_x,centre_y,area_px,major_axis_px,minor_axis_px,touching".
std::string grainTruthCsv(const std::vector<Grain>& grains);

} // namespace synth
