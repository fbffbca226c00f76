// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/PictureDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/FileIO.h"
#include "image/Netpbm.h"
#include "image/Reshape.h"
#include "image/TiffFile.h"
#include "image/TiffReader.h"

// stb_image is third-party code, reached as a SYSTEM include so its warnings stay out of
// ours; its implementation is compiled here once, with only the decoders of the formats the
// program offers (Netpbm and TIFF have readers of their own): a decoder nobody asked for is
// code that reads outside input for nothing.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>

namespace {

void setError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string quoted(const char* path)
{
    return std::string("'") + path + "'";
}

// A GIF or a TGA lands here too: the message says what would be read.
std::string notReadable(const char* path)
{
    return quoted(path) + " is not a picture this program can read (" + stbi_failure_reason() +
           "; it reads PPM/PGM, PNG, JPEG, BMP and TIFF)";
}

// stb_image reads a missing tail as zeros and reports success, so the decoder reads through
// these callbacks and a request past the end of the file marks the picture as truncated.
struct Source {
    std::FILE* file;
    bool readPastEnd = false;
};

int readSource(void* user, char* data, int size)
{
    auto* s = static_cast<Source*>(user);
    const std::size_t n = std::fread(data, 1, static_cast<std::size_t>(size), s->file);
    if (n == 0 && size > 0)
        s->readPastEnd = true;
    return static_cast<int>(n);
}

void skipSource(void* user, int n)
{
    auto* s = static_cast<Source*>(user);
    std::fseek(s->file, n, SEEK_CUR);
    // fseek clears the end-of-file flag; stb_image tests that flag to stop scanning, so
    // reading one byte sets it again when the skip went past the end.
    const int c = std::fgetc(s->file);
    if (c != EOF)
        std::ungetc(c, s->file);
}

int endOfSource(void* user)
{
    auto* s = static_cast<Source*>(user);
    return std::feof(s->file) || std::ferror(s->file);
}

const stbi_io_callbacks kCallbacks{readSource, skipSource, endOfSource};

std::uint32_t crc32(std::uint32_t crc, const unsigned char* p, std::size_t n)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// stb_image skips the checksums of PNG chunks; a damaged PNG must not pass for a picture.
// Walks the chunks up to IEND and checks each one's CRC. Empty result: the file is sound.
std::string checkPngChunks(std::FILE* f, const char* path)
{
    std::rewind(f);
    unsigned char signature[8];
    if (std::fread(signature, 1, 8, f) != 8)
        return quoted(path) + " is truncated (its PNG signature is cut)";
    std::vector<unsigned char> data;
    for (;;) {
        unsigned char head[8];
        if (std::fread(head, 1, 8, f) != 8)
            return quoted(path) + " is truncated (it ends before its last PNG chunk)";
        const std::uint32_t length = (std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16) |
                                     (std::uint32_t{head[2]} << 8) | head[3];
        const std::string type(reinterpret_cast<const char*>(head + 4), 4);
        if (length > 0x7FFFFFFFu || static_cast<long long>(length) + 4 > fileio::remainingBytes(f))
            return quoted(path) + " is truncated (its PNG chunk '" + type + "' is cut)";
        std::uint32_t crc = crc32(0, head + 4, 4);
        data.resize(std::min<std::size_t>(length, std::size_t{1} << 20));
        for (std::uint32_t left = length; left > 0;) {
            const std::size_t k = std::min<std::size_t>(left, data.size());
            if (std::fread(data.data(), 1, k, f) != k)
                return quoted(path) + " is truncated (its PNG chunk '" + type + "' is cut)";
            crc = crc32(crc, data.data(), k);
            left -= static_cast<std::uint32_t>(k);
        }
        unsigned char stored[4];
        if (std::fread(stored, 1, 4, f) != 4)
            return quoted(path) + " is truncated (its PNG chunk '" + type + "' is cut)";
        const std::uint32_t expected = (std::uint32_t{stored[0]} << 24) | (std::uint32_t{stored[1]} << 16) |
                                       (std::uint32_t{stored[2]} << 8) | stored[3];
        if (crc != expected)
            return quoted(path) + " is damaged (its PNG chunk '" + type + "' fails its CRC check)";
        if (type == "IEND")
            return {};
    }
}

} // namespace

namespace {

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};
using StbPixels = std::unique_ptr<unsigned char, StbFree>;

// Decoded pixels as packed RGB bytes (from stb_image or the TIFF reader), or a Netpbm file left
// to the caller (`netpbm` set).
struct Decoded {
    bool netpbm = false;
    StbPixels rgb;
    tiffreader::RgbPicture tiff;
    int width = 0;
    int height = 0;

    const unsigned char* pixels() const { return rgb ? rgb.get() : tiff.rgb.data(); }
};

bool decodeTiff(const char* path, Decoded& out, std::string* error, unsigned long long maxPixels)
{
    std::string why;
    if (!tiffreader::decodeFile(path, out.tiff, why, maxPixels)) {
        setError(error, why);
        return false;
    }
    out.width = static_cast<int>(out.tiff.width);
    out.height = static_cast<int>(out.tiff.height);
    return true;
}

// Opens the file and reads its first bytes, which tell its format. Null, with the reason, when
// it cannot be opened or is empty.
fileio::FilePtr openPicture(const char* path, unsigned char (&head)[4], std::size_t& got, std::string* error)
{
    std::string why;
    fileio::FilePtr f = fileio::open(path, "rb", why);
    if (!f) {
        setError(error, why);
        return nullptr;
    }
    got = std::fread(head, 1, sizeof head, f.get());
    if (got == 0) {
        setError(error, std::ferror(f.get()) ? "cannot read " + fileio::describe(path, "read error")
                                             : quoted(path) + " is empty");
        return nullptr;
    }
    return f;
}

bool decode(const char* path, Decoded& out, std::string* error, unsigned long long maxPixels)
{
    unsigned char head[4] = {};
    std::size_t got = 0;
    fileio::FilePtr f = openPicture(path, head, got, error);
    if (!f)
        return false;
    if (netpbm::looksLikeNetpbm(head, got)) {
        out.netpbm = true;
        return true;
    }
    if (tiffreader::looksLikeTiff(head, got)) {
        f.reset();
        return decodeTiff(path, out, error, maxPixels);
    }

    static const unsigned char kPngSignature[4] = {0x89, 'P', 'N', 'G'};
    if (got == 4 && std::memcmp(head, kPngSignature, 4) == 0) {
        const std::string damage = checkPngChunks(f.get(), path);
        if (!damage.empty()) {
            setError(error, damage);
            return false;
        }
    }

    std::rewind(f.get());
    Source source{f.get()};
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_callbacks(&kCallbacks, &source, &w, &h, &channels)) {
        setError(error, notReadable(path));
        return false;
    }
    const unsigned long long pixels = static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h);
    if (w <= 0 || h <= 0 || pixels > maxPixels) {
        setError(error, quoted(path) + " is too large to load (" + std::to_string(w) + " x " +
                            std::to_string(h) + " pixels)");
        return false;
    }
    std::rewind(f.get());
    source = Source{f.get()};
    int rc = 0;
    out.rgb.reset(stbi_load_from_callbacks(&kCallbacks, &source, &out.width, &out.height, &rc, 3));
    if (!out.rgb) {
        setError(error, "cannot decode " + quoted(path) + ": " + stbi_failure_reason());
        return false;
    }
    if (source.readPastEnd || std::ferror(f.get())) {
        out.rgb.reset();
        setError(error, std::ferror(f.get()) ? "cannot read " + fileio::describe(path, "read error")
                                             : quoted(path) + " is truncated (it ends before its last pixel)");
        return false;
    }
    return true;
}

// Fills a new raster from the decoded bytes; swapped into `out` only on success. With `reuse`,
// fills `out` itself, reshaped.
template <typename Raster, typename Fill>
bool fillFrom(const Decoded& d, const char* path, Raster& out, std::string* error, Fill fill, bool reuse = false)
{
    try {
        if (reuse) {
            reshape(out, static_cast<unsigned>(d.width), static_cast<unsigned>(d.height));
            fill(d.pixels(), out.pixelCount(), out.data);
            return true;
        }
        Raster picture(static_cast<unsigned>(d.width), static_cast<unsigned>(d.height));
        fill(d.pixels(), picture.pixelCount(), picture.data);
        out.swap(picture);
        return true;
    } catch (const std::bad_alloc&) {
        setError(error, quoted(path) + " is too large to load (out of memory)");
        return false;
    }
}

} // namespace

bool readPictureSize(const char* path, unsigned long long& width, unsigned long long& height, std::string* error)
{
    unsigned char head[4] = {};
    std::size_t got = 0;
    fileio::FilePtr f = openPicture(path, head, got, error);
    if (!f)
        return false;
    if (netpbm::looksLikeNetpbm(head, got)) {
        f.reset();
        std::string why;
        const bool ok = netpbm::readSize(path, width, height, why);
        if (!ok)
            setError(error, why);
        return ok;
    }
    if (tiffreader::looksLikeTiff(head, got)) {
        f.reset();
        std::string why;
        const bool ok = tiffreader::readSize(path, width, height, why);
        if (!ok)
            setError(error, why);
        return ok;
    }
    std::rewind(f.get());
    Source source{f.get()};
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_callbacks(&kCallbacks, &source, &w, &h, &channels)) {
        setError(error, notReadable(path));
        return false;
    }
    width = static_cast<unsigned long long>(w);
    height = static_cast<unsigned long long>(h);
    return true;
}

bool decodePicture(const char* path, ImgCouleur& out, std::string* error)
{
    return decodePicture(path, out, error, kMaxPicturePixels);
}

bool decodePicture(const char* path, ImgCouleur& out, std::string* error, unsigned long long maxPixels)
{
    Decoded d;
    if (!decode(path, d, error, maxPixels))
        return false;
    if (d.netpbm)
        return out.loadPPM(path, error);
    return fillFrom(d, path, out, error, [](const unsigned char* rgb, std::size_t n, std::uint32_t* dst) {
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* p = rgb + 3 * i;
            dst[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    });
}

bool decodeGreyPicture(const char* path, GreyImage& out, std::string* error)
{
    Decoded d;
    if (!decode(path, d, error, kMaxPicturePixels))
        return false;
    if (d.netpbm) {
        std::string why;
        const bool ok = netpbm::readGrey(path, out, why);
        if (!ok)
            setError(error, why);
        return ok;
    }
    return fillFrom(d, path, out, error, netpbm::greyOfRgb);
}

bool decodeGreyPictureInto(const char* path, GreyImage& out, std::string* error)
{
    Decoded d;
    if (!decode(path, d, error, kMaxPicturePixels))
        return false;
    if (d.netpbm) {
        std::string why;
        const bool ok = netpbm::readGreyInto(path, out, why);
        if (!ok)
            setError(error, why);
        return ok;
    }
    return fillFrom(d, path, out, error, netpbm::greyOfRgb, true);
}
