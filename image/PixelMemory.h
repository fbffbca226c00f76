// SPDX-License-Identifier: GPL-3.0-or-later
// Buffers of the rasters. A picture-sized buffer is first touched page by page, and on a 12 MP
// picture those page faults cost more than the labelling itself; on Linux the large buffers
// are therefore aligned to and marked for transparent huge pages, which take one fault per
// 2 MiB. Small buffers, and other systems, get plain memory.
#pragma once

#include <cstddef>

// Throws std::bad_alloc when the memory is not there. The bytes are not initialised.
void* allocatePixels(std::size_t bytes);
// Frees what allocatePixels(bytes) gave, with the same `bytes`; null does nothing.
void freePixels(void* pixels, std::size_t bytes) noexcept;
