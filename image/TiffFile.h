// SPDX-License-Identifier: GPL-3.0-or-later
// A TIFF opened through libtiff, from a file or from bytes in memory, whose libtiff messages are
// kept for the error text instead of going to standard error. Used by the TIFF reader and the
// GeoTIFF tags; only the image library includes it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include <tiffio.h>

#include "image/FileIO.h"

namespace tiffreader {

// True when the first bytes are a TIFF or BigTIFF header, in either byte order.
bool looksLikeTiff(const unsigned char* head, std::size_t got);

class TiffFile {
public:
    // Null, with "'name' ..." and the reason in `error`, when the file cannot be opened or its
    // header and first directory cannot be read.
    static std::unique_ptr<TiffFile> openFile(const char* path, std::string& error);
    static std::unique_ptr<TiffFile> openMemory(const unsigned char* data, std::size_t size, const char* name,
                                                std::string& error);
    ~TiffFile();
    TiffFile(const TiffFile&) = delete;
    TiffFile& operator=(const TiffFile&) = delete;

    TIFF* handle() const { return tif_; }
    const std::string& name() const { return name_; }
    long long size() const { return size_; }
    // libtiff's first error since opening, or empty.
    const std::string& libtiffError() const { return error_; }
    // "'name' <what>", with libtiff's own error in brackets when it gave one.
    std::string describe(const std::string& what) const;

    // The byte source behind the handle; public for libtiff's C callbacks.
    struct Source {
        std::FILE* file = nullptr;
        const unsigned char* data = nullptr;
        long long size = 0;
        long long pos = 0;
    };

private:
    TiffFile() = default;
    static std::unique_ptr<TiffFile> open(std::unique_ptr<TiffFile> self, std::string& error);
    static int collectError(TIFF*, void* user, const char* module, const char* fmt, va_list ap);
    static int dropWarning(TIFF*, void* user, const char* module, const char* fmt, va_list ap);

    fileio::FilePtr file_;
    Source source_;
    TIFF* tif_ = nullptr;
    std::string name_;
    long long size_ = 0;
    std::string error_;
};

} // namespace tiffreader
