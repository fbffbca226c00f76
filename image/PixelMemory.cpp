// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/PixelMemory.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kAlignment = 64; // a cache line, for the row kernels
#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = 2 * kHugePage; // below this, rounding up would cost too much
#endif

struct Block {
    std::size_t bytes;
    std::align_val_t alignment;
};

// How a buffer of `bytes` is laid out; allocation and release must agree on it.
Block blockFor(std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHugeFrom)
        return {(bytes + kHugePage - 1) / kHugePage * kHugePage, std::align_val_t{kHugePage}};
#endif
    return {bytes, std::align_val_t{kAlignment}};
}

} // namespace

void* allocatePixels(std::size_t bytes)
{
    const Block block = blockFor(bytes);
    void* p = ::operator new(block.bytes, block.alignment);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (block.alignment == std::align_val_t{kHugePage})
        madvise(p, block.bytes, MADV_HUGEPAGE); // a hint: without it the buffer still works
#endif
    return p;
}

void freePixels(void* pixels, std::size_t bytes) noexcept
{
    if (!pixels)
        return;
    const Block block = blockFor(bytes);
    ::operator delete(pixels, block.alignment); // unsized: clang leaves sized deallocation off
}
