// SPDX-License-Identifier: GPL-3.0-or-later
// The writers and readers behind the exports: the 32-bit label TIFF read back through libtiff,
// the PNG read back through the picture decoder, and a GeoTIFF's georeferencing.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

#include "TempDir.h"
#include "TiffWriter.h"
#include "image/GeoTiff.h"
#include "image/LabelTiff.h"
#include "image/PictureDecoder.h"
#include "image/PngWriter.h"

namespace {

// Every value of the file as libtiff reads it, row by row; its layout in `bits`, `format`, `spp`.
std::vector<std::uint32_t> readLabels(const std::string& path, std::uint32_t& w, std::uint32_t& h, std::uint16_t& bits,
                                      std::uint16_t& format, std::uint16_t& spp)
{
    // A file that libtiff cannot open gives an empty vector and leaves the output arguments at the
    // caller's values. The caller starts them at 0, so the size checks fail as well.
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t)
        return {};
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    // The defaulted getters fill in the TIFF default when the file lacks the tag, so the layout
    // values are set either way.
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    std::vector<std::uint32_t> values(static_cast<std::size_t>(w) * h);
    for (std::uint32_t y = 0; y < h; ++y)
        if (TIFFReadScanline(t, values.data() + static_cast<std::size_t>(y) * w, y) < 0)
            values.clear();
    TIFFClose(t);
    return values;
}

TEST(LabelTiff, ReadsBackThroughLibtiffAsThe32BitLabels)
{
    TempDir dir;
    // Several strips, and ids beyond 16 bits up to the largest.
    for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{300u, 500u}, std::pair{7000u, 13u}}) {
        // Every pixel starts as 0; the loop below then overwrites each one.
        LabelImage labels(w, h, 0u);
        // Seeding with the width makes the labels the same on every run, so a failure can be
        // repeated.
        std::mt19937 rng(w);
        // About a third of the pixels become 0. A quarter of the rest lie between 0xFFFFFFFB and
        // 0xFFFFFFFF, and the others between 1 and 70000, which crosses the 16-bit limit of 65535.
        for (std::size_t i = 0; i < labels.pixelCount(); ++i)
            labels.data[i] = rng() % 3 == 0 ? 0u : rng() % 4 == 0 ? 0xFFFFFFFFu - rng() % 5 : 1 + rng() % 70000;
        std::string error;
        ASSERT_TRUE(writeLabelTiff((dir / "l.tif").c_str(), labels, error)) << error;
        std::uint32_t rw = 0, rh = 0;
        std::uint16_t bits = 0, format = 0, spp = 0;
        const std::vector<std::uint32_t> back = readLabels(dir / "l.tif", rw, rh, bits, format, spp);
        EXPECT_EQ(rw, w);
        EXPECT_EQ(rh, h);
        // These three pin the file's layout: one unsigned 32-bit integer per pixel. Signed or
        // floating samples could carry the same bits and still pass the comparison of values
        // below.
        EXPECT_EQ(bits, 32);
        EXPECT_EQ(format, SAMPLEFORMAT_UINT);
        EXPECT_EQ(spp, 1);
        EXPECT_EQ(back, std::vector<std::uint32_t>(labels.data, labels.data + labels.pixelCount())) << w << "x" << h;
    }
}

TEST(LabelTiff, FailuresNameTheFile)
{
    TempDir dir;
    std::string error;
    // The parent directory does not exist, so the file cannot be created. The second case has a
    // writable path but an empty raster, which must be refused too.
    EXPECT_FALSE(writeLabelTiff((dir / "no/such/dir/l.tif").c_str(), LabelImage(2, 2, 1u), error));
    EXPECT_NE(error.find("l.tif"), std::string::npos) << error;
    // Clearing the text makes sure that the second message comes from the second call.
    error.clear();
    EXPECT_FALSE(writeLabelTiff((dir / "empty.tif").c_str(), LabelImage(), error));
    EXPECT_NE(error.find("empty.tif"), std::string::npos) << error;
}

TEST(PngWriter, DecodesBackToTheSamePixels)
{
    TempDir dir;
    for (const auto& [w, h] : {std::pair{1u, 1u}, std::pair{333u, 71u}}) {
        ImgCouleur picture(w, h);
        std::mt19937 rng(h);
        // The mask keeps the random value to 0xRRGGBB. Bits above the three colour bytes have no
        // place in an RGB picture and would not come back.
        for (std::size_t i = 0; i < picture.pixelCount(); ++i)
            picture.data[i] = rng() & 0xFFFFFFu;
        std::string error;
        ASSERT_TRUE(writePng((dir / "p.png").c_str(), picture, error)) << error;
        ImgCouleur back;
        ASSERT_TRUE(decodePicture((dir / "p.png").c_str(), back, &error)) << error;
        ASSERT_EQ(back.width, picture.width);
        ASSERT_EQ(back.height, picture.height);
        EXPECT_EQ(std::vector<std::uint32_t>(back.data, back.data + back.pixelCount()),
                  std::vector<std::uint32_t>(picture.data, picture.data + picture.pixelCount()));
    }
    // The writer must also fail for a missing directory and name the file in its message.
    std::string error;
    EXPECT_FALSE(writePng((dir / "no/dir/p.png").c_str(), ImgCouleur(2, 2), error));
    EXPECT_NE(error.find("p.png"), std::string::npos) << error;
}

TEST(GeoTiffReference, MapsPixelCornersAsTheTagsSay)
{
    TempDir dir;
    // One GeoTIFF to write and what must be read from it. Two corners are checked because the
    // first shows only the offset, while the second, at column 10 and row 4, also shows the scale
    // and the direction of both axes. When `found` is false the numbers are not looked at.
    struct Case {
        const char* name;
        fixture::GeoTags tags;
        bool found;
        double x0, y0;     // the map point of corner (0, 0)
        double x1, y1;     // of corner (10, 4)
        int epsg;
    };
    const std::vector<double> scale{0.5, 0.25, 0};
    // Map y falls as rows go down: with the tie at the first pixel, corner (10, 4) is 1000 + 10 *
    // 0.5 = 1005 and 2000 - 4 * 0.25 = 1999. A tie at pixel (4, 8) puts the origin at 1000 - 2 =
    // 998 and 2000 + 2 = 2002. A tie at a pixel centre moves it by half a pixel, to 999.75 and
    // 2000.125. The matrix gives x = 300 + 10 * 0.5 + 4 * 0.125 = 305.5 and y = 700 + 10 * 0.25 -
    // 4 * 0.5 = 700.5.
    const Case cases[] = {
        {"tie point at the first pixel", {scale, {{1024, 1}, {3072, 32610}}, {0, 0, 0, 1000, 2000, 0}, {}}, true,
         1000, 2000, 1005, 1999, 32610},
        {"tie point at another pixel", {scale, {{1024, 1}}, {4, 8, 0, 1000, 2000, 0}, {}}, true, 998, 2002, 1003, 2001, 0},
        {"tie point at a pixel centre", {scale, {{1024, 1}, {1025, 2}}, {0, 0, 0, 1000, 2000, 0}, {}}, true, 999.75,
         2000.125, 1004.75, 1999.125, 0},
        {"geographic", {scale, {{1024, 2}, {2048, 4326}}, {0, 0, 0, 10, 50, 0}, {}}, true, 10, 50, 15, 49, 4326},
        {"transformation matrix", {{}, {}, {}, {0.5, 0.125, 0, 300, 0.25, -0.5, 0, 700, 0, 0, 0, 0, 0, 0, 0, 1}}, true, 300,
         700, 305.5, 700.5, 0},
        {"scale without tie point", {scale, {{1024, 1}}, {}, {}}, false, 0, 0, 0, 0, 0},
        {"tie point without scale", {{}, {{1024, 1}}, {0, 0, 0, 1, 2, 0}, {}}, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fixture::writeGeoTiff(dir / "g.tif", 40, 30, c.tags));
        const std::optional<GeoReference> r = geoTiffReference((dir / "g.tif").c_str());
        // Stopping on a mismatch here means that the skip below is reached only by cases that
        // expect no reference.
        ASSERT_EQ(r.has_value(), c.found);
        if (!r)
            continue;
        EXPECT_DOUBLE_EQ(r->mapX(0, 0), c.x0);
        EXPECT_DOUBLE_EQ(r->mapY(0, 0), c.y0);
        EXPECT_DOUBLE_EQ(r->mapX(10, 4), c.x1);
        EXPECT_DOUBLE_EQ(r->mapY(10, 4), c.y1);
        EXPECT_EQ(r->epsg, c.epsg);
    }
    // A picture that is not a TIFF and a path that does not exist must both give an empty result.
    fixture::Samples s = fixture::pattern(4, 4, 3, 8);
    ASSERT_TRUE(fixture::writePng(dir / "p.png", s));
    EXPECT_FALSE(geoTiffReference((dir / "p.png").c_str()));
    EXPECT_FALSE(geoTiffReference((dir / "missing.tif").c_str()));
}

TEST(GeoTiffReference, TheSampleOrthophotoWhenPresent)
{
    const std::string path = std::string(GRANIVA_SOURCE_DIR) + "/../shared/real/gravel_bar_ortho_1.2mm_per_px.tif";
    // The sample lies outside the source directory, so its absence skips the test and does not
    // fail it.
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " is not here";
    const std::optional<GeoReference> r = geoTiffReference(path.c_str());
    ASSERT_TRUE(r);
    // Its pixels are 1.2 mm, rows running down the map.
    EXPECT_NEAR(r->a, 0.0012, 1e-6);
    // `e` is the change of map y per row, negative because y falls as the row number grows. The
    // tolerance is less than a thousandth of a pixel.
    EXPECT_NEAR(r->e, -0.0012, 1e-6);
}

} // namespace
