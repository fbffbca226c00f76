// SPDX-License-Identifier: GPL-3.0-or-later
// A colour raster as an 8-bit RGB PNG at full size, written by stb_image_write with zlib's
// compressor (stb's own is several times slower on a 12-megapixel picture).
#pragma once

#include <string>

#include "image/ImgCouleur.h"

// Creates `path`. False, with the file named and the reason, on failure; a partial file may be
// left, so callers write to a temporary name.
bool writePng(const char* path, const ImgCouleur& picture, std::string& error);
