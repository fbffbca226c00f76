// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/GeoTiffNote.h"

#include "cli/Arguments.h"

#include <cstdio>

#include "analysis/io/TextOut.h"
#include "image/GeoTiff.h"

namespace cli {

// Turns the pixel size stated by a GeoTIFF into a one-line hint for the user. geoTiffNote() builds
// the text and printGeoTiffNote() prints it unless it is empty; neither sets the scale.
std::string geoTiffNote(const std::string& picture)
{
    const GeoPixelSize geo = geoTiffPixelSize(picture.c_str());
    const std::string name = "'" + picture + "'";
    switch (geo.kind) {
    case GeoPixelSize::Kind::None:
        return {};
    case GeoPixelSize::Kind::Millimetres: {
        // One string serves both places, so the value to type is exactly the one reported.
        const std::string mm = analysis::io::shortest(geo.mmPerPixel);
        return "note: " + name + " is a GeoTIFF of " + mm + " mm per pixel; give --scale " + mm +
               " to measure in millimetres";
    }
    // Takes every kind not handled above, and tells the user the reason.
    default:
        return "note: " + name + " is a GeoTIFF whose pixel size is not offered as the scale: " + geo.reason;
    }
}

void printGeoTiffNote(const std::string& picture)
{
    const std::string note = geoTiffNote(picture);
    if (!note.empty())
        printError(note);
}

} // namespace cli
