// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/TiffReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "image/TiffFile.h"

namespace tiffreader {

namespace {

// How decoded samples become RGB: Rgb fills the three bytes directly, while the others put one
// sample in the red byte and leave the rest to finishColours. JPEG-compressed YCbCr counts as Rgb.
enum class Colour { Grey, GreyInverted, Rgb, Palette };

// Filled by readLayout and constant afterwards; the decoding steps rely on the limits checked
// there.
struct Layout {
    std::uint32_t width = 0, height = 0;
    std::uint16_t bytesPerSample = 1;
    std::uint16_t samples = 1; // per pixel in the data, alpha and extra samples included
    // When set, a block holds one sample per pixel and each sample has its own series of blocks;
    // otherwise the samples of a pixel lie side by side.
    bool separatePlanes = false;
    bool tiled = false;
    std::uint32_t blockWidth = 0, blockHeight = 0; // a tile, or a strip of the picture's width
    Colour colour = Colour::Grey;

    // Samples after these are skipped: RGB with alpha uses 3 of its 4, grey with alpha 1 of its 2.
    unsigned channelsUsed() const { return colour == Colour::Rgb ? 3 : 1; }
};

// Tiles may be larger than the picture, but not without bound: a tiny file must not make the
// reader allocate gigabytes for one tile.
unsigned long long blockPixelLimit(unsigned long long maxPixels)
{
    // The floor of 65536 pixels lets a small picture use ordinary tiles: with maxPixels at 1000, a
    // 256 x 256 tile still passes and a 512 x 512 one does not.
    return std::max(maxPixels, 1ull << 16);
}

// Sets l.colour, or `why` on refusal. For YCbCr it also changes the state of the handle, so it has
// to run before decodeBlocks asks for sizes.
bool readColour(TIFF* tif, std::uint16_t bits, std::uint16_t samples, Layout& l, std::string& why)
{
    std::uint16_t photometric = 0, compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
        why = "has no colour space (PhotometricInterpretation tag)";
        return false;
    }
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
        l.colour = Colour::Grey;
        return true;
    case PHOTOMETRIC_MINISWHITE:
        l.colour = Colour::GreyInverted;
        return true;
    case PHOTOMETRIC_RGB:
        l.colour = Colour::Rgb;
        if (samples < 3)
            why = "is RGB with fewer than 3 samples per pixel";
        return samples >= 3;
    case PHOTOMETRIC_YCBCR:
        // libtiff's JPEG codec converts YCbCr to RGB itself; other YCbCr files are rare.
        if (compression != COMPRESSION_JPEG || samples != 3) {
            why = "is YCbCr without JPEG compression, which is not supported";
            return false;
        }
        // From here on libtiff reports row and block sizes for three full samples per pixel
        // instead of subsampled chroma, which the size checks in decodeBlocks count on.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        l.colour = Colour::Rgb;
        return true;
    case PHOTOMETRIC_PALETTE: {
        std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        // With 8 bits a sample can index just the 256 entries a colour map then has, so
        // finishColours needs no range check. The pointers only prove here that the map exists;
        // finishColours fetches them again.
        if (bits != 8 || samples != 1 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
            why = "has a colour palette other than 8 bits, which is not supported";
            return false;
        }
        l.colour = Colour::Palette;
        return true;
    }
    default:
        why = "has a colour space (photometric " + std::to_string(photometric) +
              ") that is not supported: only grey, RGB and palette pictures are";
        return false;
    }
}

// Needs l.width and l.height already set and not zero, as readLayout makes sure.
bool readBlocks(TIFF* tif, Layout& l, std::string& why, unsigned long long maxPixels)
{
    l.tiled = TIFFIsTiled(tif) != 0;
    if (l.tiled) {
        if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &l.blockWidth) ||
            !TIFFGetField(tif, TIFFTAG_TILELENGTH, &l.blockHeight) || l.blockWidth == 0 || l.blockHeight == 0) {
            why = "has no tile size";
            return false;
        }
    } else {
        std::uint32_t rowsPerStrip = 0;
        // A missing tag gives libtiff's default, the largest 32-bit number, meaning one strip for
        // the whole picture; the minimum below turns it into the picture's height.
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        l.blockWidth = l.width;
        l.blockHeight = std::min(rowsPerStrip, l.height);
        if (l.blockHeight == 0) {
            why = "has strips of no rows";
            return false;
        }
    }
    // Multiplied in 64 bits, since two 32-bit sides can overflow 32. A strip lies within the
    // picture, which has already passed maxPixels, so in practice this refuses tiles only.
    if (static_cast<unsigned long long>(l.blockWidth) * l.blockHeight > blockPixelLimit(maxPixels)) {
        why = "has tiles too large to load (" + std::to_string(l.blockWidth) + " x " + std::to_string(l.blockHeight) +
              " pixels)";
        return false;
    }
    return true;
}

// The checks run from the picture's size to its blocks and the first that fails gives the reason;
// f.describe then adds the file name and libtiff's own message.
bool readLayout(const TiffFile& f, Layout& l, std::string& error, unsigned long long maxPixels)
{
    TIFF* tif = f.handle();
    std::string why;
    std::uint16_t bits = 0, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    // Absent tags get the TIFF defaults. A file without BitsPerSample therefore counts as 1-bit
    // and is refused below.
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height) ||
        l.width == 0 || l.height == 0)
        why = "has no picture size";
    else if (static_cast<unsigned long long>(l.width) * l.height > maxPixels)
        why = "is too large to load (" + std::to_string(l.width) + " x " + std::to_string(l.height) + " pixels)";
    else if (format != SAMPLEFORMAT_UINT)
        why = "has floating-point or signed samples; only unsigned integers are supported";
    else if (bits != 8 && bits != 16)
        why = "has " + std::to_string(bits) + "-bit samples; only 8 and 16 bits are supported";
    else if (l.samples == 0 || l.samples > 8)
        why = "has " + std::to_string(l.samples) + " samples per pixel, which is not supported";
    else if (!TIFFIsCODECConfigured(compression))
        why = "is compressed by a method this program cannot decode (compression " + std::to_string(compression) + ")";
    // readColour and readBlocks run only when nothing has been refused yet, so they can rely on a
    // valid size and sample count.
    if (why.empty() && readColour(tif, bits, l.samples, l, why) && readBlocks(tif, l, why, maxPixels)) {
        l.bytesPerSample = static_cast<std::uint16_t>(bits / 8);
        // With a single sample both arrangements are the same, so it is handled as interleaved.
        l.separatePlanes = planar == PLANARCONFIG_SEPARATE && l.samples > 1;
        return true;
    }
    error = f.describe(why);
    return false;
}

// A strip or tile that reaches past the end of the file: the file was cut.
bool checkNotTruncated(const TiffFile& f, const Layout& l, std::string& error)
{
    TIFF* tif = f.handle();
    // With separate planes these counts cover the blocks of every plane, including an alpha plane
    // that is not decoded later.
    const std::uint32_t blocks = l.tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    const auto size = static_cast<std::uint64_t>(f.size());
    for (std::uint32_t i = 0; i < blocks; ++i) {
        const std::uint64_t offset = TIFFGetStrileOffset(tif, i);
        const std::uint64_t count = TIFFGetStrileByteCount(tif, i);
        // Written as a subtraction because offset + count could wrap around in a damaged file.
        // With a size of 1000, offset 900 and count 200, 200 > 100 means truncated.
        if (offset > size || count > size - offset) {
            error = f.describe(std::string("is truncated (its ") + (l.tiled ? "tile " : "strip ") + std::to_string(i) +
                               " ends past the end of the file)");
            return false;
        }
    }
    return true;
}

// Reduces a sample to 8 bits by keeping the high byte: 0x12FF gives 0x12, and 255 out of 65535
// gives 0.
unsigned sampleAt(const unsigned char* p, std::uint16_t bytesPerSample)
{
    if (bytesPerSample == 1)
        return *p;
    std::uint16_t v = 0;
    std::memcpy(&v, p, 2); // libtiff hands samples over in the machine's byte order
    return v >> 8u;
}

// Copies one decoded block (tile or strip) at (x0, y0) of plane `plane` into the RGB bytes.
void copyBlock(const Layout& l, const unsigned char* block, std::size_t rowBytes, std::uint32_t x0, std::uint32_t y0,
               unsigned plane, unsigned char* rgb)
{
    // Blocks at the right and bottom edges may reach beyond the picture and are cut here: with a
    // width of 300 and tiles of 256, the second tile gives 44 columns.
    const std::uint32_t rows = std::min(l.blockHeight, l.height - y0);
    const std::uint32_t cols = std::min(l.blockWidth, l.width - x0);
    // The step from pixel to pixel counts all interleaved samples, also those not copied, which is
    // how alpha is passed over.
    const std::size_t pixelBytes = static_cast<std::size_t>(l.separatePlanes ? 1 : l.samples) * l.bytesPerSample;
    const unsigned channels = l.separatePlanes ? 1 : l.channelsUsed();
    for (std::uint32_t r = 0; r < rows; ++r) {
        const unsigned char* src = block + r * rowBytes;
        // The output has 3 bytes per pixel whatever the source; `plane` then picks the channel,
        // and is 0 for interleaved data. The cast keeps the product from overflowing 32 bits.
        unsigned char* dst = rgb + 3 * (static_cast<std::size_t>(y0 + r) * l.width + x0);
        for (std::uint32_t c = 0; c < cols; ++c, src += pixelBytes, dst += 3)
            for (unsigned k = 0; k < channels; ++k)
                dst[plane + k] = static_cast<unsigned char>(sampleAt(src + k * l.bytesPerSample, l.bytesPerSample));
    }
}

// Decodes the tile or strip holding (x0, y0) of `plane`; the bytes it gave, or -1.
tmsize_t readBlock(TIFF* tif, const Layout& l, std::uint32_t x0, std::uint32_t y0, unsigned plane,
                   std::vector<unsigned char>& block)
{
    const auto sample = static_cast<std::uint16_t>(plane);
    const auto size = static_cast<tmsize_t>(block.size());
    if (l.tiled)
        return TIFFReadEncodedTile(tif, TIFFComputeTile(tif, x0, y0, 0, sample), block.data(), size);
    // A strip spans the full width, so x0 is 0 here and the row alone finds it.
    return TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y0, sample), block.data(), size);
}

// Goes plane by plane and block by block, reusing one buffer: each block is checked and copied
// into `rgb` before the next one overwrites it.
bool decodeBlocks(const TiffFile& f, const Layout& l, unsigned char* rgb, std::string& error)
{
    TIFF* tif = f.handle();
    const tmsize_t rowBytes = l.tiled ? TIFFTileRowSize(tif) : TIFFScanlineSize(tif);
    const tmsize_t blockBytes = l.tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
    const std::size_t pixelBytes = static_cast<std::size_t>(l.separatePlanes ? 1 : l.samples) * l.bytesPerSample;
    // libtiff's sizes must be at least those derived from the layout; otherwise copyBlock could
    // read past the buffer. An 8-bit RGB strip 100 pixels wide needs rows of 300 bytes or more.
    if (rowBytes <= 0 || blockBytes <= 0 || static_cast<std::size_t>(rowBytes) < l.blockWidth * pixelBytes ||
        static_cast<std::size_t>(blockBytes) < static_cast<std::size_t>(rowBytes) * l.blockHeight) {
        error = f.describe("has a strip or tile layout this program does not follow");
        return false;
    }
    std::vector<unsigned char> block(static_cast<std::size_t>(blockBytes));
    // Only the planes that end up in the picture are decoded: three for RGB with a separate alpha
    // plane.
    const unsigned planes = l.separatePlanes ? l.channelsUsed() : 1;
    for (unsigned plane = 0; plane < planes; ++plane)
        for (std::uint32_t y0 = 0; y0 < l.height; y0 += l.blockHeight)
            for (std::uint32_t x0 = 0; x0 < l.width; x0 += l.blockWidth) {
                const tmsize_t got = readBlock(tif, l, x0, y0, plane, block);
                // The last strip may be shorter: with 100 rows in strips of 16, the one at y0 = 96
                // has 4. As y0 is below the height, this is at least 1.
                const std::uint32_t rows = std::min(l.blockHeight, l.height - y0);
                // A codec may report an error and still return bytes, so the collected message
                // counts as a failure too, even one left from opening the file.
                if (got < 0 || !f.libtiffError().empty()) {
                    error = f.describe("cannot be decoded");
                    return false;
                }
                // Full rows except for the last, where only the pixels themselves are required.
                // For 4 rows of 300 bytes this is 300 * 3 + 300 = 1200. Without this check, a
                // short block would leave bytes of the previous one to be copied.
                const std::size_t needed = static_cast<std::size_t>(rowBytes) * (rows - 1) + l.blockWidth * pixelBytes;
                if (static_cast<std::size_t>(got) < needed) {
                    error = f.describe("is truncated (a strip or tile holds fewer pixels than announced)");
                    return false;
                }
                copyBlock(l, block.data(), static_cast<std::size_t>(rowBytes), x0, y0, plane, rgb);
            }
    return true;
}

// Grey and palette pictures were decoded into the red bytes; this fills in the three channels.
void finishColours(TIFF* tif, const Layout& l, unsigned char* rgb, std::size_t pixels)
{
    if (l.colour == Colour::Rgb)
        return;
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // Cannot fail for a palette picture, because readColour has already found the map.
    if (l.colour == Colour::Palette)
        TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue);
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
        // Saved first, since rgb[0] is both the input and the first byte overwritten.
        const unsigned char v = rgb[0];
        if (l.colour == Colour::Palette) {
            // Colour map entries are 16-bit and are reduced like 16-bit samples, by their high
            // byte.
            rgb[0] = static_cast<unsigned char>(red[v] >> 8);
            rgb[1] = static_cast<unsigned char>(green[v] >> 8);
            rgb[2] = static_cast<unsigned char>(blue[v] >> 8);
        } else {
            // Inverting after the reduction to 8 bits gives the same as before it: 0x12FF becomes
            // 0x12 and then 0xED, and 65535 - 0x12FF is 0xED00.
            const auto grey = static_cast<unsigned char>(l.colour == Colour::GreyInverted ? 255 - v : v);
            rgb[0] = rgb[1] = rgb[2] = grey;
        }
    }
}

bool decode(const TiffFile& f, RgbPicture& out, std::string& error, unsigned long long maxPixels)
{
    Layout l;
    // Both checks come before the pixel buffer is allocated, so an oversized or cut file costs
    // little memory.
    if (!readLayout(f, l, error, maxPixels) || !checkNotTruncated(f, l, error))
        return false;
    // Decoded into a local picture, so that a failure halfway leaves `out` as it was.
    RgbPicture picture;
    try {
        picture.rgb.assign(static_cast<std::size_t>(l.width) * l.height * 3, 0);
        if (!decodeBlocks(f, l, picture.rgb.data(), error))
            return false;
    } catch (const std::bad_alloc&) {
        // Also reached when the block buffer inside decodeBlocks cannot be allocated.
        error = f.describe("is too large to load (out of memory)");
        return false;
    }
    // Runs once all blocks are in, as it rewrites each pixel in place and must see each sample
    // just once.
    finishColours(f.handle(), l, picture.rgb.data(), static_cast<std::size_t>(l.width) * l.height);
    picture.width = l.width;
    picture.height = l.height;
    out = std::move(picture);
    return true;
}

} // namespace

bool decodeFile(const char* path, RgbPicture& out, std::string& error, unsigned long long maxPixels)
{
    const std::unique_ptr<TiffFile> f = TiffFile::openFile(path, error);
    // When opening failed, `error` is already set and decode is not called.
    return f && decode(*f, out, error, maxPixels);
}

bool decodeMemory(const unsigned char* data, std::size_t size, const char* name, RgbPicture& out, std::string& error,
                  unsigned long long maxPixels)
{
    // The bytes are only borrowed until this function returns, when the handle is closed.
    const std::unique_ptr<TiffFile> f = TiffFile::openMemory(data, size, name, error);
    return f && decode(*f, out, error, maxPixels);
}

// No limit or format check is made here, so a size may be reported for a picture that decodeFile
// refuses.
bool readSize(const char* path, unsigned long long& width, unsigned long long& height, std::string& error)
{
    const std::unique_ptr<TiffFile> f = TiffFile::openFile(path, error);
    if (!f)
        return false;
    // libtiff writes 32-bit values through these pointers, so the wider output arguments cannot be
    // passed directly. They are assigned only after both tags have been read.
    std::uint32_t w = 0, h = 0;
    if (!TIFFGetField(f->handle(), TIFFTAG_IMAGEWIDTH, &w) || !TIFFGetField(f->handle(), TIFFTAG_IMAGELENGTH, &h)) {
        error = f->describe("has no picture size");
        return false;
    }
    width = w;
    height = h;
    return true;
}

} // namespace tiffreader
