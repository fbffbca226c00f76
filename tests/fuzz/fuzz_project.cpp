// SPDX-License-Identifier: GPL-3.0-or-later
// The project / cur_proj line reader on arbitrary bytes, checked against a plain model: lines
// end at LF, one CR before the LF is dropped, the last line may lack its end, nothing else is
// trimmed; readLine agrees with readLines; a cur_proj written from those lines reads back.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "analysis/rundir/RunFiles.h"

static fuzz::ScratchCleanup cleanup;

static std::vector<std::string> modelLines(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != '\n') {
            line += static_cast<char>(data[i]);
            continue;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        line.clear();
    }
    if (size && data[size - 1] != '\n') {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::writeScratch(data, size);

    std::vector<std::string> lines;
    std::string error;
    FUZZ_CHECK(analysis::rundir::readLines(path, lines, &error));
    FUZZ_CHECK(lines == modelLines(data, size));

    for (int k = 1; k <= static_cast<int>(lines.size()) && k <= 3; ++k) {
        std::string line = "stale";
        FUZZ_CHECK(analysis::rundir::readLine(path, k, line, &error));
        FUZZ_CHECK(line == lines[static_cast<std::size_t>(k - 1)]);
    }
    std::string beyond = "kept";
    error.clear();
    FUZZ_CHECK(!analysis::rundir::readLine(path, static_cast<int>(lines.size()) + 1, beyond, &error));
    FUZZ_CHECK(beyond == "kept");
    FUZZ_CHECK(error.find(path) != std::string::npos);

    // A path that ends in CR cannot survive a CRLF-tolerant reader; every other one must.
    std::vector<std::string> paths;
    for (const auto& l : lines)
        if (l.empty() || l.back() != '\r')
            paths.push_back(l);
    const std::string out = fuzz::scratchPath2();
    FUZZ_CHECK(analysis::rundir::writeCurProj(out, paths, &error));
    std::vector<std::string> back;
    FUZZ_CHECK(analysis::rundir::readLines(out, back, &error));
    FUZZ_CHECK(back == paths);
    return 0;
}
