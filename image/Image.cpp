// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/Image.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "image/FileIO.h"
#include "image/Netpbm.h"

// Loads and saves the grey raster as Netpbm files, checking the format name first and then handing
// the work to netpbm::readGrey or fileio::writeFile. Both directions collect the reason in a local
// string and copy it out only on failure, so `error` may be null and a successful call leaves the
// caller's string untouched.
unsigned maxType(unsigned size)
{
    if (size == 1 || size == 2 || size == 4)
        return 255;
    throw 1;
}

namespace {
bool isPgmFormat(const char* format, const char* file, std::string* error)
{
    if (format && std::strcmp(format, "PGM") == 0)
        return true;
    if (error)
        *error = std::string("'") + (file ? file : "") + "': unsupported format name '" +
                 (format ? format : "") + "' (only \"PGM\")";
    return false;
}
} // namespace

template <>
bool Image<unsigned char>::load(const char* file, const char* format, std::string* error)
{
    if (!isPgmFormat(format, file, error))
        return false;
    std::string why;
    const bool ok = netpbm::readGrey(file, *this, why);
    if (!ok && error)
        *error = why;
    return ok;
}

template <>
bool Image<unsigned char>::save(const char* file, const char* format, std::string* error) const
{
    if (!isPgmFormat(format, file, error))
        return false;
    std::string why;
    const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const bool ok = fileio::writeFile(file, header, why, [this](std::FILE* f) {
        const std::size_t n = pixelCount();
        // An empty raster may have a null `data`, so fwrite is skipped and the header alone counts
        // as success.
        return n == 0 || std::fwrite(data, 1, n, f) == n;
    });
    if (!ok && error)
        *error = why;
    return ok;
}
