// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/Netpbm.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <new>
#include <type_traits>
#include <vector>

#include "image/FileIO.h"
#include "image/Reshape.h"

namespace netpbm {
namespace {

// Reads P2, P3, P5 and P6 pictures into a grey or colour raster, with samples scaled to 0..255.
// `start` opens the file and has a Reader parse and check the header; readRaster then sizes the
// raster and draws the samples from that Reader in file order, either straight into a grey raster
// or in chunks through a conversion. The Reader keeps the header and its scaling table between
// calls, so readHeader must succeed before readSamples is called. It borrows the FILE and the
// path, which must outlive its use.
constexpr std::size_t kChunkPixels = 1 << 16;
// With at most 2^40 pixels, 3 channels and 2 bytes a sample, the byte counts in checkSize stay
// near 6.6e12, far inside a long long.
constexpr long long kMaxPixels = 1LL << 40;

struct Header {
    char kind = 0; // '2', '3', '5' or '6'
    long long width = 0;
    long long height = 0;
    unsigned maxval = 0;
    bool ascii() const { return kind == '2' || kind == '3'; }
    int channels() const { return (kind == '3' || kind == '6') ? 3 : 1; }
    long long pixels() const { return width * height; }
};

class Reader {
public:
    Reader(std::FILE* f, const char* path) : f_(f), path_(path) {}

    bool readHeader(Header& h, std::string& error)
    {
        const int p = std::getc(f_);
        const int k = std::getc(f_);
        if (p != 'P' || k == EOF) {
            error = quoted() + " is not a Netpbm picture (it does not start with P2, P3, P5 or P6)";
            return false;
        }
        if (k != '2' && k != '3' && k != '5' && k != '6') {
            error = quoted() + " is a Netpbm type (P" + static_cast<char>(k) +
                    ") that is not a grey or colour picture (P2, P3, P5 or P6)";
            return false;
        }
        // The byte after the type digit must end the magic number, so "P55" is refused. It is
        // pushed back because a '#' here has to reach skipSpace, which drops the whole comment.
        const int after = std::getc(f_);
        if (after == EOF || !(std::isspace(after) || after == '#')) {
            error = quoted() + " is not a Netpbm picture (bad magic number)";
            return false;
        }
        std::ungetc(after, f_);
        h.kind = static_cast<char>(k);
        long long maxval = 0;
        if (!readNumber(h.width, "width", error) || !readNumber(h.height, "height", error) ||
            !readNumber(maxval, "maximum value", error))
            return false;
        if (maxval < 1 || maxval > 65535) {
            error = quoted() + " has an invalid maximum value " + std::to_string(maxval) +
                    " (it must be 1 to 65535)";
            return false;
        }
        h.maxval = static_cast<unsigned>(maxval);
        // Dividing tests the pixel count without forming the product, and `h.width &&` guards the
        // division. A zero side passes and gives an empty raster.
        if (h.width > INT_MAX || h.height > INT_MAX || (h.width && h.height > kMaxPixels / h.width)) {
            error = quoted() + " announces a size too large to read (" + std::to_string(h.width) +
                    " x " + std::to_string(h.height) + ")";
            return false;
        }
        if (!h.ascii()) {
            // Exactly one whitespace byte separates the header from the pixels.
            const int sep = std::getc(f_);
            // readNumber pushed back the byte that ended the maximum value, and that is the one
            // read here. Skipping further whitespace would swallow pixel bytes that happen to have
            // such values.
            if (sep == EOF || !std::isspace(sep)) {
                error = quoted() + " has no separator after its header";
                return false;
            }
        }
        // buildTable and checkSize work from header_, so it has to be set before them.
        header_ = h;
        buildTable();
        return checkSize(error);
    }

    // Reads `count` samples scaled to 0..255 into dst.
    bool readSamples(std::uint8_t* dst, std::size_t count, std::string& error)
    {
        if (header_.ascii())
            return readAsciiSamples(dst, count, error);
        if (header_.maxval > 255) {
            // Samples take two bytes, high byte first: 01 00 is 256, which scales to 1 when the
            // maximum is 65535.
            wide_.resize(count * 2);
            if (std::fread(wide_.data(), 1, wide_.size(), f_) != wide_.size())
                return truncated(error);
            for (std::size_t i = 0; i < count; ++i)
                dst[i] = scale((static_cast<unsigned>(wide_[2 * i]) << 8) | wide_[2 * i + 1]);
            return true;
        }
        if (std::fread(dst, 1, count, f_) != count)
            return truncated(error);
        // A maximum of 255 needs no scaling, so the bytes stay as read.
        if (header_.maxval != 255)
            for (std::size_t i = 0; i < count; ++i)
                dst[i] = table_[dst[i]];
        return true;
    }

    std::string quoted() const { return std::string("'") + path_ + "'"; }

private:
    // Skips whitespace and '#' comments up to the end of their line, leaving the next significant
    // byte unread. False means the file ended first.
    bool skipSpace()
    {
        for (;;) {
            int c = std::getc(f_);
            if (c == EOF)
                return false;
            if (c == '#') {
                while (c != EOF && c != '\n' && c != '\r')
                    c = std::getc(f_);
                continue;
            }
            if (!std::isspace(c)) {
                std::ungetc(c, f_);
                return true;
            }
        }
    }

    // Reads one unsigned decimal number of the header. The byte that ends it is pushed back, since
    // it may start a comment or be the separator before binary pixels.
    bool readNumber(long long& v, const char* what, std::string& error)
    {
        if (!skipSpace()) {
            error = quoted() + " is truncated (its header ends before the " + what + ")";
            return false;
        }
        int c = std::getc(f_);
        if (c == '-') {
            error = quoted() + " has a negative " + what;
            return false;
        }
        if (!std::isdigit(c)) {
            error = quoted() + " has a malformed header (the " + what + " is not a number)";
            return false;
        }
        v = 0;
        while (c != EOF && std::isdigit(c)) {
            // Tested before multiplying, so that v * 10 + 9 still fits in a long long.
            if (v > (LLONG_MAX - 9) / 10) {
                error = quoted() + " has a " + what + " too large to read";
                return false;
            }
            v = v * 10 + (c - '0');
            c = std::getc(f_);
        }
        if (c != EOF && !std::isspace(c) && c != '#') {
            error = quoted() + " has a malformed header (garbage after the " + what + ")";
            return false;
        }
        if (c != EOF)
            std::ungetc(c, f_);
        return true;
    }

    bool readAsciiSamples(std::uint8_t* dst, std::size_t count, std::string& error)
    {
        for (std::size_t i = 0; i < count; ++i) {
            long long v = 0;
            if (!skipSpace())
                return truncated(error);
            int c = std::getc(f_);
            if (!std::isdigit(c)) {
                error = quoted() + " has a malformed pixel value (not a number)";
                return false;
            }
            while (c != EOF && std::isdigit(c)) {
                // Once v exceeds 65535 further digits are read but not added, so v stays at or
                // below 655359 however long the number is; it is clamped to 65535 below.
                if (v <= 65535)
                    v = v * 10 + (c - '0');
                c = std::getc(f_);
            }
            // The end of the file is a valid end for a number, so the last sample needs no
            // whitespace after it.
            if (c != EOF && !std::isspace(c) && c != '#') {
                error = quoted() + " has a malformed pixel value (garbage after a number)";
                return false;
            }
            if (c != EOF)
                std::ungetc(c, f_);
            dst[i] = scale(static_cast<unsigned>(v > 65535 ? 65535 : v));
        }
        return true;
    }

    void buildTable()
    {
        for (unsigned v = 0; v < 256; ++v)
            table_[v] = scaleSlow(v);
    }

    std::uint8_t scaleSlow(unsigned v) const
    {
        if (v >= header_.maxval)
            return 255; // values above the maximum are clamped
        // Adding half the maximum rounds to nearest: 50 of 100 gives (12750 + 50) / 100 = 128. The
        // largest product, 65534 x 255, fits in 32 bits.
        return static_cast<std::uint8_t>((v * 255u + header_.maxval / 2) / header_.maxval);
    }
    // Values from 256 up occur with two-byte or text samples and are computed one by one, as the
    // table covers a single byte only.
    std::uint8_t scale(unsigned v) const { return v < 256 ? table_[v] : scaleSlow(v); }

    // The pixel block must be in the file before anything is allocated for it.
    bool checkSize(std::string& error)
    {
        const long long samples = header_.pixels() * header_.channels();
        const long long left = fileio::remainingBytes(f_);
        if (left < 0)
            return true; // not seekable: the read itself will tell
        // Text needs at least one digit a sample and one separator between samples: 4 samples take
        // 7 bytes or more, as in "1 2 3 4". This is a lower bound, so a text file that passes can
        // still end early in readAsciiSamples. No samples need 0 bytes, not -1.
        const long long need = header_.ascii() ? (samples ? 2 * samples - 1 : 0)
                                               : samples * (header_.maxval > 255 ? 2 : 1);
        if (need > left) {
            error = quoted() + " is truncated (the header announces " + std::to_string(header_.width) +
                    " x " + std::to_string(header_.height) + " pixels, " + std::to_string(need) +
                    " bytes of pixel data, but only " + std::to_string(left) + " follow)";
            return false;
        }
        return true;
    }

    bool truncated(std::string& error)
    {
        error = quoted() + " is truncated (it ends before its last pixel)";
        return false;
    }

    std::FILE* f_;
    const char* path_;
    Header header_;
    std::array<std::uint8_t, 256> table_{};
    // Raw bytes of two-byte samples, kept as a member so that successive chunks reuse the
    // allocation.
    std::vector<std::uint8_t> wide_;
};

// Opens the file and reads its header; the caller then reads the samples.
fileio::FilePtr start(const char* path, Header& h, std::string& error, std::unique_ptr<Reader>& reader)
{
    fileio::FilePtr f = fileio::open(path, "rb", error);
    if (!f)
        return nullptr;
    // The Reader holds a bare pointer to the FILE, so the caller must keep the returned FilePtr
    // while reading samples and leave `reader` alone after a null return.
    reader = std::make_unique<Reader>(f.get(), path);
    if (!reader->readHeader(h, error))
        return nullptr;
    return f;
}

std::string tooLarge(const char* path, const Header& h)
{
    return std::string("'") + path + "' is too large to load (" + std::to_string(h.width) + " x " +
           std::to_string(h.height) + " pixels): not enough memory";
}

} // namespace

// Plain mean of the three channels, rounded down: 10, 20, 31 give 61 / 3 = 20.
void greyOfRgb(const unsigned char* rgb, std::size_t pixels, unsigned char* grey)
{
    for (std::size_t i = 0; i < pixels; ++i)
        grey[i] = static_cast<unsigned char>((unsigned(rgb[3 * i]) + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3);
}

bool looksLikeNetpbm(const unsigned char* head, std::size_t size)
{
    return size >= 2 && head[0] == 'P' &&
           (head[1] == '2' || head[1] == '3' || head[1] == '5' || head[1] == '6');
}

namespace {

// Reads the pixel block in chunks, handing each chunk of samples (1 or 3 per pixel) to
// `convert(samples, pixels, channels, destination)`. The raster is replaced only on success.
// With `reuse`, a raster of the right pixel count is read into in place.
template <typename Raster, typename Convert>
bool readRaster(const char* path, Raster& out, std::string& error, Convert convert, bool reuse = false)
{
    Header h;
    std::unique_ptr<Reader> reader;
    fileio::FilePtr f = start(path, h, error, reader);
    if (!f)
        return false;
    // Covers the raster and the sample buffers alike, so running out of memory becomes an ordinary
    // failure with a message.
    try {
        Raster fresh;
        if (reuse)
            reshape(out, static_cast<unsigned>(h.width), static_cast<unsigned>(h.height));
        else
            fresh = Raster(static_cast<unsigned>(h.width), static_cast<unsigned>(h.height));
        // Without `reuse` the samples land in `fresh`, and `out` keeps its old picture until the
        // swap. With it they go directly into `out`, so a read that fails midway leaves it partly
        // overwritten.
        Raster& img = reuse ? out : fresh;
        const std::size_t n = img.pixelCount();
        const int ch = h.channels();
        if constexpr (std::is_same_v<Raster, GreyImage>) {
            if (ch == 1) { // grey into grey: straight into the raster, no copy
                if (!reader->readSamples(img.data, n, error))
                    return false;
                if (!reuse)
                    out.swap(img);
                return true;
            }
        }
        // Holds one chunk, at most 3 x 65536 bytes, so a converted picture needs little memory
        // beyond its raster.
        std::vector<std::uint8_t> buf(ch * std::min(n, kChunkPixels));
        for (std::size_t done = 0; done < n;) {
            const std::size_t k = std::min(n - done, kChunkPixels);
            if (!reader->readSamples(buf.data(), ch * k, error))
                return false;
            convert(buf.data(), k, ch, img.data + done);
            done += k;
        }
        if (!reuse)
            out.swap(img);
        return true;
    } catch (const std::bad_alloc&) {
        error = tooLarge(path, h);
        return false;
    }
}

} // namespace

bool readGrey(const char* path, GreyImage& out, std::string& error)
{
    // Only colour files reach the conversion: grey ones are read straight into the raster.
    return readRaster(path, out, error, [](const std::uint8_t* rgb, std::size_t k, int, unsigned char* dst) {
        greyOfRgb(rgb, k, dst);
    });
}

// Passes `reuse` to avoid a second raster in memory; after a failure past the header, callers
// cannot count on the old pixels.
bool readGreyInto(const char* path, GreyImage& out, std::string& error)
{
    return readRaster(
        path, out, error,
        [](const std::uint8_t* rgb, std::size_t k, int, unsigned char* dst) { greyOfRgb(rgb, k, dst); }, true);
}

bool readSize(const char* path, unsigned long long& width, unsigned long long& height, std::string& error)
{
    Header h;
    std::unique_ptr<Reader> reader;
    // The returned file is a temporary and closes at the end of this condition. Since `start` also
    // runs checkSize, a file too short for its announced size fails here, and width and height
    // stay unset.
    if (!start(path, h, error, reader))
        return false;
    width = static_cast<unsigned long long>(h.width);
    height = static_cast<unsigned long long>(h.height);
    return true;
}

bool readColour(const char* path, ImgCouleur& out, std::string& error)
{
    return readRaster(path, out, error, [](const std::uint8_t* buf, std::size_t k, int ch, std::uint32_t* dst) {
        if (ch == 3) {
            for (std::size_t i = 0; i < k; ++i)
                dst[i] = (std::uint32_t(buf[3 * i]) << 16) | (std::uint32_t(buf[3 * i + 1]) << 8) | buf[3 * i + 2];
        } else {
            // Repeats the grey level in all three channels: 0x80 becomes 0x808080.
            for (std::size_t i = 0; i < k; ++i)
                dst[i] = std::uint32_t(buf[i]) * 0x010101u;
        }
    });
}

} // namespace netpbm
