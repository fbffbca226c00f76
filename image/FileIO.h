// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers around C stdio so every file of the core opens, fails and reports the same way.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace fileio {

struct FileCloser {
    void operator()(std::FILE* f) const noexcept
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` with a stdio mode; on failure returns null and sets `error` to
// "cannot open 'path': reason". A directory is refused for reading with its own reason.
FilePtr open(const char* path, const char* mode, std::string& error);

// Closes the file and reports a failed flush or close.
bool close(FilePtr& file, const char* path, std::string& error);

// "'path': " followed by the text of the current errno (or `fallback` when errno is 0).
std::string describe(const char* path, const char* fallback);

// Creates `path` (binary), writes `header`, then lets `body` write the rest (false on a short
// write). On any failure the partial file is removed and `error` says why.
bool writeFile(const char* path, const std::string& header, std::string& error,
               const std::function<bool(std::FILE*)>& body);

// Reads the whole file. False, with "cannot open/read 'path': reason", on failure.
bool readAll(const char* path, std::string& bytes, std::string& error);

// 64-bit positions, also on Windows where long is 32 bits. As ftell and fseek: -1 and non-zero on failure.
long long tell(std::FILE* f);
int seek(std::FILE* f, long long pos, int whence);

// Size of the file in bytes from the current position to its end, or -1.
long long remainingBytes(std::FILE* f);

bool isDirectory(const char* path);

// Removes the file, ignoring a missing one.
void removeQuietly(const char* path);

} // namespace fileio
