// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the hardening tests: a scratch directory, small pictures, and reading back a
// worker's result files completely.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>

#include "image/Image.h"
#include "image/ImgCouleur.h"
#include "analysis/rundir/RunFiles.h"

namespace hardening {

namespace fs = std::filesystem;

class Scratch {
public:
    Scratch()
    {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("graniva-hardening-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(path_, ec))
            if (e.is_directory(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string str() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        const std::string p = file(name);
        std::ofstream(fs::u8path(p), std::ios::binary) << bytes;
        return p;
    }

private:
    fs::path path_;
};

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(fs::u8path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of a directory with its bytes: "nothing was written over" compares two of these.
inline std::map<std::string, std::string> snapshot(const std::string& dir)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file())
            files[e.path().filename().string()] = readBytes(e.path().string());
    return files;
}

// Names of the files that differ between two snapshots (added, removed or changed), for messages
// that stay readable where a byte dump would not.
inline std::string differences(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b)
{
    std::string out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name))
            out += " -" + name;
        else if (b.at(name) != bytes)
            out += " ~" + name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name))
            out += " +" + name;
    return out;
}

// A P6 picture of bright square grains on a darker, slightly uneven ground; `variant` moves
// the grains so two variants give different reports.
inline std::string grainsPpm(int size, int variant)
{
    std::string pixels(static_cast<std::size_t>(size) * size * 3, '\0');
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool grain = ((x + variant * 3) % 16) >= 4 && ((x + variant * 3) % 16) < 10 + variant % 3 &&
                               (y % 16) >= 4 && (y % 16) < 11;
            const unsigned char v = grain ? 210 : static_cast<unsigned char>(60 + (x * 7 + y * 3) % 9);
            for (int c = 0; c < 3; ++c)
                pixels[static_cast<std::size_t>(y * size + x) * 3 + c] = static_cast<char>(v);
        }
    return "P6\n" + std::to_string(size) + " " + std::to_string(size) + "\n255\n" + pixels;
}

// Reads all four result files of a worker completely; false, with the reason, on the first one
// that is missing or does not parse whole.
inline bool readWorkerResults(const analysis::rundir::WorkerFiles& files, int width, int height, std::string& why)
{
    analysis::rundir::Report report;
    if (!analysis::rundir::readReport(files.report, report, &why))
        return false;
    GreyImage grey;
    if (!grey.load(files.grey.c_str(), "PGM", &why))
        return false;
    ImgCouleur regions;
    if (!regions.loadPPM(files.regions.c_str(), &why))
        return false;
    GreyImage population;
    if (!population.load(files.population.c_str(), "PGM", &why))
        return false;
    if (grey.width != width || grey.height != height || regions.width != width || regions.height != height ||
        population.width != 256 || population.height != 256) {
        why = "result pictures of the wrong size";
        return false;
    }
    return true;
}

} // namespace hardening
