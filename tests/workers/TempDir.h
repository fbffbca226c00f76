// A fresh directory per test, removed afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Gives a test a directory of its own for as long as the object lives, and small helpers to write,
// read and look for files by path. Declare the TempDir before whatever uses its paths, since its
// destructor deletes the whole tree.
class TempDir {
public:
    TempDir()
    {
        static std::atomic<int> n{0};
        std::random_device rd;
        // The random part separates test processes running at once, the counter separates
        // directories within one process.
        path_ = std::filesystem::temp_directory_path() /
                ("graniva-test-" + std::to_string(rd()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        // A test may have taken rights away from the directory, which would block the removal.
        // With ec, neither call throws out of the destructor.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the next line can already read
    // the file.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}
