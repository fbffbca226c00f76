// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/LabelTiff.h"

#include <algorithm>
#include <cstdint>
#include <tiffio.h>

#include "image/FileIO.h"

namespace {

// libtiff writes through the stdio file opened by fileio (UTF-8 names on Windows).
tmsize_t readFile(thandle_t h, void* buf, tmsize_t size)
{
    // The test on `size` comes first because a negative one would become huge when cast to size_t.
    return size <= 0 ? 0 : static_cast<tmsize_t>(std::fread(buf, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(h)));
}

tmsize_t writeFile(thandle_t h, void* buf, tmsize_t size)
{
    return size <= 0 ? 0
                     : static_cast<tmsize_t>(std::fwrite(buf, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(h)));
}

toff_t seekFile(thandle_t h, toff_t off, int whence)
{
    auto* f = static_cast<std::FILE*>(h);
    // toff_t is unsigned: an offset above INT64_MAX would turn negative in the cast, so it is
    // refused like a failed seek.
    if (off > static_cast<toff_t>(INT64_MAX) || fileio::seek(f, static_cast<long long>(off), whence) != 0)
        return static_cast<toff_t>(-1);
    return static_cast<toff_t>(fileio::tell(f));
}

int closeNothing(thandle_t)
{
    return 0; // fileio closes it and reports a failed flush
}

toff_t sizeOfFile(thandle_t h)
{
    auto* f = static_cast<std::FILE*>(h);
    // The position is restored after measuring, so the next read or write continues where it was.
    // A failed tell (-1) is reported as size 0.
    const long long here = fileio::tell(f);
    fileio::seek(f, 0, SEEK_END);
    const long long size = fileio::tell(f);
    fileio::seek(f, here, SEEK_SET);
    return static_cast<toff_t>(std::max(size, 0LL));
}

int mapNothing(thandle_t, void**, toff_t*)
{
    // Zero means that nothing was mapped, so libtiff uses the read and seek callbacks instead.
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

int collectError(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* error = static_cast<std::string*>(user);
    // Keeps the first message and ignores later ones; text beyond 511 characters is cut.
    if (error->empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        *error = (module && *module ? std::string(module) + ": " : std::string()) + text;
    }
    // Non-zero tells libtiff that the message is handled, so its global handler is not called too.
    return 1;
}

bool writeStrips(TIFF* tif, const LabelImage& labels)
{
    const auto w = static_cast<std::uint32_t>(labels.width), h = static_cast<std::uint32_t>(labels.height);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    // Strips of about 256 KiB: small enough for any reader, large enough to compress well.
    const std::uint32_t rows = std::clamp<std::uint32_t>(65536u / std::max<std::uint32_t>(w, 1u), 1u, h);
    // For w = 1000, 65536 / 1000 gives 65 rows, or 260000 bytes a strip. Above 65536 pixels a row
    // the quotient is 0 and is raised to one row; a low picture becomes a single strip of h rows.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
    for (std::uint32_t y = 0, strip = 0; y < h; y += rows, ++strip) {
        // The last strip holds what is left: 100 rows in strips of 65 give 65, then 35.
        const std::uint32_t n = std::min(rows, h - y);
        const std::uint32_t* first = labels.data + static_cast<std::size_t>(y) * w;
        const auto bytes = static_cast<tmsize_t>(static_cast<std::size_t>(n) * w * sizeof(std::uint32_t));
        if (TIFFWriteEncodedStrip(tif, strip, const_cast<std::uint32_t*>(first), bytes) < 0)
            return false;
    }
    return TIFFWriteDirectory(tif) != 0;
}

} // namespace

bool writeLabelTiff(const char* path, const LabelImage& labels, std::string& error)
{
    // writeStrips relies on this: its clamp needs h to be at least 1, and a negative side would
    // become a huge unsigned one.
    if (labels.width <= 0 || labels.height <= 0) {
        error = "cannot write '" + std::string(path) + "': the label picture is empty";
        return false;
    }
    fileio::FilePtr file = fileio::open(path, "w+b", error);
    if (!file)
        return false;
    std::string libtiffError;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, collectError, &libtiffError);
    TIFF* tif = TIFFClientOpenExt(path, "w", file.get(), readFile, writeFile, seekFile, closeNothing, sizeOfFile,
                                  mapNothing, unmapNothing, options);
    // The open handle keeps the handler and the address of libtiffError, so that string must live
    // until TIFFClose.
    TIFFOpenOptionsFree(options);
    bool ok = tif && writeStrips(tif, labels);
    // Must precede fileio::close, as libtiff may still write through the FILE while closing.
    if (tif)
        TIFFClose(tif);
    if (!ok) {
        error = "cannot write '" + std::string(path) + "'" + (libtiffError.empty() ? "" : " (libtiff: " + libtiffError + ")");
        return false;
    }
    return fileio::close(file, path, error);
}
