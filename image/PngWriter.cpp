// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/PngWriter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "image/FileIO.h"

namespace {

// Deflates for stb_image_write, which takes ownership of the returned buffer and releases it with
// free(), hence malloc here rather than new. Null reports failure and makes the PNG encoder give
// up.
unsigned char* zlibCompress(unsigned char* data, int length, int* outLength, int /*quality*/)
{
    // Holds the capacity going into compress2 and the compressed length coming out; compressBound
    // is the worst case, so incompressible data still fits.
    uLongf size = compressBound(static_cast<uLong>(length));
    auto* out = static_cast<unsigned char*>(std::malloc(size));
    // Level 6, zlib's default: nearly the size of level 9 in a fraction of the time.
    if (!out || compress2(out, &size, data, static_cast<uLong>(length), 6) != Z_OK) {
        std::free(out);
        return nullptr;
    }
    *outLength = static_cast<int>(size);
    return out;
}

} // namespace

// Must be defined before the include below, or stb compiles in its own compressor.
#define STBIW_ZLIB_COMPRESS zlibCompress
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

struct Sink {
    std::FILE* file;
    bool ok = true;
};

// stb's callback returns nothing, so a short write is remembered in the sink, and later calls then
// write nothing.
void writeBytes(void* context, void* data, int size)
{
    auto* sink = static_cast<Sink*>(context);
    if (sink->ok && size > 0 && std::fwrite(data, 1, static_cast<std::size_t>(size), sink->file) != static_cast<std::size_t>(size))
        sink->ok = false;
}

std::vector<unsigned char> rgbBytes(const ImgCouleur& picture)
{
    std::vector<unsigned char> rgb(picture.pixelCount() * 3);
    for (std::size_t i = 0; i < picture.pixelCount(); ++i) {
        const std::uint32_t p = picture.data[i];
        // The casts keep the low eight bits: 0x102030 gives 0x10, 0x20, 0x30.
        rgb[3 * i] = static_cast<unsigned char>(p >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p);
    }
    return rgb;
}

} // namespace

// The size is checked before opening, because "wb" would already have emptied an existing file.
bool writePng(const char* path, const ImgCouleur& picture, std::string& error)
{
    // stb's row stride is an int: a row of more than 700 million pixels is refused too.
    if (picture.width <= 0 || picture.height <= 0 || picture.width > (1 << 28) / 3) {
        error = "cannot write '" + std::string(path) + "': no picture of that size goes into a PNG";
        return false;
    }
    fileio::FilePtr file = fileio::open(path, "wb", error);
    if (!file)
        return false;
    const std::vector<unsigned char> rgb = rgbBytes(picture);
    Sink sink{file.get()};
    const int done = stbi_write_png_to_func(writeBytes, &sink, picture.width, picture.height, 3, rgb.data(),
                                            picture.width * 3);
    // `done` covers encoding only; a failed write shows just in `sink.ok`.
    if (!done || !sink.ok) {
        error = fileio::describe(path, "cannot write the PNG");
        error = "cannot write " + error;
        return false;
    }
    // Buffered bytes may reach the disk only at close, so its result decides success.
    return fileio::close(file, path, error);
}
