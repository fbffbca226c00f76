// SPDX-License-Identifier: GPL-3.0-or-later
// One way in for every picture the workers and the command-line tool analyse: Netpbm files
// through the core's own reader, TIFF through libtiff (image/TiffReader.h says which layouts and
// how 16-bit samples become 8-bit), PNG, JPEG and BMP through stb_image (built with those
// decoders only: GIF, TGA and the rest are refused). Both callers use this function, so both
// give the same figures for one file.
#pragma once

#include <string>

#include "image/Image.h"
#include "image/ImgCouleur.h"

// Pictures larger than this many pixels are refused before any allocation.
inline constexpr unsigned long long kMaxPicturePixels = 1ull << 28;

// On failure `out` is untouched and `error` names the file and the reason.
bool decodePicture(const char* path, ImgCouleur& out, std::string* error = nullptr);
// The same with another size limit, for callers that must stay small (fuzzing, previews).
// The limit applies to TIFF and the formats stb_image decodes; Netpbm files have the reader's own.
bool decodePicture(const char* path, ImgCouleur& out, std::string* error, unsigned long long maxPixels);

// The same picture as grey, (R + G + B) / 3, without the colour raster in between.
bool decodeGreyPicture(const char* path, GreyImage& out, std::string* error = nullptr);
// The same into `out`'s own buffer when it has the picture's pixel count, for callers that
// decode picture after picture; on failure `out` keeps its size but not its pixels.
bool decodeGreyPictureInto(const char* path, GreyImage& out, std::string* error = nullptr);

// The size a picture's header announces, read without decoding it (for memory estimates); false,
// with the reason, when the file is not a picture this decoder reads. A true answer does not
// promise that the rest of the file decodes.
bool readPictureSize(const char* path, unsigned long long& width, unsigned long long& height,
                     std::string* error = nullptr);
