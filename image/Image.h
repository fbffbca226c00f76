// SPDX-License-Identifier: GPL-3.0-or-later
// The grey raster: width, height and an owned buffer of one byte per pixel, row after row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "image/PixelMemory.h"

class EStruct;

// Largest grey level for a pixel type of `size` bytes; throws the int 1 for unsupported sizes.
unsigned maxType(unsigned size);

template <typename T>
class Image {
    static_assert(std::is_trivial_v<T>, "pixels live in raw memory");

public:
    int width = 0;
    int height = 0;
    T* data = nullptr;

    Image() = default;
    Image(unsigned w, unsigned h) { allocate(w, h); }
    Image(unsigned w, unsigned h, T fill)
    {
        allocate(w, h);
        std::fill_n(data, pixelCount(), fill);
    }
    Image(const Image& other)
    {
        allocate(static_cast<unsigned>(other.width), static_cast<unsigned>(other.height));
        if (data)
            std::memcpy(data, other.data, pixelCount() * sizeof(T));
    }
    Image(Image&& other) noexcept
        : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
          data(std::exchange(other.data, nullptr))
    {
    }
    // The copy is made before the old buffer goes, so self-assignment keeps the pixels.
    Image& operator=(const Image& other)
    {
        if (this != &other) {
            Image copy(other);
            swap(copy);
        }
        return *this;
    }
    Image& operator=(Image&& other) noexcept
    {
        if (this != &other) {
            Image gone(std::move(other));
            swap(gone);
        }
        return *this;
    }
    ~Image()
    {
        freePixels(data, pixelCount() * sizeof(T));
        data = nullptr;
    }

    void swap(Image& other) noexcept
    {
        std::swap(width, other.width);
        std::swap(height, other.height);
        std::swap(data, other.data);
    }
    std::size_t pixelCount() const
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }

    // Netpbm files. `format` must be "PGM"; any other name does nothing and returns false.
    // On failure the raster is left exactly as it was and `error` (when given) says why.
    bool load(const char* file, const char* format, std::string* error = nullptr);
    bool save(const char* file, const char* format, std::string* error = nullptr) const;

    // Morphology: `dilatation` is the minimum filter, `erosion` the maximum filter.
    // Both throw std::invalid_argument for an element of even dimension.
    Image dilatation(const EStruct& element) const;
    Image erosion(const EStruct& element) const;
    Image chapeauHaut(const EStruct& element, unsigned polarity) const;

    // Intensity and geometry.
    Image anamorphose() const;
    unsigned char getSeuilMin() const;
    Image* mirror() const;
    Image operator+(const Image& right) const;
    void traceBordure(int frame);

private:
    void allocate(unsigned w, unsigned h)
    {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        const std::size_t n = static_cast<std::size_t>(w) * h;
        data = n ? static_cast<T*>(allocatePixels(n * sizeof(T))) : nullptr;
    }
};

using GreyImage = Image<unsigned char>;
// One grain id per pixel, 0 for the ground (the label picture the exports write).
using LabelImage = Image<std::uint32_t>;

// Only the byte raster is used; its operations live in image/ and morpho/.
template <> bool Image<unsigned char>::load(const char*, const char*, std::string*);
template <> bool Image<unsigned char>::save(const char*, const char*, std::string*) const;
template <> GreyImage Image<unsigned char>::dilatation(const EStruct&) const;
template <> GreyImage Image<unsigned char>::erosion(const EStruct&) const;
template <> GreyImage Image<unsigned char>::chapeauHaut(const EStruct&, unsigned) const;
template <> GreyImage Image<unsigned char>::anamorphose() const;
template <> unsigned char Image<unsigned char>::getSeuilMin() const;
template <> GreyImage* Image<unsigned char>::mirror() const;
template <> GreyImage Image<unsigned char>::operator+(const GreyImage&) const;
template <> void Image<unsigned char>::traceBordure(int);
