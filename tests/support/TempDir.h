// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory per test under the system temp dir, removed with everything in it afterwards.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

// Gives tests a private directory on disk, byte-exact file helpers and a scoped change of working
// folder. TempDir creates its directory on construction and deletes the whole tree on destruction,
// so paths obtained from it are useful only while it lives. When InWorkingFolder enters such a
// directory, declare it after the TempDir: it is then destroyed first, and the process has left
// the folder before removal.
class TempDir {
public:
    TempDir()
    {
        // The counter separates directories made within one process, even from several threads;
        // the random part separates processes running at once.
        static std::atomic<int> n{0};
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("graniva-test-" + std::to_string(rd()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ec;
        // A test may have taken away rights on the directory, which would block deletion of its
        // contents. The error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string operator/(const std::string& name) const { return file(name); }

    // Writes a file in the directory and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string p = file(name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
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

inline void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

// The process's working folder changed for a scope, then given back.
class InWorkingFolder {
public:
    // The initialiser runs before the body, so the old folder is recorded before the change.
    explicit InWorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~InWorkingFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    InWorkingFolder(const InWorkingFolder&) = delete;
    InWorkingFolder& operator=(const InWorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};
