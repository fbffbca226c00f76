#include "image/ImgCouleur.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "image/FileIO.h"
#include "image/Netpbm.h"

ImgCouleur::ImgCouleur(unsigned w, unsigned h) : width(static_cast<int>(w)), height(static_cast<int>(h))
{
    const std::size_t n = pixelCount();
    data = n ? new std::uint32_t[n] : nullptr;
}

ImgCouleur::ImgCouleur(const ImgCouleur& other)
    : ImgCouleur(static_cast<unsigned>(other.width), static_cast<unsigned>(other.height))
{
    if (data)
        std::memcpy(data, other.data, pixelCount() * sizeof(std::uint32_t));
}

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
    delete[] data;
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

bool ImgCouleur::savePPM(const char* file, std::string* error) const
{
    std::string why;
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const bool ok = fileio::writeFile(file, header, why, [this](std::FILE* f) {
        const std::size_t n = pixelCount();
        constexpr std::size_t chunk = 1 << 16;
        std::vector<unsigned char> rgb(3 * std::min(n, chunk));
        for (std::size_t done = 0; done < n;) {
            const std::size_t k = std::min(n - done, chunk);
            for (std::size_t i = 0; i < k; ++i) {
                const std::uint32_t p = data[done + i];
                rgb[3 * i] = static_cast<unsigned char>(p >> 16);
                rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
                rgb[3 * i + 2] = static_cast<unsigned char>(p);
            }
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
