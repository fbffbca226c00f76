// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "TempDir.h"
#include "image/ImgCouleur.h"

namespace {

// Takes a raster's pixels as a vector, so that one comparison covers both their number and their
// values.
std::vector<std::uint32_t> pixelsOf(const ImgCouleur& img)
{
    return std::vector<std::uint32_t>(img.data, img.data + img.pixelCount());
}

TEST(PpmWriter, HeaderAndChannelOrderAreByteExact)
{
    TempDir dir;
    ImgCouleur img(2, 1);
    img.data[0] = 0xFF0000;
    img.data[1] = 0x0000FF;
    const std::string f = dir.file("a.ppm");
    ASSERT_TRUE(img.savePPM(f.c_str()));
    // Each pixel is written as red, green, blue. The explicit length of 17, 11 header bytes and 6
    // colour bytes, is needed because the literal contains zero bytes, at which a plain C string
    // would end.
    EXPECT_EQ(readBytes(f), std::string("P6\n2 1\n255\n\xff\x00\x00\x00\x00\xff", 17));

    ImgCouleur back;
    ASSERT_TRUE(back.loadPPM(f.c_str()));
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 1);
    EXPECT_EQ(pixelsOf(back), pixelsOf(img));

    const std::string e = dir.file("e.ppm");
    ASSERT_TRUE(ImgCouleur(0, 0).savePPM(e.c_str()));
    EXPECT_EQ(readBytes(e), "P6\n0 0\n255\n");
}

TEST(PpmRoundTrip, RandomSizesAcrossWriteChunks)
{
    TempDir dir;
    std::mt19937 rng(99);
    // The sizes run from an empty raster through single rows and columns to 300 x 250, which is
    // 225000 bytes of pixels.
    const std::pair<unsigned, unsigned> sizes[] = {{0, 0}, {1, 1}, {1, 9}, {13, 1}, {300, 250}, {257, 3}};
    for (auto [w, h] : sizes) {
        ImgCouleur src(w, h);
        for (std::size_t k = 0; k < src.pixelCount(); ++k)
            src.data[k] = rng() & 0xFFFFFFu;
        const std::string f = dir.file("rt.ppm");
        ASSERT_TRUE(src.savePPM(f.c_str()));
        ImgCouleur back(2, 2);
        ASSERT_TRUE(back.loadPPM(f.c_str()));
        EXPECT_EQ(back.width, static_cast<int>(w));
        EXPECT_EQ(pixelsOf(back), pixelsOf(src)) << w << "x" << h;
    }
}

TEST(ColourRaster, CopiesAreIndependentAndSelfAssignmentKeepsPixels)
{
    ImgCouleur a(2, 2);
    // The four pixels differ, so a misplaced one shows; the last is 0x010203 * 4 = 0x04080C.
    for (int i = 0; i < 4; ++i)
        a.data[i] = 0x010203u * static_cast<unsigned>(i + 1);
    ImgCouleur b(a);
    b.data[0] = 0;
    EXPECT_EQ(a.data[0], 0x010203u);

    ImgCouleur& alias = a;
    // Assigning a raster to itself must keep its buffer and its size.
    a = alias;
    EXPECT_EQ(a.width, 2);
    EXPECT_EQ(a.data[3], 0x04080Cu);

    ImgCouleur c(7, 1);
    c = a;
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(pixelsOf(c), pixelsOf(a));
    c = ImgCouleur(0, 0);
    EXPECT_EQ(c.data, nullptr);
}

TEST(PpmLoad, P5FileDoesNotReplaceAPictureWhenUnreadable)
{
    TempDir dir;
    ImgCouleur img(1, 1);
    img.data[0] = 0xABCDEF;
    // The header announces 16 grey pixels but only one byte follows, so the load fails after a
    // valid header. The picture must not have been touched by then.
    const std::string f = dir.write("t.pnm", std::string("P5 4 4 255\n\x01", 12));
    EXPECT_FALSE(img.loadPPM(f.c_str()));
    EXPECT_EQ(img.data[0], 0xABCDEFu);
}

} // namespace
