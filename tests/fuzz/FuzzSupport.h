// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the fuzz targets: the readers take file names, so each input goes through one
// scratch file per process, and a broken invariant aborts with a message the fuzzer keeps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fuzz {

// The scratch file lives in memory when /dev/shm exists, so the fuzzer does not wear the disk.
inline const std::string& scratchPath()
{
    static const std::string path = [&] {
        std::error_code ec;
        std::filesystem::path dir = "/dev/shm";
        if (!std::filesystem::is_directory(dir, ec))
            dir = std::filesystem::temp_directory_path();
        return (dir / ("graniva-fuzz-" + std::to_string(::getpid()))).string();
    }();
    return path;
}

inline void fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

// Writes the input to the scratch file and returns its name.
inline const std::string& writeScratch(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = scratchPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        fail("cannot write the scratch file", __FILE__, __LINE__);
    return path;
}

// A second scratch name next to the first, for targets that write back what they read.
inline std::string scratchPath2()
{
    return scratchPath() + ".out";
}

// Removes the scratch files when the process ends normally.
struct ScratchCleanup {
    // Naming the file first makes its name outlive this object at exit.
    ScratchCleanup() { scratchPath(); }
    ~ScratchCleanup()
    {
        std::error_code ec;
        std::filesystem::remove(scratchPath(), ec);
        std::filesystem::remove(scratchPath2(), ec);
    }
};

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond))                                                                               \
            ::fuzz::fail(#cond, __FILE__, __LINE__);                                               \
    } while (0)
