// SPDX-License-Identifier: GPL-3.0-or-later
// A region of interest drawn elsewhere (a GIS, ImageJ, a script), as a text file: one corner of
// the polygon per line, "x y" or "x,y" in pixels, x right and y down from the picture's top-left
// corner; blank lines and lines starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

#include "morpho/PolygonMask.h"

namespace analysis::results {

// False, with the line and the reason, for a line that is not two numbers or a polygon the
// chain cannot use; `polygon` is then untouched.
bool parseRoiPolygon(const std::string& text, std::vector<morpho::PolygonPoint>& polygon, std::string& error);
// Reads and parses a file; the message names the file.
bool readRoiPolygonFile(const std::string& path, std::vector<morpho::PolygonPoint>& polygon, std::string& error);

} // namespace analysis::results
