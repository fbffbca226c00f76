// SPDX-License-Identifier: GPL-3.0-or-later
// Netpbm reading (P2, P3, P5, P6; comments, any whitespace, maxval 1..65535) into either raster.
#pragma once

#include <cstddef>
#include <string>

#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace netpbm {

// Colour files are averaged to grey as (R + G + B) / 3. On failure `out` is untouched and
// `error` names the file and the reason.
bool readGrey(const char* path, GreyImage& out, std::string& error);
// The same, read into `out`'s own buffer when it has the picture's pixel count; on failure
// `out` keeps its size but not its pixels.
bool readGreyInto(const char* path, GreyImage& out, std::string& error);

// Grey files are read as R = G = B.
bool readColour(const char* path, ImgCouleur& out, std::string& error);

// The size its header announces, without reading the pixels.
bool readSize(const char* path, unsigned long long& width, unsigned long long& height, std::string& error);

// (R + G + B) / 3 of `pixels` packed RGB byte triples, the grey every reader makes.
void greyOfRgb(const unsigned char* rgb, std::size_t pixels, unsigned char* grey);

// True when the file starts with a Netpbm magic this reader handles ("P2", "P3", "P5", "P6").
bool looksLikeNetpbm(const unsigned char* head, std::size_t size);

} // namespace netpbm
