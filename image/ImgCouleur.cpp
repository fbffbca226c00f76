// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/ImgCouleur.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "image/FileIO.h"
#include "image/Netpbm.h"
#include "image/PixelMemory.h"

// Manages the colour raster's pixel buffer and moves it to and from Netpbm files. Copying goes
// through this sizing constructor, and both assignments build a temporary and swap with it, so the
// temporary's destructor frees the old buffer. Loading is left to netpbm::readColour; saving packs
// pixels into byte triples, chunk by chunk, inside the callback given to fileio::writeFile. Width
// and height must keep matching the buffer, because the destructor computes the size it frees from
// them.
ImgCouleur::ImgCouleur(unsigned w, unsigned h) : width(static_cast<int>(w)), height(static_cast<int>(h))
{
    const std::size_t n = pixelCount();
    data = n ? static_cast<std::uint32_t*>(allocatePixels(n * sizeof(std::uint32_t))) : nullptr;
}

ImgCouleur::ImgCouleur(const ImgCouleur& other)
    : ImgCouleur(static_cast<unsigned>(other.width), static_cast<unsigned>(other.height))
{
    if (data)
        std::memcpy(data, other.data, pixelCount() * sizeof(std::uint32_t));
}

// Leaves the source as an empty 0 x 0 raster with a null buffer, so the pixels have one owner.
ImgCouleur::ImgCouleur(ImgCouleur&& other) noexcept
    : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
      data(std::exchange(other.data, nullptr))
{
}

// The copy is made before the old buffer goes, so self-assignment keeps the pixels.
ImgCouleur& ImgCouleur::operator=(const ImgCouleur& other)
{
    if (this != &other) {
        ImgCouleur copy(other);
        swap(copy);
    }
    return *this;
}

ImgCouleur& ImgCouleur::operator=(ImgCouleur&& other) noexcept
{
    if (this != &other) {
        ImgCouleur gone(std::move(other));
        swap(gone);
    }
    return *this;
}

ImgCouleur::~ImgCouleur()
{
    freePixels(data, pixelCount() * sizeof(std::uint32_t));
    data = nullptr;
}

void ImgCouleur::swap(ImgCouleur& other) noexcept
{
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(data, other.data);
}

bool ImgCouleur::loadPPM(const char* file, std::string* error)
{
    std::string why;
    const bool ok = netpbm::readColour(file, *this, why);
    if (!ok && error)
        *error = why;
    return ok;
}

namespace {
// 0x00RRGGBB pixels to R, G, B bytes. Stored byte by byte this takes longer than writing the
// file, so on little-endian machines eight pixels go out as three 64-bit words.
void packRgb(const std::uint32_t* __restrict src, std::size_t n, unsigned char* __restrict out)
{
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= n; i += 8, out += 24) {
            std::uint64_t q[8]; // R, G, B in memory order
            for (int j = 0; j < 8; ++j) {
                const std::uint32_t p = src[i + j];
                // Swaps red and blue: 0x00112233 becomes 0x00332211, which little-endian memory
                // holds as 11 22 33.
                q[j] = (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16;
            }
            // Eight 24-bit values fill exactly three words. q[2] straddles the first two: its low
            // 16 bits end w0 and its top 8 bits start w1. q[5] is split likewise, 8 bits in w1 and
            // 16 in w2.
            const std::uint64_t w0 = q[0] | q[1] << 24 | q[2] << 48;
            const std::uint64_t w1 = q[2] >> 16 | q[3] << 8 | q[4] << 32 | q[5] << 56;
            const std::uint64_t w2 = q[5] >> 8 | q[6] << 16 | q[7] << 40;
            std::memcpy(out, &w0, 8); // three stores: one 24-byte copy would go through the stack
            std::memcpy(out + 8, &w1, 8);
            std::memcpy(out + 16, &w2, 8);
        }
    }
    // Packs the last n % 8 pixels after the word loop, or all of them on other machines.
    for (; i < n; ++i, out += 3) {
        out[0] = static_cast<unsigned char>(src[i] >> 16);
        out[1] = static_cast<unsigned char>(src[i] >> 8);
        out[2] = static_cast<unsigned char>(src[i]);
    }
}
} // namespace

bool ImgCouleur::savePPM(const char* file, std::string* error) const
{
    std::string why;
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const bool ok = fileio::writeFile(file, header, why, [this](std::FILE* f) {
        const std::size_t n = pixelCount();
        constexpr std::size_t chunk = 1 << 16;
        // At most 3 x 65536 = 196608 bytes, whatever the picture's size. A full chunk is a
        // multiple of 8 pixels, so on little-endian machines only the last chunk can need the byte
        // loop.
        std::vector<unsigned char> rgb(3 * std::min(n, chunk));
        for (std::size_t done = 0; done < n;) {
            const std::size_t k = std::min(n - done, chunk);
            packRgb(data + done, k, rgb.data());
            if (std::fwrite(rgb.data(), 1, 3 * k, f) != 3 * k)
                return false;
            done += k;
        }
        return true;
    });
    if (!ok && error)
        *error = why;
    return ok;
}
