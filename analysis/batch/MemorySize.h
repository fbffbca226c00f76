// SPDX-License-Identifier: GPL-3.0-or-later
// Memory sizes as batch's --memory takes them, and the machine's memory for its default.
#pragma once

#include <cstdint>
#include <string>

namespace analysis::batch {

// "2G", "500M", "1.5G", "800K", "1T" (powers of 1024; an optional trailing "B" or "iB") or a
// number of bytes. False for anything else, and for zero.
bool parseMemorySize(const std::string& text, std::uint64_t& bytes);

// The machine's physical memory in bytes, or 0 when it cannot be told.
std::uint64_t machineMemory();

} // namespace analysis::batch
