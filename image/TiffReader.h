// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF pictures through libtiff: 8 or 16 bits per sample; grey, RGB, RGB with alpha or an 8-bit
// palette; strips or tiles, in one plane or one plane per sample; every compression the linked
// libtiff decodes (none, LZW, Deflate, PackBits, JPEG, ...). The first picture of the file is read.
//
// The result is packed RGB bytes, as the other formats are decoded:
// - a 16-bit sample v becomes v >> 8, which is what stb_image does with a 16-bit PNG, so the same
//   picture gives the same figures in either format;
// - alpha (and any other extra sample) is dropped, not composited, as for PNG;
// - grey is repeated in R, G and B; white-is-zero grey is inverted first.
// Other layouts (1 to 4 or 32-bit samples, floating point, CMYK, Lab, ...) are refused with the
// reason.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tiffreader {

struct RgbPicture {
    std::vector<unsigned char> rgb; // width * height * 3 bytes, rows top to bottom
    unsigned width = 0;
    unsigned height = 0;
};

// On failure `out` is untouched and `error` names the file and the reason. Pictures of more than
// `maxPixels` pixels are refused before any pixel buffer is allocated.
bool decodeFile(const char* path, RgbPicture& out, std::string& error, unsigned long long maxPixels);
// The same from bytes in memory; `name` stands for the file in the error text.
bool decodeMemory(const unsigned char* data, std::size_t size, const char* name, RgbPicture& out,
                  std::string& error, unsigned long long maxPixels);

// The size the first directory announces, without decoding the pixels.
bool readSize(const char* path, unsigned long long& width, unsigned long long& height, std::string& error);

} // namespace tiffreader
