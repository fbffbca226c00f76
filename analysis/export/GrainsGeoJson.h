// SPDX-License-Identifier: GPL-3.0-or-later
// The grain outlines as GeoJSON: a FeatureCollection with one feature per row of the grain table,
// in its order, whose properties are that row (the columns and figures of grains1.csv) and whose
// geometry is the grain's outline along its pixel edges (a Polygon, or a MultiPolygon for a grain
// whose parts touch only at corners; holes as inner rings). Coordinates are pixel corners, x
// right and y down, or with a GeoTIFF's georeferencing the map's coordinates.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/measure/Grains.h"
#include "image/GeoTiff.h"
#include "image/Image.h"

namespace analysis::exports {

struct GeoJsonOptions {
    std::string picture;                // the picture's path, as given
    std::optional<double> scaleMmPerPx; // adds the millimetre columns, and says so at the top
    std::optional<GeoReference> geo;    // map coordinates instead of pixels
};

// Throws std::invalid_argument when a label of the picture has no row in the table.
std::string grainsGeoJson(const LabelImage& labels, const std::vector<measure::Grain>& grains,
                          const GeoJsonOptions& options);

} // namespace analysis::exports
