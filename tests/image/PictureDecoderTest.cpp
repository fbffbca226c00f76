// SPDX-License-Identifier: GPL-3.0-or-later
// One decoder for every picture: Netpbm through the core reader, other formats through stb.
#include <gtest/gtest.h>

#include <cstdio>

#include "TempDir.h"
#include "image/PictureDecoder.h"

namespace {

// A 2x1 24-bit BMP: left pixel red (255,0,0), right pixel (10,20,30).
std::string tinyBmp()
{
    const unsigned char bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                 // file header, size 62
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,   // info header: 2x1, 24 bpp
        8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 30, 20, 10, 0, 0};                                  // BGR BGR + 2 pad bytes
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(PictureDecoder, BmpAndPpmGiveTheSamePixels)
{
    TempDir dir;
    writeBytes(dir / "p.bmp", tinyBmp());
    writeBytes(dir / "p.ppm", std::string("P6\n2 1\n255\n") + std::string("\xff\x00\x00\x0a\x14\x1e", 6));
    for (const char* name : {"p.bmp", "p.ppm"}) {
        SCOPED_TRACE(name);
        ImgCouleur img;
        std::string why;
        ASSERT_TRUE(decodePicture((dir / name).c_str(), img, &why)) << why;
        ASSERT_EQ(img.width, 2);
        ASSERT_EQ(img.height, 1);
        EXPECT_EQ(img.data[0], 0xFF0000u);
        EXPECT_EQ(img.data[1], 0x0A141Eu);
    }
}

TEST(PictureDecoder, FailuresNameTheFileAndLeaveThePictureAlone)
{
    TempDir dir;
    writeBytes(dir / "empty.png", "");
    writeBytes(dir / "junk.png", "\x89PNG\r\n\x1a\n but then nothing sensible");
    writeBytes(dir / "text.jpg", "hello");
    // A BMP header claiming 1,000,000 x 1,000,000 pixels.
    std::string huge = tinyBmp();
    huge[18] = huge[22] = static_cast<char>(0x40);
    huge[19] = huge[23] = static_cast<char>(0x42);
    huge[20] = huge[24] = static_cast<char>(0x0F);
    writeBytes(dir / "huge.bmp", huge);
    struct Case {
        std::string path;
        std::string mention;
    };
    for (const Case& c : {Case{dir / "missing.png", "missing.png"}, Case{dir / "empty.png", "empty.png"},
                          Case{dir / "junk.png", "junk.png"}, Case{dir / "text.jpg", "text.jpg"},
                          Case{dir / "huge.bmp", "huge.bmp"}, Case{dir.str(), "directory"}, Case{"", "empty path"}}) {
        SCOPED_TRACE(c.path);
        ImgCouleur img(3, 2);
        img.data[0] = 0x123456u;
        std::string why;
        EXPECT_FALSE(decodePicture(c.path.c_str(), img, &why));
        EXPECT_NE(why.find(c.mention), std::string::npos) << why;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.data[0], 0x123456u);
    }
}

// Well-formed pictures of formats the program does not offer: stb_image could decode them, but
// only the offered formats' decoders are built, so each is refused with its file named.
TEST(PictureDecoder, FormatsNotOfferedAreRefused)
{
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 255, 255, 255, 0, 0, 0,
                                 ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, ';'};
    const unsigned char tga[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0, 30, 20, 10};
    TempDir dir;
    writeBytes(dir / "dot.gif", std::string(reinterpret_cast<const char*>(gif), sizeof gif));
    writeBytes(dir / "dot.tga", std::string(reinterpret_cast<const char*>(tga), sizeof tga));
    for (const char* name : {"dot.gif", "dot.tga"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        ImgCouleur colour;
        GreyImage grey;
        std::string why, greyWhy, sizeWhy;
        unsigned long long w = 0, h = 0;
        EXPECT_FALSE(decodePicture(path.c_str(), colour, &why));
        EXPECT_FALSE(decodeGreyPicture(path.c_str(), grey, &greyWhy));
        EXPECT_FALSE(readPictureSize(path.c_str(), w, h, &sizeWhy));
        for (const std::string& message : {why, greyWhy, sizeWhy}) {
            EXPECT_NE(message.find("'" + path + "' is not a picture this program can read"), std::string::npos)
                << message;
            EXPECT_NE(message.find("PNG, JPEG, BMP and TIFF"), std::string::npos) << message;
        }
    }
}

// The chain's way in reads straight to grey: the same (R + G + B) / 3 as averaging the colour
// picture, for every format and every Netpbm variant, and the same refusals with the same words.
TEST(PictureDecoder, GreyDecodingMatchesTheColourPictureAveraged)
{
    TempDir dir;
    writeBytes(dir / "p.bmp", tinyBmp());
    writeBytes(dir / "p6.ppm", std::string("P6\n2 1\n255\n") + std::string("\xff\x00\x00\x0a\x14\x1f", 6));
    writeBytes(dir / "p3.ppm", "P3\n3 1\n7\n7 0 0  1 2 3  7 7 6\n");
    writeBytes(dir / "p5.pgm", std::string("P5\n2 2\n255\n\x00\x7f\x80\xff", 15));
    writeBytes(dir / "wide.ppm", std::string("P6\n1 1\n1000\n\x03\xe8\x01\xf4\x00\x00", 17));
    writeBytes(dir / "cut.ppm", "P6\n4 4\n255\nabc");
    writeBytes(dir / "junk.png", "\x89PNG\r\n\x1a\n but then nothing sensible");
    for (const char* name : {"p.bmp", "p6.ppm", "p3.ppm", "p5.pgm", "wide.ppm", "cut.ppm", "junk.png", "missing.ppm"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        ImgCouleur colour;
        std::string colourWhy;
        const bool colourOk = decodePicture(path.c_str(), colour, &colourWhy);
        GreyImage grey(1, 1, 9);
        std::string greyWhy;
        ASSERT_EQ(decodeGreyPicture(path.c_str(), grey, &greyWhy), colourOk);
        if (!colourOk) {
            EXPECT_EQ(greyWhy, colourWhy);
            EXPECT_EQ(grey.width, 1); // left alone
            EXPECT_EQ(grey.data[0], 9);
            continue;
        }
        ASSERT_EQ(grey.width, colour.width);
        ASSERT_EQ(grey.height, colour.height);
        for (std::size_t k = 0; k < colour.pixelCount(); ++k) {
            const std::uint32_t p = colour.data[k];
            EXPECT_EQ(grey.data[k], ((p >> 16) + (p >> 8 & 0xFFu) + (p & 0xFFu)) / 3) << "pixel " << k;
        }
    }
}

} // namespace
