// SPDX-License-Identifier: GPL-3.0-or-later
// Replays fuzz inputs without libFuzzer, so every compiler and sanitizer build re-runs the seed
// corpus and the kept findings: each argument is a file or a directory of files.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Each argument goes through main, which expands a directory into a sorted list, and then through
// replay, which loads one file whole and passes its bytes to the entry point declared here. A
// broken invariant aborts inside that call, so the exit code only reports unreadable files or an
// empty run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

static bool replay(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.string().c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    // Printed before the call, so that if the target aborts, the last such line names the input
    // responsible.
    std::fprintf(stderr, "replaying %s (%zu bytes)\n", file.string().c_str(), data.size());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return true;
}

int main(int argc, char** argv)
{
    int count = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                // replay stands left of && so that it still runs after an earlier file has failed.
                ok = replay(f) && ok;
                ++count;
            }
        } else {
            ok = replay(arg) && ok;
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    // Zero inputs counts as failure, otherwise an empty corpus directory would pass.
    return ok && count > 0 ? 0 : 1;
}
