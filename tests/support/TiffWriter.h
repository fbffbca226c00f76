// SPDX-License-Identifier: GPL-3.0-or-later
// Test fixtures written with libtiff's own writer: one source picture of 8 or 16-bit samples in
// any layout (strips or tiles, one plane or one per sample, any compression), and the GeoTIFF
// tags. Also a PNG writer (8 or 16 bits, grey or RGB(A)) for the same samples, so both formats
// can be decoded and compared.
#pragma once

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace fixture {

// Samples row by row, `channels` interleaved per pixel, each 0..255 or 0..65535.
struct Samples {
    unsigned width = 0, height = 0, channels = 1, bits = 8;
    std::vector<std::uint16_t> values;

    std::uint16_t at(unsigned x, unsigned y, unsigned c) const { return values[(y * width + x) * channels + c]; }
};

// A varied picture: neighbouring values differ, and in 16 bits the low byte varies too, so a
// change of the 16-to-8-bit rule changes pixels.
inline Samples pattern(unsigned width, unsigned height, unsigned channels, unsigned bits)
{
    Samples s{width, height, channels, bits, {}};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            for (unsigned c = 0; c < channels; ++c) {
                const unsigned high = (x * 7 + y * 13 + c * 71 + x * y) % 256;
                const unsigned low = (x * 31 + y * 17 + c * 5) % 256;
                s.values.push_back(static_cast<std::uint16_t>(bits == 16 ? high * 256 + low : high));
            }
    return s;
}

struct TiffLayout {
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    std::uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
    bool separate = false;
    std::uint16_t predictor = 1;
    const std::uint16_t* palette = nullptr; // 3 x 256 entries for PHOTOMETRIC_PALETTE
};

// Writes `s` with libtiff; alpha is the fourth channel (unassociated). False when libtiff fails.
inline bool writeTiff(const std::string& path, const Samples& s, const TiffLayout& l)
{
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, s.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, s.channels);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(t, TIFFTAG_COMPRESSION, l.compression);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, l.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (l.predictor != 1)
        TIFFSetField(t, TIFFTAG_PREDICTOR, l.predictor);
    if (s.channels == 4 || s.channels == 2) {
        const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (l.palette)
        TIFFSetField(t, TIFFTAG_COLORMAP, l.palette, l.palette + 256, l.palette + 512);
    if (l.compression == COMPRESSION_JPEG && l.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB); // libtiff converts RGB to YCbCr
    // Partial blocks at the edges; JPEG strips hold whole 16-row blocks of subsampled YCbCr.
    const unsigned bw = l.tiled ? 16 : s.width, bh = l.tiled || l.compression == COMPRESSION_JPEG ? 16 : 8;
    if (l.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, bw);
        TIFFSetField(t, TIFFTAG_TILELENGTH, bh);
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, bh);
    }
    const unsigned bytes = s.bits / 8;
    const unsigned planes = l.separate ? s.channels : 1, perPixel = l.separate ? 1 : s.channels;
    bool ok = true;
    for (unsigned p = 0; p < planes && ok; ++p)
        for (unsigned y0 = 0; y0 < s.height && ok; y0 += bh)
            for (unsigned x0 = 0; x0 < s.width && ok; x0 += bw) {
                // A whole block, zero beyond the picture; strips hold only the rows they cover.
                const unsigned rows = l.tiled ? bh : std::min(bh, s.height - y0);
                std::vector<unsigned char> block(static_cast<std::size_t>(bw) * rows * perPixel * bytes, 0);
                for (unsigned y = 0; y < rows && y0 + y < s.height; ++y)
                    for (unsigned x = 0; x < bw && x0 + x < s.width; ++x)
                        for (unsigned c = 0; c < perPixel; ++c) {
                            const std::uint16_t v = s.at(x0 + x, y0 + y, l.separate ? p : c);
                            unsigned char* d = block.data() + ((static_cast<std::size_t>(y) * bw + x) * perPixel + c) * bytes;
                            if (bytes == 1)
                                *d = static_cast<unsigned char>(v);
                            else
                                std::memcpy(d, &v, 2);
                        }
                const auto n = static_cast<tmsize_t>(block.size());
                ok = l.tiled ? TIFFWriteEncodedTile(t, TIFFComputeTile(t, x0, y0, 0, static_cast<std::uint16_t>(p)), block.data(), n) >= 0
                             : TIFFWriteEncodedStrip(t, TIFFComputeStrip(t, y0, static_cast<std::uint16_t>(p)), block.data(), n) >= 0;
            }
    TIFFClose(t);
    return ok;
}

// The GeoTIFF tags as a GIS writes them: ModelPixelScale (x, y, z) and a GeoKey directory of
// (key, value) pairs stored as shorts.
struct GeoTags {
    std::vector<double> pixelScale;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> keys;
    std::vector<double> tiepoint = {};       // ModelTiepoint (I, J, K, X, Y, Z), when not empty
    std::vector<double> transformation = {}; // ModelTransformation (4 x 4), when not empty
};

inline bool writeGeoTiff(const std::string& path, unsigned width, unsigned height, const GeoTags& g)
{
    static const TIFFFieldInfo fields[] = {
        {33550, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
        {34735, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
        {33922, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
        {34264, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTransformation")},
    };
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (!t)
        return false;
    TIFFMergeFieldInfo(t, fields, 4);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, height);
    if (!g.pixelScale.empty())
        TIFFSetField(t, 33550, static_cast<std::uint16_t>(g.pixelScale.size()), g.pixelScale.data());
    if (!g.tiepoint.empty())
        TIFFSetField(t, 33922, static_cast<std::uint16_t>(g.tiepoint.size()), g.tiepoint.data());
    if (!g.transformation.empty())
        TIFFSetField(t, 34264, static_cast<std::uint16_t>(g.transformation.size()), g.transformation.data());
    if (!g.keys.empty()) {
        std::vector<std::uint16_t> dir = {1, 1, 0, static_cast<std::uint16_t>(g.keys.size())};
        for (const auto& [key, value] : g.keys)
            dir.insert(dir.end(), {key, 0, 1, value});
        TIFFSetField(t, 34735, static_cast<std::uint16_t>(dir.size()), dir.data());
    }
    // Grey stones on a darker ground, so a detector has something to find.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height, 40);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (((x / 20) + (y / 20)) % 2 == 0 && x % 20 > 4 && x % 20 < 16 && y % 20 > 4 && y % 20 < 16)
                pixels[static_cast<std::size_t>(y) * width + x] = 200;
    const bool ok = TIFFWriteEncodedStrip(t, 0, pixels.data(), static_cast<tmsize_t>(pixels.size())) >= 0;
    TIFFClose(t);
    return ok;
}

// A little-endian TIFF by hand, its directory before its pixels, so a cut file keeps its tags.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t value;
};

inline std::string handTiff(std::vector<Entry> entries, const std::string& pixels)
{
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.tag < b.tag; });
    const auto le = [](std::string& out, std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k)
            out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    const auto dataOffset = static_cast<std::uint32_t>(8 + 2 + 12 * entries.size() + 4);
    std::string out = "II*";
    out.push_back('\0');
    le(out, 8, 4);
    le(out, static_cast<std::uint32_t>(entries.size()), 2);
    for (const Entry& e : entries) {
        le(out, e.tag, 2);
        le(out, e.type, 2);
        le(out, 1, 4);
        le(out, e.tag == TIFFTAG_STRIPOFFSETS ? dataOffset : e.value, 4);
    }
    le(out, 0, 4);
    return out + pixels;
}

// A grey picture of `w` x `h` in one strip of `bytes` bytes, with `extra` tags on top.
inline std::string greyTiff(std::uint32_t w, std::uint32_t h, std::uint32_t bytes, std::uint32_t bits = 8,
                     std::vector<Entry> extra = {}, std::uint32_t photometric = PHOTOMETRIC_MINISBLACK,
                     std::uint32_t samples = 1)
{
    std::vector<Entry> e = {{TIFFTAG_IMAGEWIDTH, TIFF_LONG, w},       {TIFFTAG_IMAGELENGTH, TIFF_LONG, h},
                            {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, bits}, {TIFFTAG_COMPRESSION, TIFF_SHORT, 1},
                            {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, photometric}, {TIFFTAG_STRIPOFFSETS, TIFF_LONG, 0},
                            {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, samples}, {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, h},
                            {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, bytes}};
    e.insert(e.end(), extra.begin(), extra.end());
    return handTiff(e, std::string(std::min<std::uint32_t>(bytes, 4096), '\x55'));
}

// A PNG of the same samples (filter 0 on every row, one zlib stream).
inline bool writePng(const std::string& path, const Samples& s)
{
    const auto be32 = [](std::string& out, std::uint32_t v) {
        for (int k = 3; k >= 0; --k)
            out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
    };
    const auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    };
    static const unsigned char colourType[] = {0, 0, 4, 2, 6}; // by channel count
    std::string header;
    be32(header, s.width);
    be32(header, s.height);
    header += {static_cast<char>(s.bits), static_cast<char>(colourType[s.channels]), 0, 0, 0};
    std::string raw;
    for (unsigned y = 0; y < s.height; ++y) {
        raw.push_back(0);
        for (unsigned x = 0; x < s.width; ++x)
            for (unsigned c = 0; c < s.channels; ++c) {
                const std::uint16_t v = s.at(x, y, c);
                if (s.bits == 16)
                    raw.push_back(static_cast<char>(v >> 8));
                raw.push_back(static_cast<char>(v & 0xFF));
            }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                 static_cast<uLong>(raw.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    std::ofstream(path, std::ios::binary) << png;
    return true;
}

} // namespace fixture
