#include "image/Image.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "image/FileIO.h"
#include "image/Netpbm.h"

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
    fileio::FilePtr f = fileio::open(file, "wb", why);
    bool ok = static_cast<bool>(f);
    if (ok) {
        const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        const std::size_t n = pixelCount();
        ok = std::fwrite(header.data(), 1, header.size(), f.get()) == header.size() &&
             (n == 0 || std::fwrite(data, 1, n, f.get()) == n);
        if (!ok)
            why = "cannot write " + fileio::describe(file, "write error");
        ok = fileio::close(f, file, why) && ok;
        if (!ok)
            fileio::removeQuietly(file); // never leave a half-written picture behind
    }
    if (!ok && error)
        *error = why;
    return ok;
}
