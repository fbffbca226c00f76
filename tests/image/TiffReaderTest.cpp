// SPDX-License-Identifier: GPL-3.0-or-later
// TIFF through the picture decoder: every layout libtiff writes gives the pixels of the same
// picture in PNG; damaged, cut, huge or unsupported files are refused with the file named; the
// GeoTIFF pixel size is offered only in metres.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "TempDir.h"
#include "TiffWriter.h"
#include "image/GeoTiff.h"
#include "image/ImgCouleur.h"
#include "image/PictureDecoder.h"

namespace {

using fixture::Samples;
using fixture::TiffLayout;
using fixture::greyTiff;

// Checks TIFF decoding by writing files into a temporary directory and comparing what the picture
// decoder returns with a reference: a PNG of the same samples for lossless layouts, libtiff's RGBA
// reader for JPEG, fixed values elsewhere. Refusals are provoked with files that are cut or
// declare something unsupported, and the GeoTIFF cases vary only the tags. An ASSERT in a helper
// returns from that helper alone, so a mismatch found here fails the test but lets its caller go
// on.
void expectSamePixels(const ImgCouleur& a, const ImgCouleur& b)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (std::size_t i = 0; i < a.pixelCount(); ++i)
        ASSERT_EQ(a.data[i], b.data[i]) << "pixel " << i % a.width << "," << i / a.width;
}

// ASSERT cannot be used in a function that returns a value, so a failed decode is recorded here
// and the picture is still handed back to the caller.
ImgCouleur decoded(const std::string& path)
{
    ImgCouleur img;
    std::string why;
    EXPECT_TRUE(decodePicture(path.c_str(), img, &why)) << why;
    return img;
}

// The layout initialisers below are positional: photometric, compression, tiled, one plane per
// sample, predictor. Those left out take their defaults, so reordering the fields of TiffLayout
// would silently change the cases.
struct LayoutCase {
    const char* name;
    unsigned channels, bits;
    TiffLayout layout;
};

const LayoutCase kLayouts[] = {
    {"grey 8, strips", 1, 8, {}},
    {"grey 16, LZW strips", 1, 16, {PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW}},
    {"grey and alpha 8, Deflate tiles", 2, 8, {PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, true}},
    {"RGB 8, strips", 3, 8, {PHOTOMETRIC_RGB}},
    {"RGB 8, LZW tiles, predictor", 3, 8, {PHOTOMETRIC_RGB, COMPRESSION_LZW, true, false, 2}},
    {"RGB 8, Deflate strips, one plane per sample", 3, 8, {PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false, true}},
    {"RGB 16, PackBits tiles", 3, 16, {PHOTOMETRIC_RGB, COMPRESSION_PACKBITS, true}},
    {"RGB 16, LZW strips, predictor", 3, 16, {PHOTOMETRIC_RGB, COMPRESSION_LZW, false, false, 2}},
    {"RGBA 8, PackBits strips", 4, 8, {PHOTOMETRIC_RGB, COMPRESSION_PACKBITS}},
    {"RGBA 16, Deflate tiles, one plane per sample", 4, 16, {PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, true, true, 2}},
};

TEST(TiffReader, EveryLayoutDecodesAsThePngOfTheSameSamples)
{
    TempDir dir;
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(c.name);
        // 37 x 23: strips of 8 rows and tiles of 16 x 16 leave partial ones at the edges.
        const Samples s = fixture::pattern(37, 23, c.channels, c.bits);
        // Both files come from the same samples, so a difference can only arise in writing or
        // reading them. With 37 = 2 * 16 + 5 columns and 23 = 2 * 8 + 7 rows, the last tile across
        // holds 5 real columns and the last strip 7 rows; treating either as full would misplace
        // pixels or show padding.
        ASSERT_TRUE(fixture::writeTiff(dir / "p.tif", s, c.layout));
        ASSERT_TRUE(fixture::writePng(dir / "p.png", s));
        expectSamePixels(decoded(dir / "p.tif"), decoded(dir / "p.png"));

        // Grey decoding is a separate entry point, so a layout can pass in colour and still fail
        // here. The counts are compared first because std::equal reads as many pixels from the
        // PNG's raster as the TIFF's holds.
        GreyImage fromTiff, fromPng;
        std::string why;
        ASSERT_TRUE(decodeGreyPicture((dir / "p.tif").c_str(), fromTiff, &why)) << why;
        ASSERT_TRUE(decodeGreyPicture((dir / "p.png").c_str(), fromPng, &why)) << why;
        ASSERT_EQ(fromTiff.pixelCount(), fromPng.pixelCount());
        EXPECT_TRUE(std::equal(fromTiff.data, fromTiff.data + fromTiff.pixelCount(), fromPng.data));
    }
}

TEST(TiffReader, SixteenBitSamplesKeepTheirHighByte)
{
    // The rule stb_image applies to a 16-bit PNG; rounding (v / 257) would give 0x13 and 0x01.
    TempDir dir;
    // 0x12FF >> 8 is 0x12 and 0x0080 >> 8 is 0. The single grey sample fills all three channels,
    // which gives 0x121212 and 0x000000.
    Samples s{2, 1, 1, 16, {0x12FF, 0x0080}};
    ASSERT_TRUE(fixture::writeTiff(dir / "p.tif", s, {}));
    const ImgCouleur img = decoded(dir / "p.tif");
    ASSERT_EQ(img.pixelCount(), 2u);
    EXPECT_EQ(img.data[0], 0x121212u);
    EXPECT_EQ(img.data[1], 0x000000u);
}

TEST(TiffReader, WhiteIsZeroAndPaletteGiveTheirColours)
{
    TempDir dir;
    const Samples s = fixture::pattern(19, 11, 1, 8);

    ASSERT_TRUE(fixture::writeTiff(dir / "white.tif", s, {PHOTOMETRIC_MINISWHITE, COMPRESSION_LZW}));
    // With MINISWHITE a stored 0 means white, so the reference PNG is written from 255 - v: a
    // sample of 0 must come out as 255.
    Samples inverted = s;
    for (std::uint16_t& v : inverted.values)
        v = static_cast<std::uint16_t>(255 - v);
    ASSERT_TRUE(fixture::writePng(dir / "white.png", inverted));
    expectSamePixels(decoded(dir / "white.tif"), decoded(dir / "white.png"));

    // A TIFF colour map stores all reds, then all greens, then all blues, as 16-bit values. With
    // 8-bit indices that puts the three planes at offsets 0, 256 and 512.
    std::vector<std::uint16_t> palette(3 * 256);
    Samples rgb{s.width, s.height, 3, 8, {}};
    for (unsigned i = 0; i < 256; ++i) {
        // The three ramps differ, so swapped planes show. Index 100 gives red 155, green 50 and
        // blue 300 % 256 = 44, each in the high byte; red's low byte is 0x7F to check that it is
        // dropped.
        palette[i] = static_cast<std::uint16_t>(((255 - i) << 8) | 0x7F);
        palette[256 + i] = static_cast<std::uint16_t>((i / 2) << 8);
        palette[512 + i] = static_cast<std::uint16_t>(((i * 3) % 256) << 8);
    }
    for (std::uint16_t v : s.values)
        for (unsigned c = 0; c < 3; ++c)
            rgb.values.push_back(static_cast<std::uint16_t>(palette[c * 256 + v] >> 8));
    TiffLayout withPalette{PHOTOMETRIC_PALETTE, COMPRESSION_PACKBITS};
    // The layout holds only a pointer into the vector, so palette must stay alive and unresized
    // until writeTiff has returned.
    withPalette.palette = palette.data();
    ASSERT_TRUE(fixture::writeTiff(dir / "palette.tif", s, withPalette));
    ASSERT_TRUE(fixture::writePng(dir / "palette.png", rgb));
    expectSamePixels(decoded(dir / "palette.tif"), decoded(dir / "palette.png"));
}

TEST(TiffReader, JpegGivesLibtiffsOwnRgb)
{
    if (!TIFFIsCODECConfigured(COMPRESSION_JPEG))
        GTEST_SKIP() << "this libtiff has no JPEG codec";
    TempDir dir;
    // Smooth gradients, which JPEG keeps close even with its chroma halved.
    Samples s{40, 24, 3, 8, {}};
    // The gradients stay inside 0 to 255 over the whole picture: red runs from 40 to 196, green
    // from 30 to 145, blue from 200 down to 200 - 78 - 23 = 99. Enlarging the picture could make a
    // channel leave the 8-bit range.
    for (unsigned y = 0; y < s.height; ++y)
        for (unsigned x = 0; x < s.width; ++x)
            s.values.insert(s.values.end(), {static_cast<std::uint16_t>(40 + 4 * x), static_cast<std::uint16_t>(30 + 5 * y),
                                             static_cast<std::uint16_t>(200 - 2 * x - y)});
    for (const std::uint16_t photometric : {PHOTOMETRIC_YCBCR, PHOTOMETRIC_RGB})
        for (const bool tiled : {false, true}) {
            SCOPED_TRACE(std::to_string(photometric) + (tiled ? " tiles" : " strips"));
            ASSERT_TRUE(fixture::writeTiff(dir / "p.tif", s, {photometric, COMPRESSION_JPEG, tiled}));
            const ImgCouleur img = decoded(dir / "p.tif");
            // libtiff's RGBA reader is the reference for lossy JPEG.
            TIFF* t = TIFFOpen((dir / "p.tif").c_str(), "r");
            ASSERT_NE(t, nullptr);
            std::vector<std::uint32_t> rgba(s.width * s.height);
            // TOPLEFT asks for the top row first, as in ImgCouleur; libtiff's plain RGBA call
            // starts at the bottom row and the two rasters would not line up.
            ASSERT_TRUE(TIFFReadRGBAImageOriented(t, s.width, s.height, rgba.data(), ORIENTATION_TOPLEFT, 0));
            TIFFClose(t);
            ASSERT_EQ(img.pixelCount(), rgba.size());
            double error = 0;
            for (std::size_t i = 0; i < rgba.size(); ++i) {
                // libtiff packs red in the lowest byte, while ImgCouleur keeps it in bits 16 to
                // 23, so the channels are repacked before comparing.
                const std::uint32_t want = (TIFFGetR(rgba[i]) << 16) | (TIFFGetG(rgba[i]) << 8) | TIFFGetB(rgba[i]);
                ASSERT_EQ(img.data[i], want) << "pixel " << i;
                // Agreeing with libtiff does not show that the file held the right picture, so red
                // is also measured against the source. Samples are interleaved by three, which
                // makes 3 * i the red of pixel i.
                error += std::abs(static_cast<int>((img.data[i] >> 16) & 0xFF) - s.values[3 * i]);
            }
            EXPECT_LT(error / static_cast<double>(rgba.size()), 4.0); // and it is the picture, up to JPEG's loss
        }
}

TEST(TiffReader, BadFilesAreRefusedWithTheFileAndTheReason)
{
    TempDir dir;
    // The hand-made file is sound; every other case breaks one thing.
    const std::string sound = greyTiff(16, 8, 128);
    ASSERT_TRUE(std::filesystem::exists(dir.write("sound.tif", sound)));
    // Shows that the hand-made base decodes, so the refusals below come from what each case
    // changes and not from the fixture itself.
    ASSERT_EQ(decoded(dir / "sound.tif").data[0], 0x555555u);

    const Samples s = fixture::pattern(30, 30, 3, 8);
    ASSERT_TRUE(fixture::writeTiff(dir / "whole.tif", s, {PHOTOMETRIC_RGB, COMPRESSION_LZW}));
    // This one is written by libtiff, which puts the directory after the pixel data, so cutting
    // its end damages the directory. The same kind of cut in the hand-made file loses pixels
    // instead, hence the different reason.
    const std::string whole = readBytes(dir / "whole.tif");

    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    };
    // The unsupported cases carry byte counts that fit their shape, so size cannot be what refuses
    // them: 16 x 8 pixels at 1 bit take 16 bytes, and 4 x 8 pixels take 128 bytes either as 32-bit
    // samples or as four 8-bit ones. The 6-byte file is shorter than the 8-byte TIFF header.
    const Case cases[] = {
        {"cut.tif", sound.substr(0, sound.size() - 40), "is truncated"},
        {"cut-directory.tif", whole.substr(0, whole.size() - 30), "not a TIFF this program can read"},
        {"header-only.tif", sound.substr(0, 6), "not a TIFF this program can read"},
        {"huge.tif", greyTiff(100000, 100000, 128), "too large to load (100000 x 100000 pixels)"},
        {"one-bit.tif", greyTiff(16, 8, 16, 1), "1-bit samples"},
        {"float.tif", greyTiff(4, 8, 128, 32, {{TIFFTAG_SAMPLEFORMAT, TIFF_SHORT, SAMPLEFORMAT_IEEEFP}}), "floating-point"},
        {"cmyk.tif", greyTiff(4, 8, 128, 8, {}, PHOTOMETRIC_SEPARATED, 4), "colour space"},
        {"no-byte-count.tif", greyTiff(16, 8, 0), "is truncated"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir.write(c.file, c.bytes);
        // A picture with a known width and a marked pixel goes in, so a decoder that resized or
        // wrote its output before finding the error would be caught.
        ImgCouleur img(3, 2);
        img.data[0] = 0x010203u;
        std::string why;
        EXPECT_FALSE(decodePicture(path.c_str(), img, &why));
        EXPECT_NE(why.find(path), std::string::npos) << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.data[0], 0x010203u);
        GreyImage grey;
        EXPECT_FALSE(decodeGreyPicture(path.c_str(), grey, &why));
    }
}

TEST(TiffReader, SizeIsReadWithoutDecoding)
{
    TempDir dir;
    // A 70000 x 50000 header with no pixels behind it: too large to decode, its size is still known.
    const std::string path = dir.write("big.tif", greyTiff(70000, 50000, 128));
    unsigned long long w = 0, h = 0;
    std::string why;
    ASSERT_TRUE(readPictureSize(path.c_str(), w, h, &why)) << why;
    EXPECT_EQ(w, 70000u);
    EXPECT_EQ(h, 50000u);
}

TEST(GeoTiff, PixelSizeIsOfferedOnlyInMetres)
{
    TempDir dir;
    using Kind = GeoPixelSize::Kind;
    struct Case {
        const char* name;
        fixture::GeoTags tags;
        Kind kind;
        double mm;
    };
    // The scale is in the file's own unit: 0.0012 m gives 1.2 mm and 0.05 m gives 50 mm.
    // 0.00120037196 m is 1.20037196 mm, which four significant digits turn into 1.2. A UTM zone
    // implies metres even when no unit is given; feet and degrees are refused, not converted, and
    // mm is then 0.
    const Case cases[] = {
        {"metres", {{0.0012, 0.0012, 0}, {{1024, 1}, {3076, 9001}}}, Kind::Millimetres, 1.2},
        {"metres, four digits kept", {{0.00120037196, 0.00120037196, 0}, {{1024, 1}, {3076, 9001}}}, Kind::Millimetres, 1.2},
        {"a UTM zone without units", {{0.05, 0.05, 0}, {{1024, 1}, {3072, 32719}}}, Kind::Millimetres, 50},
        {"feet", {{0.01, 0.01, 0}, {{1024, 1}, {3076, 9002}}}, Kind::NotMetres, 0},
        {"degrees", {{1e-7, 1e-7, 0}, {{1024, 2}, {2054, 9102}}}, Kind::NotMetres, 0},
        {"no units", {{0.0012, 0.0012, 0}, {}}, Kind::UnknownUnits, 0},
        {"another projection without units", {{0.0012, 0.0012, 0}, {{1024, 1}, {3072, 2154}}}, Kind::UnknownUnits, 0},
        {"not square", {{0.001, 0.002, 0}, {{1024, 1}, {3076, 9001}}}, Kind::NotSquare, 0},
        {"zero", {{0, 0, 0}, {{1024, 1}, {3076, 9001}}}, Kind::UnknownUnits, 0},
        {"no pixel scale", {{}, {{1024, 1}, {3076, 9001}}}, Kind::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixture::writeGeoTiff(dir / "g.tif", 40, 30, c.tags));
        const GeoPixelSize geo = geoTiffPixelSize((dir / "g.tif").c_str());
        EXPECT_EQ(geo.kind, c.kind);
        EXPECT_DOUBLE_EQ(geo.mmPerPixel, c.mm);
        // The reason is filled when a scale was found but cannot be used. It stays empty when a
        // size is offered, and also when the file has no scale to talk about.
        EXPECT_EQ(geo.reason.empty(), c.kind == Kind::Millimetres || c.kind == Kind::None) << geo.reason;
        // The tags do not disturb the pixels.
        EXPECT_EQ(decoded(dir / "g.tif").width, 40);
    }
    Samples s = fixture::pattern(4, 4, 3, 8);
    ASSERT_TRUE(fixture::writePng(dir / "p.png", s));
    // A PNG and a missing file answer None, like a TIFF without a scale, so the caller need not
    // check the format or the file's existence first.
    EXPECT_EQ(geoTiffPixelSize((dir / "p.png").c_str()).kind, Kind::None);
    EXPECT_EQ(geoTiffPixelSize((dir / "missing.tif").c_str()).kind, Kind::None);
}

TEST(GeoTiff, TheSampleOrthophotoWhenPresent)
{
    const std::string path = std::string(GRANIVA_SOURCE_DIR) + "/../shared/real/gravel_bar_ortho_1.2mm_per_px.tif";
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not here";
    const ImgCouleur img = decoded(path);
    EXPECT_EQ(img.width, 1000);
    EXPECT_EQ(img.height, 1000);
    const GeoPixelSize geo = geoTiffPixelSize(path.c_str());
    EXPECT_EQ(geo.kind, GeoPixelSize::Kind::Millimetres);
    EXPECT_DOUBLE_EQ(geo.mmPerPixel, 1.2);
}

} // namespace
