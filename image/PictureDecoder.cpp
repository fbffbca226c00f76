#include "image/PictureDecoder.h"

#include <cstdint>
#include <cstdio>
#include <new>

#include "image/FileIO.h"
#include "image/Netpbm.h"

// stb_image is third-party code, reached as a SYSTEM include so its warnings stay out of
// ours; its implementation is compiled here once, with only the decoders of common formats.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_NO_PNM // Netpbm files go through the core's own reader
#define STBI_NO_HDR
#define STBI_NO_PIC
#define STBI_NO_PSD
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

} // namespace

bool decodePicture(const char* path, ImgCouleur& out, std::string* error)
{
    std::string why;
    fileio::FilePtr f = fileio::open(path, "rb", why);
    if (!f) {
        setError(error, why);
        return false;
    }
    unsigned char head[4] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f.get());
    if (got == 0) {
        setError(error, std::ferror(f.get()) ? "cannot read " + fileio::describe(path, "read error")
                                             : quoted(path) + " is empty");
        return false;
    }
    if (netpbm::looksLikeNetpbm(head, got)) {
        f.reset();
        return out.loadPPM(path, error);
    }

    std::rewind(f.get());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_file(f.get(), &w, &h, &channels)) {
        setError(error, quoted(path) + " is not a picture this program can read (" +
                            stbi_failure_reason() + ")");
        return false;
    }
    const unsigned long long pixels = static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h);
    if (w <= 0 || h <= 0 || pixels > kMaxPicturePixels) {
        setError(error, quoted(path) + " is too large to load (" + std::to_string(w) + " x " +
                            std::to_string(h) + " pixels)");
        return false;
    }
    std::rewind(f.get());
    int rw = 0, rh = 0, rc = 0;
    unsigned char* rgb = stbi_load_from_file(f.get(), &rw, &rh, &rc, 3);
    if (!rgb) {
        setError(error, "cannot decode " + quoted(path) + ": " + stbi_failure_reason());
        return false;
    }
    try {
        ImgCouleur picture(static_cast<unsigned>(rw), static_cast<unsigned>(rh));
        const std::size_t n = picture.pixelCount();
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char* p = rgb + 3 * i;
            picture.data[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
        stbi_image_free(rgb);
        out.swap(picture);
    } catch (const std::bad_alloc&) {
        stbi_image_free(rgb);
        setError(error, quoted(path) + " is too large to load (out of memory)");
        return false;
    }
    return true;
}
