// SPDX-License-Identifier: GPL-3.0-or-later
// The colour raster: width, height and an owned buffer of 32-bit pixels packed 0x00RRGGBB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/Image.h"

class Stat;
struct RegionMoments;

// One channel's counts: 256 counters, one per level.
struct ChannelHistogram {
    std::vector<std::uint32_t> counts = std::vector<std::uint32_t>(256, 0);
};

class ImgCouleur {
public:
    int width = 0;
    int height = 0;
    std::uint32_t* data = nullptr;

    ImgCouleur() = default;
    ImgCouleur(unsigned w, unsigned h);
    ImgCouleur(const ImgCouleur& other);
    ImgCouleur(ImgCouleur&& other) noexcept;
    ImgCouleur& operator=(const ImgCouleur& other);
    ImgCouleur& operator=(ImgCouleur&& other) noexcept;
    ~ImgCouleur();

    void swap(ImgCouleur& other) noexcept;
    std::size_t pixelCount() const
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }

    // Netpbm files (P6, and P3/P5/P2 read as colour). On failure the raster is left exactly
    // as it was and `error` (when given) says which file and why.
    bool loadPPM(const char* file, std::string* error = nullptr);
    bool savePPM(const char* file, std::string* error = nullptr) const;

    // Channel histograms: red, green, blue.
    std::unique_ptr<ChannelHistogram[]> histogramme() const;
    // Three bar charts (red, green, blue) of the given size; width at most 256, height at least 256.
    std::unique_ptr<ImgCouleur[]> traceHisto(unsigned w, unsigned h) const;

    // Labels the 4-connected regions of 255 pixels of `image` (which it clears to 0), paints
    // each kept region in a colour of its own on 0xC8C8C8 and adds it to `stat`.
    static ImgCouleur Colorisation(GreyImage& image, Stat& stat);
    // The same, and appends each kept region's moments to `moments` (when not null), in the
    // order of `stat`'s regions.
    static ImgCouleur Colorisation(GreyImage& image, Stat& stat, std::vector<RegionMoments>* moments);
};

constexpr std::uint32_t kBackgroundGrey = 0xC8C8C8u;
