// graniva-cli: the detection chain without the window. `analyse` runs both pictures of a
// project (or two pictures) through the workers' chain in parallel and prints the figures the
// window shows; `synth` draws test pictures with a known answer.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/Synth.h"
#include "morpho/ColourGenerator.h"
#include "analysis/DetectionChain.h"
#include "analysis/RunFiles.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shellapi.h>
#endif

#ifndef GRANIVA_VERSION
#define GRANIVA_VERSION "unknown"
#endif

namespace {

constexpr int kOk = 0, kUnread = 1, kUsage = 2;

const char* const kUsageText =
    "usage:\n"
    "  graniva-cli analyse [--json] [--out DIR] [--stages DIR] [--seed N] PROJECT.prj\n"
    "  graniva-cli analyse [--json] [--out DIR] [--stages DIR] [--seed N] BEFORE AFTER\n"
    "  graniva-cli synth [--size WxH] [--grains N] [--seed N] [--truth FILE.csv] OUT.ppm\n"
    "  graniva-cli --help | --version\n";

const char* const kHelpText =
    "graniva-cli counts and measures grains in two pictures of the same ground, before and\n"
    "after rain, with the same detection chain as the graniva window.\n\n"
    "analyse   picture 1 (before rain) and picture 2 (after rain), from a project file (line 1\n"
    "          and line 2) or given directly; prints both reports and the evolution in percent.\n"
    "  --json        print the results as JSON\n"
    "  --out DIR     write the eight result files (rapport1, sousf0.ppm, ...) into DIR\n"
    "  --stages DIR  write every intermediate picture (k-grey.pgm ... k-regions.ppm) into DIR\n"
    "  --seed N      fix the region colours\n"
    "synth     draws bright grains on a darker ground and writes their ground truth\n"
    "  --size WxH    picture size (default 512x512)\n"
    "  --grains N    number of grains (default: one per 4000 pixels)\n"
    "  --seed N      the same seed gives the same picture (default 1)\n"
    "  --truth FILE  CSV of id,centre x,centre y,pixel count\n\n"
    "Exit status: 0 both pictures read, 1 a picture (or a file) could not be read or written,\n"
    "2 usage error.\n";

struct UsageError {
    std::string message;
};

bool parseUnsigned(const std::string& text, unsigned& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v > 0xFFFFFFFFull)
        return false;
    value = static_cast<unsigned>(v);
    return true;
}

std::string valueOf(const std::vector<std::string>& args, std::size_t& i)
{
    if (i + 1 >= args.size())
        throw UsageError{"option " + args[i] + " needs a value"};
    return args[++i];
}

// ---- text and JSON output -------------------------------------------------------------

// after / before x 100 truncated toward zero, in double precision (21 / 5 gives 420).
std::optional<int> ratio(int after, int before)
{
    if (before == 0)
        return std::nullopt;
    const double q = static_cast<double>(after) / static_cast<double>(before);
    return static_cast<int>(q * 100.0);
}

struct Evolution {
    std::optional<int> population, biggest, mean;
    std::string whyNot; // when the figures are missing because a picture was not read
};

Evolution evolutionOf(const chain::ChainResult& a, const chain::ChainResult& b)
{
    Evolution e;
    if (!a.ok || !b.ok) {
        e.whyNot = "non calculable : une image n'a pas pu etre lue";
        return e;
    }
    const runfiles::Report r1 = a.report(), r2 = b.report();
    e.population = ratio(r2.regions, r1.regions);
    e.biggest = ratio(r2.biggest, r1.biggest);
    e.mean = ratio(r2.mean, r1.mean);
    return e;
}

std::string evolutionFigure(const std::optional<int>& v, const Evolution& e)
{
    if (!e.whyNot.empty())
        return e.whyNot;
    return v ? std::to_string(*v) : "non calculable (valeur nulle avant la pluie)";
}

std::string textBlock(const chain::ChainResult& r, bool first)
{
    std::string out = first ? "Avant erosion par la pluie: \n" : "Apr\u00e8s erosion par la pluie: \n";
    if (!r.ok)
        return out + "Image illisible : " + r.error + "\n";
    const runfiles::Report rep = r.report();
    out += (first ? "Nombre total de grains d\u00e9t\u00e9ct\u00e9s: " : "Nombre total de grains d\u00e9tect\u00e9s: ") +
           std::to_string(rep.regions) + "\n";
    out += "Plus gros volume de grains d\u00e9t\u00e9ct\u00e9 (en pixel): " + std::to_string(rep.biggest) + "\n";
    out += "Diam\u00e8tre de la plus grosse region (en pixels): " + std::to_string(rep.radius) + "\n";
    out += "Moyenne des volumes des r\u00e9gions (en pixels): " + std::to_string(rep.mean) + "\n";
    return out;
}

std::string textReport(const chain::ChainResult& a, const chain::ChainResult& b)
{
    const Evolution e = evolutionOf(a, b);
    std::string out = textBlock(a, true);
    out += "\n---------------------------------\n\n";
    out += textBlock(b, false);
    out += "\nConstats sur \u00e9volution des populations de grains:\n";
    out += "Evolution de la population de grains: " + evolutionFigure(e.population, e) + "\n";
    out += "Evolution du plus gros grain: " + evolutionFigure(e.biggest, e) + "\n";
    out += "Evolution de la moyenne du volume (en pixels) des grains: " + evolutionFigure(e.mean, e) + "\n";
    return out;
}

std::string jsonString(const std::string& s)
{
    std::string out = "\"";
    for (const unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : "null";
}

std::string jsonPicture(const chain::ChainResult& r)
{
    std::string out = "{\"path\":" + jsonString(r.path) + ",\"error\":" + (r.ok ? "null" : jsonString(r.error));
    if (!r.ok) // an unread picture has no figures: never a 0 that looks like a result
        return out + ",\"regions\":null,\"biggest\":null,\"smallest\":null,\"radius\":null,\"mean\":null,"
                     "\"threshold\":null,\"histogram\":null,\"areas\":null}";
    const runfiles::Report rep = r.report();
    out += ",\"regions\":" + std::to_string(rep.regions) + ",\"biggest\":" + std::to_string(rep.biggest) +
           ",\"smallest\":" + std::to_string(r.stat.getSmaller()) + ",\"radius\":" + std::to_string(rep.radius) +
           ",\"mean\":" + std::to_string(rep.mean) + ",\"threshold\":" + std::to_string(r.threshold) +
           ",\"histogram\":[";
    for (std::size_t k = 0; k < r.population.size(); ++k) {
        if (k)
            out += ',';
        out += std::to_string(r.population[k]);
    }
    out += "],\"areas\":[";
    for (std::size_t k = 0; k < r.stat.regions.size(); ++k) {
        if (k)
            out += ',';
        out += std::to_string(r.stat.regions[k].getNbPixel());
    }
    return out + "]}";
}

std::string jsonReport(const chain::ChainResult& a, const chain::ChainResult& b)
{
    const Evolution e = evolutionOf(a, b);
    return "{\"pictures\":[" + jsonPicture(a) + "," + jsonPicture(b) + "],\"evolution\":{\"population\":" +
           jsonNumber(e.population) + ",\"biggest\":" + jsonNumber(e.biggest) + ",\"mean\":" + jsonNumber(e.mean) +
           "}}\n";
}

// ---- files ------------------------------------------------------------------------------

bool makeDirectory(const std::string& dir, std::string& error)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::u8path(dir), ec);
    if (ec || !std::filesystem::is_directory(std::filesystem::u8path(dir))) {
        error = "cannot create directory '" + dir + "': " + (ec ? ec.message() : "not a directory");
        return false;
    }
    return true;
}

bool writeStages(const chain::ChainResult& r, int k, const std::string& dir, std::string& error)
{
    if (!r.ok || !r.stages)
        return true; // nothing was computed for an unread picture
    const chain::Stages& s = *r.stages;
    const std::string p = dir + "/" + std::to_string(k) + "-";
    const std::pair<const char*, const GreyImage*> greys[] = {
        {"grey.pgm", &s.grey},           {"stretched.pgm", &s.stretched},   {"tophat.pgm", &s.tophat},
        {"mask-tophat.pgm", &s.maskTopHat}, {"mask-level.pgm", &s.maskLevel}, {"mask.pgm", &s.mask}};
    for (const auto& [name, image] : greys)
        if (!image->save((p + name).c_str(), "PGM", &error))
            return false;
    return s.regions.savePPM((p + "regions.ppm").c_str(), &error);
}

// ---- commands ---------------------------------------------------------------------------

int analyse(const std::vector<std::string>& args)
{
    bool json = false;
    std::string outDir, stagesDir;
    std::optional<unsigned> seed;
    std::vector<std::string> positional;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            json = true;
        } else if (a == "--out") {
            outDir = valueOf(args, i);
        } else if (a == "--stages") {
            stagesDir = valueOf(args, i);
        } else if (a == "--seed") {
            unsigned v = 0;
            if (!parseUnsigned(valueOf(args, i), v))
                throw UsageError{"--seed needs a number from 0 to 4294967295"};
            seed = v;
        } else if (a.size() > 1 && a[0] == '-') {
            throw UsageError{"unknown option " + a};
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty() || positional.size() > 2)
        throw UsageError{"analyse needs a project file or two pictures"};
    if ((outDir.empty() && std::find(args.begin(), args.end(), "--out") != args.end()) ||
        (stagesDir.empty() && std::find(args.begin(), args.end(), "--stages") != args.end()))
        throw UsageError{"--out and --stages need a directory name"};

    // The two pictures, or why one of them has no path.
    std::string paths[2];
    std::string pathErrors[2];
    if (positional.size() == 2) {
        paths[0] = positional[0];
        paths[1] = positional[1];
    } else {
        for (int k = 0; k < 2; ++k) {
            std::string why;
            if (!runfiles::readLine(positional[0], k + 1, paths[k], &why))
                pathErrors[k] = why;
            else if (paths[k].empty())
                pathErrors[k] = "no picture named on line " + std::to_string(k + 1) + " of '" + positional[0] + "'";
        }
    }

    if (seed)
        seedColourGenerator(*seed);
    // With a seed the colours must not depend on which thread labels first: picture 1 labels
    // before picture 2; everything else stays parallel.
    std::promise<void> firstDone;
    std::shared_future<void> firstDoneFuture = firstDone.get_future().share();

    chain::ChainResult results[2];
    auto work = [&](int k) {
        chain::ChainOptions options;
        options.keepStages = !stagesDir.empty();
        if (seed && k == 1)
            options.beforeLabelling = [&] { firstDoneFuture.wait(); };
        chain::ChainResult r;
        if (!pathErrors[k].empty()) {
            r.path = paths[k];
            r.error = pathErrors[k];
        } else {
            try {
                r = chain::runFile(paths[k], chain::workerParams(k + 1), options);
            } catch (const std::exception& e) {
                r = chain::ChainResult();
                r.path = paths[k];
                r.error = "the analysis of '" + paths[k] + "' failed: " + e.what();
            }
        }
        results[k] = std::move(r);
    };
    std::thread second([&] { work(1); });
    try {
        work(0);
    } catch (...) {
    }
    firstDone.set_value();
    second.join();

    int status = (results[0].ok && results[1].ok) ? kOk : kUnread;
    std::string error;
    if (!outDir.empty()) {
        if (!makeDirectory(outDir, error))
            status = kUnread, std::fprintf(stderr, "graniva-cli: %s\n", error.c_str());
        else
            for (int k = 0; k < 2; ++k)
                if (!chain::writeResults(results[k], runfiles::workerFiles(k + 1, outDir), &error)) {
                    std::fprintf(stderr, "graniva-cli: %s\n", error.c_str());
                    status = kUnread;
                }
    }
    if (!stagesDir.empty()) {
        if (!makeDirectory(stagesDir, error))
            status = kUnread, std::fprintf(stderr, "graniva-cli: %s\n", error.c_str());
        else
            for (int k = 0; k < 2; ++k)
                if (!writeStages(results[k], k + 1, stagesDir, error)) {
                    std::fprintf(stderr, "graniva-cli: %s\n", error.c_str());
                    status = kUnread;
                }
    }
    const std::string out = json ? jsonReport(results[0], results[1]) : textReport(results[0], results[1]);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return status;
}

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
        std::fprintf(stderr, "graniva-cli: %s\n", error.c_str());
        return kUnread;
    }
    if (!truthPath.empty() && !runfiles::writeFileAtomic(truthPath, synth::truthCsv(r.grains), &error)) {
        std::fprintf(stderr, "graniva-cli: %s\n", error.c_str());
        return kUnread;
    }
    return kOk;
}

// The arguments after the program name, as UTF-8 (the core's encoding of file names).
std::vector<std::string> arguments(int argc, char** argv)
{
#ifdef _WIN32
    // argv holds the ANSI code page, which cannot name every file: take the wide command line.
    int n = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n)) {
        std::vector<std::string> args;
        for (int i = 1; i < n; ++i) {
            const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string arg(bytes > 1 ? static_cast<std::size_t>(bytes - 1) : 0, '\0');
            if (bytes > 1)
                WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), bytes, nullptr, nullptr);
            args.push_back(std::move(arg));
        }
        LocalFree(wide);
        return args;
    }
#endif
    return std::vector<std::string>(argv + 1, argv + argc);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args = arguments(argc, argv);
    try {
        if (args.empty())
            throw UsageError{"no command given"};
        if (args[0] == "--help" || args[0] == "-h") {
            std::fputs(kUsageText, stdout);
            std::fputs("\n", stdout);
            std::fputs(kHelpText, stdout);
            return kOk;
        }
        if (args[0] == "--version") {
            std::printf("graniva-cli %s\n", GRANIVA_VERSION);
            return kOk;
        }
        if (args[0] == "analyse")
            return analyse(args);
        if (args[0] == "synth")
            return synthCommand(args);
        throw UsageError{"unknown command " + args[0]};
    } catch (const UsageError& e) {
        std::fprintf(stderr, "graniva-cli: %s\n%s", e.message.c_str(), kUsageText);
        return kUsage;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "graniva-cli: %s\n", e.what());
        return kUnread;
    }
}
