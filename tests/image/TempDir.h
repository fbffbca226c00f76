// A fresh directory under the system temp dir, removed with everything in it at the end of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Makes a directory with a random number in its name when built and deletes the whole tree when
// destroyed, so paths from file() and write() hold only while the object lives. Copying is
// disabled because two owners would both delete it.
class TempDir {
public:
    TempDir()
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / ("graniva-test-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string p = file(name);
        // The temporary stream dies at the end of this statement, so the bytes are flushed and the
        // file closed before its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
