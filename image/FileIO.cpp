// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/FileIO.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fileio {

namespace {
// On Windows the name is converted to UTF-16 for the wide API, which throws for bytes that are
// not UTF-8 (a Latin-1 name, say); such a name is reported like any other unusable one.
bool toPath(const char* path, std::filesystem::path& out) noexcept
{
    try {
        out = std::filesystem::u8path(path);
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

std::string describe(const char* path, const char* fallback)
{
    const int err = errno;
    std::string reason = err ? std::strerror(err) : fallback;
    return std::string("'") + (path ? path : "") + "': " + reason;
}

bool isDirectory(const char* path)
{
    std::error_code ec;
    std::filesystem::path p;
    return path && *path && toPath(path, p) && std::filesystem::is_directory(p, ec);
}

FilePtr open(const char* path, const char* mode, std::string& error)
{
    if (!path || !*path) {
        error = "no file name given (empty path)";
        return nullptr;
    }
    if (isDirectory(path)) {
        error = std::string("cannot open '") + path + "': it is a directory";
        return nullptr;
    }
    errno = 0;
#ifdef _WIN32
    // Paths are UTF-8; the wide API reaches names outside the ANSI code page.
    std::filesystem::path wpath;
    if (!toPath(path, wpath)) {
        error = std::string("cannot open '") + path + "': the name is not valid UTF-8";
        return nullptr;
    }
    std::wstring wmode(mode, mode + std::strlen(mode));
    FilePtr f(::_wfopen(wpath.c_str(), wmode.c_str()));
#else
    FilePtr f(std::fopen(path, mode));
#endif
    if (!f)
        error = "cannot open " + describe(path, "unknown error");
    return f;
}

bool close(FilePtr& file, const char* path, std::string& error)
{
    errno = 0;
    std::FILE* f = file.release();
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        error = "cannot write " + describe(path, "write error");
        return false;
    }
    return true;
}

bool writeFile(const char* path, const std::string& header, std::string& error,
               const std::function<bool(std::FILE*)>& body)
{
    FilePtr f = open(path, "wb", error);
    if (!f)
        return false;
    errno = 0;
    bool ok = std::fwrite(header.data(), 1, header.size(), f.get()) == header.size() && body(f.get());
    if (!ok)
        error = "cannot write " + describe(path, "write error");
    // The failed write's reason (a full disk, say) is the one to give, not the close's after it.
    std::string closeError;
    const bool closed = close(f, path, closeError);
    if (ok && !closed)
        error = closeError;
    ok = ok && closed;
    if (!ok)
        removeQuietly(path); // never leave a half-written file behind
    return ok;
}

#ifdef _WIN32
long long tell(std::FILE* f) { return ::_ftelli64(f); }
int seek(std::FILE* f, long long pos, int whence) { return ::_fseeki64(f, pos, whence); }
#else
long long tell(std::FILE* f) { return ::ftello(f); }
int seek(std::FILE* f, long long pos, int whence) { return ::fseeko(f, static_cast<off_t>(pos), whence); }
#endif

long long remainingBytes(std::FILE* f)
{
    const long long here = tell(f);
    if (here < 0 || seek(f, 0, SEEK_END) != 0)
        return -1;
    const long long end = tell(f);
    if (seek(f, here, SEEK_SET) != 0)
        return -1;
    return end - here;
}

bool readAll(const char* path, std::string& bytes, std::string& error)
{
    FilePtr f = open(path, "rb", error);
    if (!f)
        return false;
    std::string out;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0)
        out.append(buf, n);
    if (std::ferror(f.get())) {
        error = "cannot read " + describe(path, "read error");
        return false;
    }
    bytes = std::move(out);
    return true;
}

void removeQuietly(const char* path)
{
    std::error_code ec;
    std::filesystem::path p;
    if (path && toPath(path, p))
        std::filesystem::remove(p, ec);
}

} // namespace fileio
