// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SynthCommand.h"

#include <cstdio>

#include "analysis/rundir/RunFiles.h"
#include "cli/Arguments.h"
#include "cli/Synth.h"

namespace cli {

namespace {

// A share from 0 to 1.
double shareOf(const std::vector<std::string>& args, std::size_t& i, const char* option)
{
    // Both callers store the result unconditionally, so a bad share has to leave by the throw; the
    // option's name is passed in only for that message.
    const std::string v = valueOf(args, i);
    double share = 0;
    // The exact text 0 is accepted here, ahead of parsePositive; another spelling of zero, such as
    // 0.0, is left to parsePositive to judge.
    if (v == "0")
        return 0;
    if (!parsePositive(v, share) || share > 1)
        throw UsageError{std::string(option) + " needs a share from 0 to 1, for example 0.33"};
    return share;
}

// MIN or MIN:MAX, minor to major axis ratios in (0, 1].
void aspectOf(const std::string& v, synth::Options& o)
{
    // Without a colon, find gives npos, so substr(0, npos) is the whole text and hi stays 1: "0.5"
    // gives 0.5 to 1, "0.5:0.8" gives both ends. Equal ends pass and fix the ratio.
    const auto colon = v.find(':');
    double lo = 0, hi = 1;
    if (!parsePositive(v.substr(0, colon), lo) ||
        (colon != std::string::npos && !parsePositive(v.substr(colon + 1), hi)) || lo > 1 || hi > 1 || lo > hi)
        throw UsageError{"--aspect needs MIN or MIN:MAX, minor to major axis ratios from 0 to 1"};
    o.minAspect = lo;
    o.maxAspect = hi;
}

// WxH, each from 1 to 65535.
void sizeOf(const std::string& v, synth::Options& o)
{
    const auto x = v.find('x');
    // The npos test must come first: npos + 1 wraps to 0, and the height would then be parsed from
    // the start of the text.
    if (x == std::string::npos || !parseUnsigned(v.substr(0, x), o.width) ||
        !parseUnsigned(v.substr(x + 1), o.height) || o.width == 0 || o.height == 0 || o.width > 65535 ||
        o.height > 65535)
        throw UsageError{"--size needs WxH, for example 4000x3000 (1 to 65535 each)"};
}

// The options that shape the grains and their groups; false for any other argument.
bool takeShapeOption(const std::vector<std::string>& args, std::size_t& i, synth::Options& o)
{
    const std::string& a = args[i];
    if (a == "--touching") {
        // Even a share of 0 sets the optional, which switches the bright scene from placeScattered
        // to placeGrouped. The photo scene uses the share as its touching chance, in place of
        // touchingShare.
        o.touching = shareOf(args, i, "--touching");
    } else if (a == "--overlap") {
        // In the bright scene this counts only together with --touching, since placeScattered uses
        // a fixed distance factor; the photo scene applies it either way.
        o.overlap = shareOf(args, i, "--overlap");
    } else if (a == "--cluster") {
        // Read only by groupSizes, so it changes nothing in the photo scene or without --touching.
        if (!parseUnsigned(valueOf(args, i), o.maxCluster) || o.maxCluster < 2 || o.maxCluster > 64)
            throw UsageError{"--cluster needs a group size from 2 to 64"};
    } else if (a == "--shapes") {
        const std::string v = valueOf(args, i);
        if (v != "wobbly" && v != "ellipses")
            throw UsageError{"--shapes takes wobbly or ellipses"};
        o.outline = v == "ellipses" ? synth::Outline::Ellipse : synth::Outline::Wobbly;
    } else if (a == "--scene") {
        const std::string v = valueOf(args, i);
        if (v != "bright" && v != "photo")
            throw UsageError{"--scene takes bright or photo"};
        o.scene = v == "photo" ? synth::Scene::Photo : synth::Scene::Bright;
    } else if (a == "--aspect") {
        aspectOf(valueOf(args, i), o);
    } else {
        // Here i is still where the caller left it, so synthArguments can go on to test the same
        // argument.
        return false;
    }
    return true;
}

struct SynthArguments {
    synth::Options options;
    // Options::grains has a default of its own, so its value cannot show whether a count was asked
    // for; --count 0 must stay 0.
    bool countGiven = false;
    std::string truthPath, axesPath, labelsPath, outPath;
};

// --count N, or its former name --grains N, which still works and says it is deprecated.
void countOf(const std::vector<std::string>& args, std::size_t& i, SynthArguments& s)
{
    const std::string option = args[i];
    if (option == "--grains")
        std::fprintf(stderr, "graniva-cli synth: --grains is deprecated, use --count\n");
    if (!parseUnsigned(valueOf(args, i), s.options.grains))
        throw UsageError{option + " needs a number"};
    s.countGiven = true;
}

// The files and picture options, and the output picture; the grain count defaults to one grain
// per 4000 pixels.
SynthArguments synthArguments(const std::vector<std::string>& args)
{
    SynthArguments s;
    synth::Options& o = s.options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--size") {
            sizeOf(valueOf(args, i), o);
        } else if (a == "--count" || a == "--grains") {
            countOf(args, i, s);
        } else if (a == "--seed") {
            if (!parseUnsigned(valueOf(args, i), o.seed))
                throw UsageError{"--seed needs a number from 0 to 4294967295"};
        } else if (a == "--truth") {
            s.truthPath = valueOf(args, i);
        } else if (a == "--truth-axes") {
            s.axesPath = valueOf(args, i);
        } else if (a == "--truth-labels") {
            s.labelsPath = valueOf(args, i);
        } else if (takeShapeOption(args, i, o)) {
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this test and is taken as the output name.
            throw UsageError{"unknown option " + a};
        } else if (s.outPath.empty()) {
            s.outPath = a;
        } else {
            throw UsageError{"synth takes one output picture"};
        }
    }
    if (s.outPath.empty())
        throw UsageError{"synth needs an output picture name"};
    // Done after the loop because --size may follow any other option. 4000x3000 gives 3000 grains;
    // a picture under 4000 pixels gives none.
    if (!s.countGiven)
        o.grains = static_cast<unsigned>(static_cast<unsigned long long>(o.width) * o.height / 4000);
    return s;
}

} // namespace

int synthCommand(const std::vector<std::string>& args)
{
    const SynthArguments s = synthArguments(args);
    const synth::Result r = synth::make(s.options);
    std::string error;
    // The chain stops at the first failure, so later files are not written while earlier ones
    // remain. An empty path counts as success, and the label picture is built only when asked for.
    const bool written =
        r.picture.savePPM(s.outPath.c_str(), &error) &&
        (s.truthPath.empty() || analysis::rundir::writeFileAtomic(s.truthPath, synth::truthCsv(r.grains), &error)) &&
        (s.axesPath.empty() || analysis::rundir::writeFileAtomic(s.axesPath, synth::grainTruthCsv(r.grains), &error)) &&
        (s.labelsPath.empty() || synth::labelPicture(r).savePPM(s.labelsPath.c_str(), &error));
    if (!written) {
        printError(error);
        return kFailed;
    }
    return kOk;
}

} // namespace cli
