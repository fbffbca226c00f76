// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli: the detection chain without the window. `analyse` runs both pictures of a
// project (or two pictures) through the workers' chain in parallel and prints the figures the
// window shows; `batch` does it for many pairs with a summary table; `synth` draws test
// pictures with a known answer.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "cli/Analyse.h"
#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Measure.h"
#include "cli/SynthCommand.h"

#ifndef GRANIVA_VERSION
// Fallback for a build that does not define the macro itself; a definition made earlier wins. It
// has to be a string literal or another C string, because the `--version` branch hands it to
// printf's %s.
#define GRANIVA_VERSION "unknown"
#endif

namespace {

// The short reminder of the command lines, printed on standard output by `--help` and on standard
// error after a usage error. Adjacent literals are joined by the compiler into one string with
// nothing between them, so each piece carries its own \n. A command added to `run` needs its line
// here and its paragraph in `kHelpText`, since nothing ties the three together.
const char* const kUsageText =
    "usage:\n"
    "  graniva-cli analyse [--json] [--out DIR] [--stages DIR] [--seed N] [ANALYSIS OPTIONS] PROJECT.prj\n"
    "  graniva-cli analyse [--json] [--out DIR] [--stages DIR] [--seed N] [ANALYSIS OPTIONS] BEFORE AFTER\n"
    "  graniva-cli measure [--json] [--stages DIR] [--grains DIR] [--scale S] [--params FILE] [--detector D]\n"
    "                      [--grain-size MIN-MAX[mm]] [--split] [--edge-grains include|exclude]\n"
    "                      [--roi x,y,w,h | --roi-polygon FILE] [--export DIR [--export-ids]] [--edits FILE]\n"
    "                      PICTURE\n"
    "  graniva-cli batch [--out DIR] [-j N] [--shard I/N] [--resume] [--memory SIZE] [--scale S] [--grains]\n"
    "                    [--params FILE] [--split] [--edge-grains E] [--roi R | --roi-polygon FILE] MANIFEST\n"
    "  graniva-cli batch --merge --out DIR SHARD_DIR...\n"
    "  graniva-cli synth [--size WxH] [--count N] [--seed N] [--truth FILE.csv] [SHAPE OPTIONS] OUT.ppm\n"
    "  graniva-cli --help | --version\n"
    "ANALYSIS OPTIONS: --grains DIR, --scale MM_PER_PX, --lang fr|en, --params FILE, --split, --detector D,\n"
    "                  --grain-size MIN-MAX[mm], --edge-grains include|exclude, --roi x,y,w,h,\n"
    "                  --roi-polygon FILE, --export DIR, --export-ids, --edits1 FILE, --edits2 FILE\n"
    "SHAPE OPTIONS: --touching F, --cluster N, --overlap F, --shapes wobbly|ellipses, --aspect MIN[:MAX],\n"
    "               --scene bright|photo, --truth-axes FILE.csv, --truth-labels FILE.ppm\n";

// The long explanation, printed by `--help` alone, below the usage text. It repeats defaults and
// rules that the commands apply elsewhere, so a change of behaviour has to be copied here by hand.
// For `--shard 2/3`, the rule given selects the pairs whose index leaves 1 when divided by 3: 1,
// 4, 7 and so on. The closing paragraph gives the exit statuses as digits while the code returns
// named constants, so the two must change together.
const char* const kHelpText =
    "graniva-cli counts and measures grains in two pictures of the same ground, before and\n"
    "after rain, with the same detection chain as the graniva window.\n\n"
    "analyse   picture 1 (before rain) and picture 2 (after rain), from a project file (line 1\n"
    "          and line 2) or given directly; prints both reports and the evolution in percent.\n"
    "  --json          print the results as JSON (with every grain's area, the parameters and\n"
    "                  the size distribution)\n"
    "  --out DIR       write the eight result files (rapport1, sousf0.ppm, ...) into DIR\n"
    "  --stages DIR    write every intermediate picture (k-grey.pgm ... k-regions.ppm) into DIR\n"
    "  --seed N        fix the region colours\n"
    "  --grains DIR    write the per-grain tables grains1.csv and grains2.csv into DIR\n"
    "  --scale S       S millimetres per pixel: millimetre columns and figures\n"
    "  --lang fr|en    language of the text report (French by default) and of the messages on\n"
    "                  standard error (English by default)\n"
    "  --params FILE   the chain's parameters for each picture, as the window saves them (JSON)\n"
    "  --split         separate touching grains (distance transform and watershed)\n"
    "  --detector D    tophat (the default: bright details, as the window always did) or photo\n"
    "                  (whole grains of real photographs, sizes worked out from the picture)\n"
    "  --grain-size MIN-MAX  the photo detector's grain diameters in pixels (MIN-MAXmm: in mm,\n"
    "                  with a scale) instead of its own estimate\n"
    "  --edge-grains E exclude (the default) or include in the distribution the grains cut by\n"
    "                  the edge of the picture or of the region of interest (always flagged:\n"
    "                  touches_edge in the grain tables, edge_grains in the JSON)\n"
    "  --roi x,y,w,h   count only what lies in this rectangle of pixels (x, y: its top-left\n"
    "                  corner from the picture's top-left corner)\n"
    "  --roi-polygon FILE  the same for a polygon: one corner \"x y\" or \"x,y\" in pixels per line\n"
    "  --export DIR    for other tools, per picture k (1 before rain, 2 after): k-grains.geojson\n"
    "                  (one polygon per grain along its pixel edges, holes included; its properties\n"
    "                  the grain table's row; map coordinates for a GeoTIFF), k-overlay.png (the\n"
    "                  photograph with the outlines) and k-labels.tif (32-bit grain id per pixel)\n"
    "  --export-ids    write each grain's id on the overlay too\n"
    "  --edits1 FILE, --edits2 FILE  replay the corrections by hand of picture 1 or 2 (an edit\n"
    "                  file the window saves: delete, merge, split, add) before any figure is\n"
    "                  given; a file made on another picture or with other detection settings\n"
    "                  is refused (exit status 2) and nothing of it applied\n"
    "measure   one picture alone: its grain count and b-axis D16 / D50 / D84 (--json: its object\n"
    "          of analyse --json). --stages DIR writes 1-grey.pgm ... 1-regions.ppm, --grains DIR\n"
    "          grains1.csv; --scale, --params, --detector, --grain-size, --split, --edge-grains,\n"
    "          --roi, --roi-polygon, --export (1-grains.geojson ...), --export-ids as for analyse;\n"
    "          --edits FILE replays the picture's corrections by hand, as --edits1 does\n"
    "batch     many pairs in one command: MANIFEST is a CSV file with the header name,before,after\n"
    "          or name,before,after,edits1,edits2 (each picture's edit file, or empty; paths\n"
    "          relative to its folder) or a folder of .prj files (one pair each). Writes\n"
    "          DIR/summary.csv (a row per pair, in manifest order) and a folder per pair with its\n"
    "          result.json (the JSON of analyse --json). Progress on standard error.\n"
    "  --out DIR       the output folder (default batch-out)\n"
    "  -j N            N pairs at once (default: the number of cores), within the memory budget\n"
    "  --memory SIZE   the memory budget, e.g. 2G or 500M (default: half the machine's memory)\n"
    "  --resume        skip the pairs whose result.json is complete (after a crash or a kill)\n"
    "                  and made with the pair's edit files as they are now\n"
    "  --shard I/N     only the pairs whose index i (from 0) gives i mod N = I - 1\n"
    "  --merge         join shard folders into DIR/summary.csv, in manifest order\n"
    "  --grains        write grains1.csv and grains2.csv into each pair's folder\n"
    "  --scale S, --params FILE, --detector D, --grain-size MIN-MAX[mm], --edge-grains E, --roi R,\n"
    "  --roi-polygon FILE: as for analyse (the region of interest applies to every picture)\n"
    "synth     draws bright grains on a darker ground and writes their ground truth\n"
    "  --size WxH    picture size (default 512x512)\n"
    "  --count N     number of grains (default: one per 4000 pixels); --grains N, its former\n"
    "                name, still works but is deprecated\n"
    "  --seed N      the same seed gives the same picture (default 1)\n"
    "  --truth FILE  CSV of id,centre x,centre y,pixel count\n"
    "  --truth-axes FILE  CSV of id,centre_x,centre_y,area_px,major_axis_px,minor_axis_px,touching\n"
    "  --touching F  draw this share of the grains in touching groups (pairs and clusters)\n"
    "  --cluster N   largest touching group (default 4)\n"
    "  --overlap F   overlap of grains in a group, as a share of the smaller radius (default 0.3)\n"
    "  --shapes S    wobbly (pebble-like, the default) or ellipses\n"
    "  --aspect A    minor to major axis ratio, MIN or MIN:MAX (default 0.6:1)\n"
    "  --scene S     bright (the default) or photo: a colour picture like a photograph of\n"
    "                sediment (stones lighter and darker than textured sand, highlights,\n"
    "                shadows in the gaps, uneven light); --touching F is then the chance that a\n"
    "                stone is laid against an earlier one\n"
    "  --truth-labels FILE  picture of which grain owns each pixel: its 0xRRGGBB is the id\n"
    "                of the truth rows, 0 the ground\n\n"
    "Exit status: 0 both pictures read (batch: every pair), 1 a picture (or a file) could not be\n"
    "read or written, 2 usage error.\n";

// Chooses the command from the first word alone and returns the exit status for the process.
// `args` starts with the command, not the program's name. The comparisons are exact and
// case-sensitive, so `Analyse` is an unknown command. Misuse is not printed here: it is thrown as
// a `UsageError`, which `main` turns into a message, the usage text and `kUsage`.
int run(const std::vector<std::string>& args)
{
    // This test has to come first: every test below reads `args[0]`, which is undefined behaviour
    // on an empty vector.
    if (args.empty())
        throw cli::UsageError{"no command given"};
    // Help counts only as the first word: `analyse --help` goes to `analyseCommand` with the
    // option still in its arguments. Help that was asked for is a normal result, hence standard
    // output and `kOk`.
    if (args[0] == "--help" || args[0] == "-h") {
        std::fputs(kUsageText, stdout);
        // fputs adds no newline of its own, so this one makes the blank line between the two
        // texts.
        std::fputs("\n", stdout);
        std::fputs(kHelpText, stdout);
        return cli::kOk;
    }
    // With the fallback above, this prints `graniva-cli unknown`.
    if (args[0] == "--version") {
        std::printf("graniva-cli %s\n", GRANIVA_VERSION);
        return cli::kOk;
    }
    // Each command receives the whole vector, its own name included, so its options begin at index
    // 1. Its return value becomes the status that `flushedStatus` examines.
    if (args[0] == "analyse")
        return cli::analyseCommand(args);
    if (args[0] == "measure")
        return cli::measureCommand(args);
    if (args[0] == "batch")
        return cli::batchCommand(args);
    if (args[0] == "synth")
        return cli::synthCommand(args);
    // Reached only when no name matched: `analyze`, for instance, gives "unknown command analyze".
    throw cli::UsageError{"unknown command " + args[0]};
}

// Whatever a command printed reaches its reader only when the last buffer is flushed: a full
// disk or a closed pipe there is a failure, never an exit status of 0.
int flushedStatus(int status)
{
    // Cleared so that a value left over from the command's own work cannot be reported as the
    // reason the flush failed.
    errno = 0;
    // The flush comes before the ferror test because it may be the very write that fails: short
    // output can sit in the buffer until now.
    const bool flushed = std::fflush(stdout) == 0;
    // Both tests are needed. After an earlier failed write the flush can succeed with nothing left
    // to send, while the stream's error flag stays set until it is cleared.
    if (flushed && !std::ferror(stdout))
        return status;
    // An earlier write failed when the error is only sticky: its reason is gone by now.
    cli::printError(std::string("cannot write to standard output: ") +
                    (!flushed && errno ? std::strerror(errno) : "a write failed"));
    // Only a success is downgraded. A command that already failed keeps its own status: `kOk`
    // becomes `kFailed`, but `kUsage` stays `kUsage`.
    return status == cli::kOk ? cli::kFailed : status;
}

} // namespace

// Turns every outcome into an exit status: a returned one passes through `flushedStatus`, a
// `UsageError` gives `kUsage`, and any other standard exception gives `kFailed`. Commands can
// therefore throw from any depth without choosing a status themselves.
int main(int argc, char** argv)
{
    // Reading the arguments is inside the try as well, so an exception thrown there is reported
    // like one from a command.
    try {
        // The inner call finishes first, so the flush is checked after the command's last output.
        return flushedStatus(run(cli::arguments(argc, argv)));
    } catch (const cli::UsageError& e) {
        cli::printUsageError(e.message);
        // The usage goes to standard error here, so a script reading the results from standard
        // output does not take it for data.
        std::fputs(kUsageText, stderr);
        return cli::kUsage;
    } catch (const std::exception& e) {
        // Covers failures that no command handled, such as std::bad_alloc when memory runs out. No
        // usage text follows, since the command line was not at fault.
        cli::printError(e.what());
        return cli::kFailed;
    }
}
