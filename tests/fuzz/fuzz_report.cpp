// SPDX-License-Identifier: GPL-3.0-or-later
// The report reader on arbitrary bytes: never crashes, a refused report leaves the figures as
// they were and names the file, an accepted one writes back and reads back the same.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "analysis/rundir/RunFiles.h"

static fuzz::ScratchCleanup cleanup;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = fuzz::writeScratch(data, size);

    const analysis::rundir::Report before{7, 8, 9, 10};
    analysis::rundir::Report report = before;
    std::string error;
    if (!analysis::rundir::readReport(path, report, &error)) {
        FUZZ_CHECK(report == before);
        FUZZ_CHECK(error.find(path) != std::string::npos);
        return 0;
    }
    const std::string out = fuzz::scratchPath2();
    FUZZ_CHECK(analysis::rundir::writeReport(out, report, &error));
    analysis::rundir::Report back{};
    FUZZ_CHECK(analysis::rundir::readReport(out, back, &error));
    FUZZ_CHECK(back == report);
    return 0;
}
