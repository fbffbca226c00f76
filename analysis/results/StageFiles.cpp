// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/results/StageFiles.h"

#include <iterator>
#include <utility>

#include "analysis/io/Paths.h"
#include "analysis/rundir/RunFiles.h"

namespace analysis::results {

namespace {

// Saves the pictures kept from a chain run as numbered files, and lists those names without
// writing anything. greyStages pairs each grey picture with its file name, and both the
// stage-dependent stageFileNames and writeStageFiles walk that list, so the names listed and the
// names written agree. The regions picture is handled apart, after the grey ones, because it is
// saved as PPM. An empty `steps` list selects the fixed names.
const char* const kGreyStages[] = {"grey.pgm", "stretched.pgm", "tophat.pgm", "mask-tophat.pgm", "mask-level.pgm", "mask.pgm"};
const char* const kRegions = "regions.ppm";

std::string prefix(const std::string& dir, int picture)
{
    // The number and dash act as the last path component, so callers append a bare name: "out" and
    // 2 lead to "out/2-mask.pgm".
    return io::joinPath(dir, std::to_string(picture) + "-", io::Separator::Slash);
}

// The grey pictures of a run's stages with their file names: the top-hat chain's fixed list, or
// the grey picture, the detector's steps and the mask.
std::vector<std::pair<std::string, const GreyImage*>> greyStages(const chain::Stages& s)
{
    // The pointers lead into `s`, so the list must not outlive it.
    std::vector<std::pair<std::string, const GreyImage*>> out;
    if (s.steps.empty()) {
        // Same order as kGreyStages, since the loop pairs them by index; a picture added here
        // needs its name there.
        const GreyImage* const greys[] = {&s.grey, &s.stretched, &s.tophat, &s.maskTopHat, &s.maskLevel, &s.mask};
        for (std::size_t i = 0; i < std::size(greys); ++i)
            out.emplace_back(kGreyStages[i], greys[i]);
        return out;
    }
    out.emplace_back("grey.pgm", &s.grey);
    // Taken by reference: the address of a copy would dangle after each turn.
    for (const chain::StageStep& step : s.steps)
        out.emplace_back(step.name + ".pgm", &step.picture);
    out.emplace_back("mask.pgm", &s.mask);
    return out;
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

std::vector<std::string> stageFileNames(int picture, const chain::Stages& stages)
{
    if (stages.steps.empty())
        return stageFileNames(picture);
    std::vector<std::string> names;
    for (const auto& [name, image] : greyStages(stages))
        names.push_back(std::to_string(picture) + "-" + name);
    names.push_back(std::to_string(picture) + "-" + kRegions);
    return names;
}

bool writeStageFiles(const chain::ChainResult& run, int picture, const std::string& dir, std::string& error)
{
    // Nothing to write counts as success.
    if (!run.ok || !run.stages)
        return true;
    const chain::Stages& s = *run.stages;
    const std::string p = prefix(dir, picture);
    for (const auto& [name, image] : greyStages(s)) {
        const GreyImage* raster = image;
        if (!rundir::writeAtomicWith(
                p + name, [raster](const char* tmp, std::string& why) { return raster->save(tmp, "PGM", &why); },
                &error))
            return false;
    }
    // Files written before a failure stay in place.
    return rundir::writeAtomicWith(
        p + kRegions, [&s](const char* tmp, std::string& why) { return s.regions.savePPM(tmp, &why); }, &error);
}

} // namespace analysis::results
