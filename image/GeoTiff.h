// SPDX-License-Identifier: GPL-3.0-or-later
// The pixel size a GeoTIFF states (ModelPixelScale, in the units of its coordinate system),
// offered as the scale when those units are known to be metres.
#pragma once

#include <optional>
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

// Where a GeoTIFF's pixels lie on the map: map = (a x + b y + c, d x + e y + f) for the pixel
// corner (x, y), the top-left corner of the top-left pixel at (0, 0) (GDAL's convention).
struct GeoReference {
    double a = 1, b = 0, c = 0;
    double d = 0, e = 1, f = 0;
    int epsg = 0; // the projected or geographic coordinate system's EPSG code, 0 when unknown

    double mapX(double x, double y) const { return a * x + b * y + c; }
    double mapY(double x, double y) const { return d * x + e * y + f; }
};

// From ModelTiepoint with ModelPixelScale (the tie point's pixel may be any pixel), or
// ModelTransformation; a tie point given for pixel centres (RasterPixelIsPoint) is moved to the
// corner. None for a file that is not a GeoTIFF or states neither. Never fails otherwise.
std::optional<GeoReference> geoTiffReference(const char* path);
