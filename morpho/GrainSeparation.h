// Separation of touching grains in a detection mask: each 4-connected region of 255 pixels is
// cut along its necks by a watershed of its distance map from the grain centres (see
// morpho/Watershed.h); the cuts are 0 pixels, so the labelling that follows finds one region
// per grain. A region with a single centre is left exactly as it is, and nothing is ever added
// to the mask.
#pragma once

#include "image/Image.h"
#include "morpho/Watershed.h"

struct SplitOptions {
    // The least dynamic, in pixels, of a distance maximum that starts a grain of its own (the h
    // of the h-maxima suppression). Two overlapping discs of radius r joined by a neck of
    // half-width n are cut when r - n reaches it. The default stays above the ripple that a
    // digital outline leaves on the distance map (at most 0.9 pixel measured on ellipses, 1.4 on
    // the ridge of circular rings, which must stay whole), and cuts pairs of discs from a radius
    // of about 8 pixels. Lower values cut smaller grains and start to cut rings.
    double minDynamic = 1.5;
    // The least dynamic as a share of the maximum's distance, when that is more (see MarkerRule).
    double relativeDynamic = 0.0;
};

MarkerRule markerRule(const SplitOptions& options);

// In place on a 0/255 mask (other levels count as background and are left as they are).
void separateTouchingGrains(GreyImage& mask, const SplitOptions& options = {});
