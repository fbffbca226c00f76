// SPDX-License-Identifier: GPL-3.0-or-later
// The note on standard error that offers a GeoTIFF's pixel size as the scale, when none is given.
#pragma once

#include <string>

namespace cli {

// The note for `picture`, or empty when it states no pixel size.
std::string geoTiffNote(const std::string& picture);

// Prints the note for `picture` (prefixed like the tool's other messages).
void printGeoTiffNote(const std::string& picture);

} // namespace cli
