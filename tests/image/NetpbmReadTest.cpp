// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TempDir.h"
#include "image/Image.h"
#include "image/ImgCouleur.h"

namespace {

using Bytes = std::string;
// Makes raw pixel bytes from numbers, so that zeros and values above 127 can be appended to a text
// header. Each value keeps its low 8 bits.
Bytes bin(std::initializer_list<int> v)
{
    Bytes b;
    for (int x : v)
        b.push_back(static_cast<char>(x));
    return b;
}

// One readable file with the grey raster it must give. `name` becomes part of the test's name, so
// it may hold only letters, digits and underscores and must be unique in the list.
struct GreyCase {
    const char* name;
    Bytes file;
    int width;
    int height;
    std::vector<unsigned char> pixels;
};

class GreyReads : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyReads, ReadIntoGreyRaster)
{
    const GreyCase& c = GetParam();
    TempDir dir;
    const std::string f = dir.write("in.pnm", c.file);
    GreyImage img;
    std::string why;
    // A failed load ends the test here, with the reader's reason in the output.
    ASSERT_TRUE(img.load(f.c_str(), "PGM", &why)) << why;
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    EXPECT_EQ(std::vector<unsigned char>(img.data, img.data + img.pixelCount()), c.pixels);
}

// One whitespace byte ends the header, so a second newline is a pixel of value 10 and the spare
// last byte is ignored. Samples are scaled to 255 and rounded: 5 of 15 gives 85, and 0x8000 of
// 65535 gives 127.5, so 128. A sample of 200 with a maximum of 100 counts as 100 and gives 255.
// Colours become the mean of their channels, cut down: (255 + 255 + 254) / 3 = 254.67 gives 254.
INSTANTIATE_TEST_SUITE_P(
    Netpbm, GreyReads,
    ::testing::Values(
        GreyCase{"comment_line", "P5\n# made by a camera\n2 1\n255\n" + bin({10, 20}), 2, 1, {10, 20}},
        GreyCase{"comment_after_maxval_token", "P5 2 1 #c\n255\n" + bin({1, 2}), 2, 1, {1, 2}},
        GreyCase{"crlf_and_tabs", "P5\r\n2\t1\r\n  255\n" + bin({1, 2}), 2, 1, {1, 2}},
        GreyCase{"second_newline_is_first_pixel", "P5 2 1 255\n\n" + bin({5, 6}), 2, 1, {10, 5}},
        GreyCase{"maxval_15_scaled", "P5 3 1 15\n" + bin({15, 5, 0}), 3, 1, {255, 85, 0}},
        GreyCase{"maxval_65535_two_bytes_big_endian", "P5 2 1 65535\n" + bin({0xff, 0xff, 0x80, 0x00}), 2,
                 1, {255, 128}},
        GreyCase{"sample_above_maxval_clamped", "P5 1 1 100\n" + bin({200}), 1, 1, {255}},
        GreyCase{"ascii_p2", "P2\n3 1\n255\n0 128\n255\n", 3, 1, {0, 128, 255}},
        GreyCase{"ascii_p3_averaged", "P3 1 1 255 30 60 90", 1, 1, {60}},
        GreyCase{"binary_p6_averaged_truncating", "P6 2 1 255\n" + bin({10, 20, 30, 255, 255, 254}), 2, 1,
                 {20, 254}},
        GreyCase{"empty_raster", "P5\n0 0\n255\n", 0, 0, {}}),
    [](const auto& tc) { return std::string(tc.param.name); });

// One unreadable file. `reason` is a fragment that must occur in the message, so the full wording
// may change as long as the fragment stays.
struct FailCase {
    const char* name;
    Bytes file; // written as-is unless `path` is set
    const char* reason;
};

class BadFiles : public ::testing::TestWithParam<FailCase> {};

// A failed read leaves both rasters exactly as they were and names the file.
TEST_P(BadFiles, RejectedWithReasonAndRasterUntouched)
{
    const FailCase& c = GetParam();
    TempDir dir;
    const std::string f = dir.write("bad.pnm", c.file);

    // The raster starts with known pixels, since an empty one could not show that a failed load
    // had changed something.
    GreyImage grey(2, 1);
    grey.data[0] = 8;
    grey.data[1] = 9;
    std::string why;
    EXPECT_FALSE(grey.load(f.c_str(), "PGM", &why));
    EXPECT_EQ(grey.width, 2);
    EXPECT_EQ(grey.height, 1);
    EXPECT_EQ(grey.data[0], 8);
    EXPECT_EQ(grey.data[1], 9);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_NE(why.find(f), std::string::npos) << why;

    ImgCouleur colour(1, 1);
    colour.data[0] = 0x123456;
    // Without this the reason left by the grey load could satisfy the check on the colour load.
    why.clear();
    EXPECT_FALSE(colour.loadPPM(f.c_str(), &why));
    EXPECT_EQ(colour.width, 1);
    EXPECT_EQ(colour.data[0], 0x123456u);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
}

// A maximum value must lie between 1 and 65535, so 0 and 65536 are both refused. The P6 file of 2
// x 2 needs 12 bytes and has 7, and the short P2 has three of its four samples. A header of 100000
// x 100000 is still a size that is accepted, so the single byte behind it counts as truncated,
// while sides of 99999999999 are refused as too large.
INSTANTIATE_TEST_SUITE_P(
    Netpbm, BadFiles,
    ::testing::Values(FailCase{"empty_file", "", "not a Netpbm"},
                      FailCase{"not_netpbm", "GIF89a....", "not a Netpbm"},
                      FailCase{"bitmap_type", "P4 8 1\n" + bin({0xff}), "P4"},
                      FailCase{"truncated_pixels", "P5 4 4 255\n" + bin({1, 2}), "truncated"},
                      FailCase{"truncated_p6", "P6 2 2 255\n" + bin({1, 2, 3, 4, 5, 6, 7}), "truncated"},
                      FailCase{"truncated_header", "P6 12", "truncated"},
                      FailCase{"huge_header", "P5 100000 100000 255\n" + bin({0}), "truncated"},
                      FailCase{"absurd_header", "P6 99999999999 99999999999 255\n", "too large"},
                      FailCase{"negative_width", "P5 -3 2 255\n" + bin({1, 2, 3, 4, 5, 6}), "negative"},
                      FailCase{"maxval_zero", "P5 1 1 0\n" + bin({0}), "maximum value"},
                      FailCase{"maxval_too_big", "P5 1 1 65536\n" + bin({0, 0}), "maximum value"},
                      FailCase{"p3_garbage", "P3 1 1 255 12 x3 4", "malformed"},
                      FailCase{"p2_short", "P2 2 2 255 1 2 3", "truncated"},
                      FailCase{"garbage_in_header", "P5 2x 1 255\n" + bin({1, 2}), "malformed"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(NetpbmOpenFailures, MissingDirectoryAndEmptyPathAreReported)
{
    TempDir dir;
    // Each path fails before any pixel is read: nothing at that name, a directory in place of a
    // file, and an empty string. Each needs its own reason in the message.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {dir.file("missing.ppm"), "No such file"},
        {dir.path().string(), "directory"},
        {"", "empty path"},
    };
    for (const auto& c : cases) {
        ImgCouleur colour;
        std::string why;
        EXPECT_FALSE(colour.loadPPM(c.path.c_str(), &why)) << c.path;
        // The raster was empty before the call and must still be so, with no buffer left from the
        // attempt.
        EXPECT_EQ(colour.data, nullptr);
        EXPECT_EQ(colour.width, 0);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;

        GreyImage grey;
        EXPECT_FALSE(grey.load(c.path.c_str(), "PGM"));
        EXPECT_EQ(grey.data, nullptr);
    }
}

TEST(NetpbmColourReads, ChannelsPackedAndGreyReplicated)
{
    TempDir dir;
    // Colour samples are packed as 0xRRGGBB, and a grey sample is repeated in all three channels,
    // so 0x10 becomes 0x101010. Two-byte samples are reduced to 8 bits: 0xFFFF, 0 and 0x8000
    // become 0xFF, 0x00 and 0x80.
    const struct {
        Bytes file;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"P6\n2 1\n255\n" + bin({0xff, 0, 0, 0, 0, 0xff}), {0xFF0000u, 0x0000FFu}},
        {"P5 2 1 255\n" + bin({0x10, 0xfe}), {0x101010u, 0xfefefeu}},
        {"P3\n# c\n1 1 255\n16 32 48\n", {0x102030u}},
        {"P6 1 1 65535\n" + bin({0xff, 0xff, 0, 0, 0x80, 0}), {0xFF0080u}},
    };
    for (const auto& c : cases) {
        const std::string f = dir.write("c.pnm", c.file);
        ImgCouleur img;
        std::string why;
        ASSERT_TRUE(img.loadPPM(f.c_str(), &why)) << why;
        // The count is checked first, so a wrong size is reported as such and not as a difference
        // in pixels.
        ASSERT_EQ(img.pixelCount(), c.pixels.size());
        EXPECT_EQ(std::vector<std::uint32_t>(img.data, img.data + img.pixelCount()), c.pixels);
    }
}

} // namespace
