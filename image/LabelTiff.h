// SPDX-License-Identifier: GPL-3.0-or-later
// The label picture as a TIFF: one 32-bit unsigned sample per pixel, Deflate-compressed strips
// without a predictor, which tifffile, GDAL, ImageJ and MATLAB all read as they are.
#pragma once

#include <string>

#include "image/Image.h"

// Creates `path` (UTF-8 on Windows too). False, with the file named and the reason, on failure;
// a partial file may be left, so callers write to a temporary name.
bool writeLabelTiff(const char* path, const LabelImage& labels, std::string& error);
