// SPDX-License-Identifier: GPL-3.0-or-later
// The export of one picture's grains into a folder, for other tools: the outlines as GeoJSON,
// the overlay as PNG and the label picture as a 32-bit TIFF. It takes the final label picture
// and grain table, whatever made them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/measure/Grains.h"
#include "image/Image.h"

namespace analysis::exports {

enum class ExportFile { Outlines, Overlay, Labels };

// "1-grains.geojson", "1-overlay.png", "1-labels.tif" for picture 1 (before rain, or the picture
// of measure), "2-..." for picture 2.
std::string exportFileName(int picture, ExportFile file);

struct ExportOptions {
    std::optional<double> scaleMmPerPx;
    bool ids = false; // grain ids written on the overlay
};

// `photoPath` is decoded again for the overlay and read for a GeoTIFF's georeferencing; its
// decoded size must be the label picture's. Each file is written whole or not at all. False,
// with the reason, on the first failure; `dir` must exist.
bool writeExport(const std::string& dir, int picture, const std::string& photoPath, const LabelImage& labels,
                 const std::vector<measure::Grain>& grains, const ExportOptions& options, std::string& error);

} // namespace analysis::exports
