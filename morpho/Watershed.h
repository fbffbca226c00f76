// Grain markers and the marker-controlled watershed, both on the distance map of a mask.
//
// Distances are handled as whole levels of 1/16 pixel (kLevelsPerPixel, see
// morpho/DistanceTransform.h): ordering keys for the flooding, with a bucket per level. Distinct
// distances below 8 pixels keep distinct levels, so small grains lose nothing; above,
// neighbouring distances may share a level, which moves a watershed line by at most a pixel
// along a flat ridge.
//
// Markers: a maximum of the distance map is a grain's centre when its dynamic, the depth one
// must descend from it before reaching a higher maximum, is at least `minDynamic` pixels; the
// highest maximum of each region always is one. This is the rule of an h-maxima suppression
// with h = minDynamic: shallow maxima (pixel steps along a ridge, the bumps of a rough outline)
// merge into their higher neighbour, while two discs joined by a neck keep one centre each as
// long as each radius exceeds the neck's half-width by minDynamic. A marker is the plateau of
// pixels at its maximum's level around it.
//
// Watershed: the negated distance map is flooded from the markers (priority to the highest
// distance, first come first served within a level), within the mask only. A pixel reached from
// two different markers is a line pixel: lines keep 4-connected regions apart, so labelling the
// mask without them gives one region per marker. The rare pixels that a line cuts off from
// every marker (a spur joined to its grain through the line) are line pixels too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/Image.h"
#include "morpho/DistanceTransform.h"

using DistanceLevels = Image<std::uint32_t>; // 0 on background
using Labels = Image<std::int32_t>;          // 0 on background and unreached pixels

inline constexpr std::int32_t kWatershedLine = -1;

// distanceLevel of every pixel.
DistanceLevels distanceLevels(const SquaredDistances& squared);

// Markers numbered 1..n in the order of their maximum (highest first); 0 elsewhere.
Labels findMarkers(const DistanceLevels& levels, double minDynamic);

// Every mask pixel connected to a marker gets that marker's number or kWatershedLine.
Labels watershed(const DistanceLevels& levels, const Labels& markers);

// Buffer forms, reused across calls by a caller that treats many small regions, with work in
// proportion to the region rather than to its raster. `levels` must have a ring of background
// (level 0) along its four edges, so that neighbours are found without bounds checks; `pixels`
// lists every pixel of non-zero level; `labels` is 0 everywhere on entry except as said below,
// and the caller clears what it wrote before reusing it.
struct WatershedScratch {
    std::vector<std::uint32_t> order;
    std::vector<std::int32_t> links; // grows to the raster's size, never cleared
    std::vector<std::int32_t> head, tail;
    std::vector<std::uint32_t> kept;
    std::vector<std::uint32_t> markers; // the marker pixels of the last findMarkers
};

// Writes the markers into `labels` and lists their pixels in scratch.markers; returns n.
int findMarkers(const std::uint32_t* levels, int width, const std::uint32_t* pixels, std::size_t count,
                std::uint32_t minDynamicLevels, std::int32_t* labels, WatershedScratch& scratch);

// `labels` holds the markers listed in scratch.markers on entry, the watershed labels of
// `pixels` on return.
void floodFromMarkers(const std::uint32_t* levels, int width, const std::uint32_t* pixels, std::size_t count,
                      std::int32_t* labels, WatershedScratch& scratch);

// The pixels of non-zero level of a padded raster.
void listMaskPixels(const std::uint32_t* levels, std::size_t n, std::vector<std::uint32_t>& pixels);
