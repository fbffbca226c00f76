// One decoder for every picture: Netpbm through the core reader, other formats through stb.
#include <gtest/gtest.h>

#include <cstdio>

#include "TempDir.h"
#include "image/PictureDecoder.h"

namespace {

// A 2x1 24-bit BMP: left pixel red (255,0,0), right pixel (10,20,30).
std::string tinyBmp()
{
    // The sizes add up: 14 bytes of file header, 40 of info header and 8 of pixels make the 62 in
    // the second field, and the pixels start at 54. A BMP row is padded to a multiple of four
    // bytes, so two 3-byte pixels take 8.
    const unsigned char bytes[] = {
        'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                 // file header, size 62
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,   // info header: 2x1, 24 bpp
        8, 0, 0, 0, 0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 30, 20, 10, 0, 0};                                  // BGR BGR + 2 pad bytes
    // The length is given because the bytes hold zeros, at which a plain C string would end.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

TEST(PictureDecoder, BmpAndPpmGiveTheSamePixels)
{
    TempDir dir;
    spit(dir / "p.bmp", tinyBmp());
    // The explicit 6 keeps the zero bytes of the red pixel; without it the string would stop after
    // \xff.
    spit(dir / "p.ppm", std::string("P6\n2 1\n255\n") + std::string("\xff\x00\x00\x0a\x14\x1e", 6));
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
    spit(dir / "empty.png", "");
    // The eight signature bytes are those of a real PNG, so only what follows them is wrong.
    spit(dir / "junk.png", "\x89PNG\r\n\x1a\n but then nothing sensible");
    spit(dir / "text.jpg", "hello");
    // A BMP header claiming 1,000,000 x 1,000,000 pixels.
    std::string huge = tinyBmp();
    // Width sits at bytes 18 to 21 and height at 22 to 25, low byte first: 1,000,000 is 0x0F4240,
    // hence 40, 42, 0F, with the top bytes left at 0.
    huge[18] = huge[22] = static_cast<char>(0x40);
    huge[19] = huge[23] = static_cast<char>(0x42);
    huge[20] = huge[24] = static_cast<char>(0x0F);
    spit(dir / "huge.bmp", huge);
    struct Case {
        std::string path;
        std::string mention;
    };
    for (const Case& c : {Case{dir / "missing.png", "missing.png"}, Case{dir / "empty.png", "empty.png"},
                          Case{dir / "junk.png", "junk.png"}, Case{dir / "text.jpg", "text.jpg"},
                          Case{dir / "huge.bmp", "huge.bmp"}, Case{dir.str(), "directory"}, Case{"", "empty path"}}) {
        SCOPED_TRACE(c.path);
        // A picture with a known size and first pixel, so that any change made by a failed decode
        // shows.
        ImgCouleur img(3, 2);
        img.data[0] = 0x123456u;
        std::string why;
        EXPECT_FALSE(decodePicture(c.path.c_str(), img, &why));
        EXPECT_NE(why.find(c.mention), std::string::npos) << why;
        EXPECT_EQ(img.width, 3);
        EXPECT_EQ(img.data[0], 0x123456u);
    }
}

} // namespace
