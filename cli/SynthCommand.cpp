#include "cli/SynthCommand.h"

#include "analysis/RunFiles.h"
#include "cli/Arguments.h"
#include "cli/Synth.h"

namespace cli {

int synthCommand(const std::vector<std::string>& args)
{
    synth::Options o;
    bool grainsGiven = false;
    std::string truthPath, outPath;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--size") {
            const std::string v = valueOf(args, i);
            const auto x = v.find('x');
            if (x == std::string::npos || !parseUnsigned(v.substr(0, x), o.width) ||
                !parseUnsigned(v.substr(x + 1), o.height) || o.width == 0 || o.height == 0 || o.width > 65535 ||
                o.height > 65535)
                throw UsageError{"--size needs WxH, for example 4000x3000 (1 to 65535 each)"};
        } else if (a == "--grains") {
            if (!parseUnsigned(valueOf(args, i), o.grains))
                throw UsageError{"--grains needs a number"};
            grainsGiven = true;
        } else if (a == "--seed") {
            if (!parseUnsigned(valueOf(args, i), o.seed))
                throw UsageError{"--seed needs a number from 0 to 4294967295"};
        } else if (a == "--truth") {
            truthPath = valueOf(args, i);
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else if (outPath.empty()) {
            outPath = a;
        } else {
            throw UsageError{"synth takes one output picture"};
        }
    }
    if (outPath.empty())
        throw UsageError{"synth needs an output picture name"};
    if (!grainsGiven)
        o.grains = static_cast<unsigned>(static_cast<unsigned long long>(o.width) * o.height / 4000);

    const synth::Result r = synth::make(o);
    std::string error;
    if (!r.picture.savePPM(outPath.c_str(), &error)) {
        printError(error);
        return kFailed;
    }
    if (!truthPath.empty() && !runfiles::writeFileAtomic(truthPath, synth::truthCsv(r.grains), &error)) {
        printError(error);
        return kFailed;
    }
    return kOk;
}

} // namespace cli
