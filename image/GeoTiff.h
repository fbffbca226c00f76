// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel size a GeoTIFF states (ModelPixelScale, in the units of its coordinate system),
// offered as the scale when those units are known to be metres.
#pragma once

#include <string>

struct GeoPixelSize {
    enum class Kind {
        None,         // not a TIFF, or a TIFF without ModelPixelScale
        Millimetres,  // mmPerPixel holds the size
        NotMetres,    // the units are angular (degrees) or a length other than the metre
        UnknownUnits, // the file does not say its units
        NotSquare,    // the columns and rows have different sizes
    };
    Kind kind = Kind::None;
    double mmPerPixel = 0; // rounded to 4 significant digits
    // Why no size is offered, in English for the command-line tool; empty for None and Millimetres.
    std::string reason;
};

// Reads only the header and the tags of the first picture. Never fails: what cannot be read
// is Kind::None.
GeoPixelSize geoTiffPixelSize(const char* path);
