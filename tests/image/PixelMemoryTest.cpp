// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "image/PixelMemory.h"
#include "image/Reshape.h"

namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Sizes on both sides of where the large-buffer layout starts. Every byte is written, so a
// buffer shorter than asked shows under the sanitizers; a mismatched release shows there too.
TEST(PixelMemory, BuffersHoldTheirBytesAndAreAlignedForTheRowKernels)
{
    constexpr std::size_t MiB = std::size_t{1} << 20;
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{63}, std::size_t{4096}, 4 * MiB - 1, 4 * MiB,
                                    4 * MiB + 1, 9 * MiB + 17}) {
        void* p = allocatePixels(bytes);
        ASSERT_NE(p, nullptr) << bytes;
        EXPECT_EQ(address(p) % 64, 0u) << bytes;
#if defined(__linux__)
        if (bytes >= 4 * MiB) { // whole huge pages, so none is shared with other memory
            EXPECT_EQ(address(p) % (2 * MiB), 0u) << bytes;
        }
#endif
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(static_cast<unsigned char*>(p)[bytes - 1], 0xA5) << bytes;
        freePixels(p, bytes);
    }
    freePixels(nullptr, 0);
}

// Rasters change hands and shape; each buffer must go back with the size it was taken with.
TEST(PixelMemory, RastersMovedAndReshapedReleaseTheirOwnBuffers)
{
    GreyImage big(3000, 2000, 7);
    GreyImage moved(std::move(big));
    reshape(moved, 2000, 3000); // same pixel count: the buffer is kept
    EXPECT_EQ(moved.data[2000 * 3000 - 1], 7);
    reshape(moved, 10, 10); // another count: a new buffer
    moved = GreyImage(4, 4, 1);
    ImgCouleur colour(2500, 1000);
    colour.data[2500 * 1000 - 1] = 0x123456u;
    ImgCouleur copy = colour;
    EXPECT_EQ(copy.data[2500 * 1000 - 1], 0x123456u);
    reshape(copy, 1000, 2500);
    EXPECT_EQ(copy.data[2500 * 1000 - 1], 0x123456u);
}

} // namespace
