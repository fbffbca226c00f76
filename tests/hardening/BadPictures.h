// SPDX-License-Identifier: GPL-3.0-or-later
// The bad pictures that both the chain and the command-line tool must refuse with a reason.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "HardeningSupport.h"
#include "TiffWriter.h"

namespace hardening {

// Builds a table of unusable pictures, each pairing a function that creates the picture in a
// scratch directory with the words its refusal may contain. A test walks badPictures(), calls make
// to get a path, feeds that path to the code under test and passes the resulting message to
// mentionsOneOf. Some cases are damaged copies of the sample files under kData, others are written
// from literal bytes or by the TIFF fixture, and a few are only paths.
inline const std::string kData = GRANIVA_HARDENING_DATA;

struct BadPicture {
    const char* name;
    // Makes the picture in `dir` and returns the path to put in the project.
    std::function<std::string(const Scratch& dir)> make;
    // Several entries are alternatives, for cases where more than one wording is acceptable.
    std::vector<const char*> reasons; // the message holds at least one of these
};

// Keeps the front half, rounded down (7 bytes become 3), so the format's signature survives and
// the file still looks like its type.
inline std::string cutInHalf(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() / 2);
}

// A PNG whose data is intact but whose first IDAT checksum is wrong.
inline std::string wrongCrcPng()
{
    std::string png = readBytes(kData + "/grains.png");
    const std::size_t at = png.find("IDAT");
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data, then the checksum,
    // so the length sits just before "IDAT". The casts to unsigned char stop bytes of 0x80 and
    // above from being sign-extended.
    const std::size_t length = (static_cast<unsigned char>(png[at - 4]) << 24) |
                               (static_cast<unsigned char>(png[at - 3]) << 16) |
                               (static_cast<unsigned char>(png[at - 2]) << 8) |
                               static_cast<unsigned char>(png[at - 1]);
    // Skips the type and the data to reach the first checksum byte: with the type at 41 and 10
    // data bytes, that is 41 + 4 + 10 = 55. XOR with 1 is certain to change it.
    png[at + 4 + length] = static_cast<char>(png[at + 4 + length] ^ 0x01);
    return png;
}

inline const std::vector<BadPicture>& badPictures()
{
    // Built once, on the first call; nothing is written to disk until a case's make is called.
    // Where the header itself is at fault, the pixel bytes fit it: 48 for 4 x 4 x 3 and 12 for 2 x
    // 2 x 3.
    static const std::vector<BadPicture> cases = {
        {"missing file", [](const Scratch& d) { return d.file("nowhere.ppm"); }, {"No such file"}},
        {"empty file", [](const Scratch& d) { return d.write("empty.ppm", ""); }, {"empty"}},
        {"directory", [](const Scratch& d) {
             fs::create_directory(d.file("a folder.ppm"));
             return d.file("a folder.ppm");
         }, {"directory"}},
        {"missing, spaces and non-ASCII name", [](const Scratch& d) { return d.file("avant pluie \xc3\xa9t\xc3\xa9 \xe6\x97\xa5.ppm"); },
         {"No such file"}},
        {"10000-character path", [](const Scratch& d) { return d.file(std::string(10000 - d.str().size() - 1, 'x')); },
         {"too long", "No such file"}},
        {"truncated P6", [](const Scratch& d) { return d.write("cut.ppm", cutInHalf(grainsPpm(32, 0))); }, {"truncated"}},
        {"100000 x 100000 header", [](const Scratch& d) { return d.write("huge.ppm", "P6\n100000 100000\n255\n" + std::string(64, 'x')); },
         {"100000"}},
        {"negative size", [](const Scratch& d) { return d.write("neg.ppm", "P6\n-4 4\n255\n" + std::string(48, 'x')); }, {"negative"}},
        {"maxval 0", [](const Scratch& d) { return d.write("max0.ppm", "P6\n2 2\n0\n" + std::string(12, 'x')); }, {"maximum value"}},
        {"P3 with garbage", [](const Scratch& d) { return d.write("junk.ppm", "P3\n2 1\n255\n1 2 3 4 five 6\n"); }, {"malformed"}},
        {"PNG with a wrong CRC", [](const Scratch& d) { return d.write("crc.png", wrongCrcPng()); }, {"CRC"}},
        {"JPEG cut in half", [](const Scratch& d) { return d.write("half.jpg", cutInHalf(readBytes(kData + "/grains.jpg"))); },
         {"truncated", "Corrupt JPEG"}},
        {"PNG cut in half", [](const Scratch& d) { return d.write("half.png", cutInHalf(readBytes(kData + "/grains.png"))); },
         {"truncated"}},
        {"TIFF cut in half", [](const Scratch& d) { return d.write("half.tif", cutInHalf(fixture::greyTiff(64, 64, 4096))); },
         {"truncated"}},
        {"TIFF of 100000 x 100000", [](const Scratch& d) { return d.write("huge.tif", fixture::greyTiff(100000, 100000, 64)); },
         {"100000 x 100000"}},
        {"TIFF of floating-point samples", [](const Scratch& d) {
             return d.write("float.tif", fixture::greyTiff(8, 8, 256, 32, {{TIFFTAG_SAMPLEFORMAT, TIFF_SHORT, SAMPLEFORMAT_IEEEFP}}));
         }, {"floating-point"}},
    };
    return cases;
}

inline bool mentionsOneOf(const std::string& text, const std::vector<const char*>& words)
{
    // The match is a case-sensitive substring search, and an empty list matches nothing.
    for (const char* w : words)
        if (text.find(w) != std::string::npos)
            return true;
    return false;
}

} // namespace hardening
