// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/StageFiles.h"

#include <iterator>

#include "analysis/io/Paths.h"
#include "analysis/rundir/RunFiles.h"

namespace analysis::results {

namespace {

const char* const kGreyStages[] = {"grey.pgm", "stretched.pgm", "tophat.pgm", "mask-tophat.pgm", "mask-level.pgm", "mask.pgm"};
const char* const kRegions = "regions.ppm";

std::string prefix(const std::string& dir, int picture)
{
    return io::joinPath(dir, std::to_string(picture) + "-", io::Separator::Slash);
}

} // namespace

std::vector<std::string> stageFileNames(int picture)
{
    std::vector<std::string> names;
    for (const char* name : kGreyStages)
        names.push_back(std::to_string(picture) + "-" + name);
    names.push_back(std::to_string(picture) + "-" + kRegions);
    return names;
}

bool writeStageFiles(const chain::ChainResult& run, int picture, const std::string& dir, std::string& error)
{
    if (!run.ok || !run.stages)
        return true;
    const chain::Stages& s = *run.stages;
    const GreyImage* const greys[] = {&s.grey, &s.stretched, &s.tophat, &s.maskTopHat, &s.maskLevel, &s.mask};
    const std::string p = prefix(dir, picture);
    for (std::size_t i = 0; i < std::size(greys); ++i) {
        const GreyImage* image = greys[i];
        if (!rundir::writeAtomicWith(
                p + kGreyStages[i], [image](const char* tmp, std::string& why) { return image->save(tmp, "PGM", &why); },
                &error))
            return false;
    }
    return rundir::writeAtomicWith(
        p + kRegions, [&s](const char* tmp, std::string& why) { return s.regions.savePPM(tmp, &why); }, &error);
}

} // namespace analysis::results
