// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <random>
#include <vector>

#include "TempDir.h"
#include "image/Image.h"

namespace {

// Builds a raster from literal pixels given row by row. The copy runs over the whole vector
// without a check, so `pixels` must not hold more than w * h values; fewer would leave the tail as
// the constructor made it.
GreyImage makeImage(int w, int h, std::vector<unsigned char> pixels)
{
    GreyImage img(static_cast<unsigned>(w), static_cast<unsigned>(h));
    std::copy(pixels.begin(), pixels.end(), img.data);
    return img;
}

// Copies the pixels out so that two rasters compare by value. An empty raster works too: its null
// pointer plus a count of 0 is a valid empty range.
std::vector<unsigned char> pixelsOf(const GreyImage& img)
{
    return std::vector<unsigned char>(img.data, img.data + img.pixelCount());
}

TEST(MaxType, SupportedSizesGive255AndOthersThrowOne)
{
    for (unsigned size : {1u, 2u, 4u})
        EXPECT_EQ(maxType(size), 255u) << size;
    for (unsigned size : {0u, 3u, 8u}) {
        try {
            maxType(size);
            // Reached only when the call returns. The exception is a plain int, so the handler has
            // to catch int and not a standard exception type.
            ADD_FAILURE() << "no throw for " << size;
        } catch (int e) {
            EXPECT_EQ(e, 1);
        }
    }
}

TEST(GreyRaster, ConstructionCopyAndAssignment)
{
    GreyImage empty;
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_EQ(empty.data, nullptr);

    GreyImage filled(3, 2, 7);
    EXPECT_EQ(pixelsOf(filled), std::vector<unsigned char>(6, 7));

    GreyImage zeroRows(5, 0);
    EXPECT_EQ(zeroRows.data, nullptr);

    GreyImage copy(filled);
    // Writing through the copy shows whether the two share a buffer: the source must still read 7.
    copy.data[0] = 9;
    EXPECT_EQ(filled.data[0], 7) << "a copy must own its pixels";

    // The target starts smaller than the source, so the assignment has to replace its buffer and
    // both dimensions, not just copy pixels.
    GreyImage target = makeImage(1, 1, {4});
    target = filled;
    EXPECT_EQ(target.width, 3);
    EXPECT_EQ(target.height, 2);
    EXPECT_EQ(pixelsOf(target), pixelsOf(filled));

    // An assignment that released the old pixels before copying would lose its own source here.
    GreyImage& self = target;
    target = self;
    EXPECT_EQ(pixelsOf(target), std::vector<unsigned char>(6, 7));

    // Assigning an empty raster must drop the six old pixels and leave a null pointer, as in a
    // default-constructed raster.
    target = GreyImage();
    EXPECT_EQ(target.width, 0);
    EXPECT_EQ(target.data, nullptr);
}

TEST(PgmWriter, HeaderAndPixelsAreByteExact)
{
    TempDir dir;
    const std::string f = dir.file("a.pgm");
    ASSERT_TRUE(makeImage(3, 2, {1, 2, 3, 4, 5, 255}).save(f.c_str(), "PGM"));
    // The header takes 11 bytes and the pixels 6, hence the length 17. Nothing may follow the last
    // pixel.
    EXPECT_EQ(readBytes(f), std::string("P5\n3 2\n255\n\x01\x02\x03\x04\x05\xff", 17));

    const std::string e = dir.file("empty.pgm");
    ASSERT_TRUE(GreyImage().save(e.c_str(), "PGM"));
    EXPECT_EQ(readBytes(e), "P5\n0 0\n255\n");
}

TEST(PgmFormatName, OnlyExactPgmDoesAnything)
{
    TempDir dir;
    const std::string good = dir.file("g.pgm");
    ASSERT_TRUE(makeImage(1, 1, {5}).save(good.c_str(), "PGM"));
    for (const char* name : {"pgm", "PPM", "", "PGM "}) {
        // The format name is part of the file name, so each refused name has its own path and the
        // existence check cannot see a file from another round.
        const std::string f = dir.file(std::string("x") + name);
        std::string why;
        EXPECT_FALSE(makeImage(1, 1, {5}).save(f.c_str(), name, &why)) << name;
        EXPECT_FALSE(std::filesystem::exists(f)) << name;
        EXPECT_NE(why.find("format"), std::string::npos);

        // The file itself is a valid PGM, so only the format name can make this load fail, and the
        // two pixels already held must survive.
        GreyImage img = makeImage(2, 1, {8, 9});
        EXPECT_FALSE(img.load(good.c_str(), name));
        EXPECT_EQ(pixelsOf(img), (std::vector<unsigned char>{8, 9})) << name;
    }
}

TEST(PgmWriter, UnwritableTargetReportsFailureAndTheFile)
{
    TempDir dir;
    const std::string f = dir.file("no-such-dir/a.pgm");
    std::string why;
    EXPECT_FALSE(makeImage(1, 1, {1}).save(f.c_str(), "PGM", &why));
    EXPECT_NE(why.find(f), std::string::npos) << why;
}

#ifndef _WIN32
// A file that cannot grow (a full disk, a volume's largest file, here the process's file size
// limit) is named with the system's reason, whether a write fails on the way (a large picture)
// or only the last flush does (a small one), and nothing of it is left behind.
TEST(PgmWriter, FileThatCannotGrowIsNamedWithTheReason)
{
    TempDir dir;
    const std::string f = dir.file("a.pgm");
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ ends the process. Once it is ignored, a write past the limit fails with
    // EFBIG, which the writer can report.
    void (*const handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    // Only the soft limit is lowered, so the process may raise it again afterwards. Even the 8 x 8
    // picture needs 11 + 64 = 75 bytes, more than the 40 allowed.
    limit.rlim_cur = 40;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The limit holds for the whole process, so the messages are only collected here and checked
    // once it has been lifted. An assertion that wrote to a file in between could hit it as well.
    std::vector<std::string> reasons;
    for (const unsigned side : {8u, 2000u}) {
        std::string why;
        reasons.push_back(GreyImage(side, side, 7).save(f.c_str(), "PGM", &why) ? "saved" : why);
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, handler);
    for (const std::string& why : reasons) {
        EXPECT_NE(why.find(f), std::string::npos) << why;
        EXPECT_NE(why.find(std::strerror(EFBIG)), std::string::npos) << why;
    }
    EXPECT_FALSE(std::filesystem::exists(f));
}
#endif

TEST(PgmRoundTrip, RandomSizesIncludingEmptyAndThinRasters)
{
    TempDir dir;
    // The fixed seed gives the same sizes and pixels on every run.
    std::mt19937 rng(1234);
    std::vector<std::pair<int, int>> sizes = {{0, 0}, {1, 1}, {1, 17}, {23, 1}, {640, 3}};
    for (int i = 0; i < 20; ++i)
        sizes.emplace_back(1 + static_cast<int>(rng() % 97), 1 + static_cast<int>(rng() % 89));
    for (auto [w, h] : sizes) {
        GreyImage src(static_cast<unsigned>(w), static_cast<unsigned>(h));
        for (std::size_t k = 0; k < src.pixelCount(); ++k)
            src.data[k] = static_cast<unsigned char>(rng());
        const std::string f = dir.file("rt.pgm");
        ASSERT_TRUE(src.save(f.c_str(), "PGM"));
        // The target already holds a 4 x 4 picture, so a load that kept the old size or pixels
        // would show, also for the 0 x 0 file.
        GreyImage back(4, 4, 1);
        std::string why;
        ASSERT_TRUE(back.load(f.c_str(), "PGM", &why)) << w << "x" << h << ": " << why;
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(pixelsOf(back), pixelsOf(src)) << w << "x" << h;
    }
}

} // namespace
