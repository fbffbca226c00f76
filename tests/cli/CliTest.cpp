// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli as a user runs it: output, files, exit statuses.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <vector>

#include "TempDir.h"
#include "TiffWriter.h"
#include "cli/Synth.h"
#include "analysis/chain/DetectionChain.h"
#include "image/PictureDecoder.h"
#include "EnglishWords.h"

namespace {

// Runs the built graniva-cli through the shell and checks its exit statuses, printed text, JSON
// and written files. Tests write pictures with known grain counts into a temporary directory, pass
// the quoted paths to cli(), and compare the result with those counts, with another run, or with
// the analysis library called directly in this process. One run captures only one stream, so a
// test that needs both the report and the errors runs the tool twice. Statuses follow one scheme:
// 0 for success, 1 for a picture that cannot be read or output that cannot be written, 2 for a
// usage error.
struct CliRun {
    // Stays -1 when the shell could not be started or did not exit normally. No test expects -1,
    // so such a run fails whatever status check follows it.
    int status = -1;
    // Holds the one stream that was kept, which is standard error when the caller asked for
    // errors.
    std::string out;
};

// popen gives a single pipe for reading, so the choice of stream has to be made before the run
// starts.
enum class Keep { Output, Errors, ErrorsOutputToFullDisk };

// Runs the tool and keeps its standard output, or its standard error instead (its output then
// goes nowhere, or to a device that is always full).
CliRun cli(const std::string& arguments, Keep keep)
{
    CliRun r;
    // The shell applies redirections from left to right: 2>&1 first points standard error at the
    // pipe, then standard output is moved away. In the other order both streams would end up in
    // the null or full device and nothing would be captured.
    const char* const redirection = keep == Keep::Output ? " 2>/dev/null"
                                    : keep == Keep::Errors ? " 2>&1 >/dev/null"
                                                           : " 2>&1 >/dev/full";
    // The arguments go to the shell as they are, so it splits them at spaces. Callers must put
    // quotes around paths themselves; only the tool's own path is quoted here.
    const std::string command = std::string("'") + GRANIVA_CLI + "' " + arguments + redirection;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    // Reads to the end of the stream before closing, since a child blocked on a full pipe could
    // not finish. Appending by length keeps zero bytes and takes a short last block correctly.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    // pclose returns a wait status, not the exit code itself, so the code must be taken out with
    // the macros before it can be compared with 0, 1 or 2.
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

// Calls with one argument land here, because the other overload has no default. A scoped enum does
// not convert to bool, so passing a Keep value cannot pick this overload by accident.
CliRun cli(const std::string& arguments, bool keepErrors = false)
{
    return cli(arguments, keepErrors ? Keep::Errors : Keep::Output);
}

// Single quotes make the shell take spaces and dollar signs literally. The path itself must
// contain no single quote, which would end the quoting early.
std::string quoted(const std::string& path)
{
    std::string q(1, '\'');
    q.append(path);
    q.push_back('\'');
    return q;
}

using Json = nlohmann::json;

// The figure after `label` on its line of the text output, or "" when absent.
std::string figureAfter(const std::string& text, const std::string& label, std::size_t from = 0)
{
    // The same labels can appear once per picture, and the first match at or after `from` wins. To
    // read the second picture's figure, pass the position where its section begins.
    const std::size_t at = text.find(label, from);
    if (at == std::string::npos)
        return "";
    const std::size_t start = at + label.size();
    // On a last line without a newline, find gives npos and the length becomes larger than what is
    // left; substr then stops at the end of the text.
    return text.substr(start, text.find('\n', start) - start);
}

// Isolated grains only: the tool must find exactly `grains` regions in each.
std::string writeSynth(const TempDir& dir, const std::string& name, unsigned grains, unsigned seed)
{
    // The size is fixed at 200 x 160, and other tests compare stage, label and overlay sizes with
    // these numbers, so a change here must be made there too.
    synth::Options o;
    o.width = 200;
    o.height = 160;
    o.grains = grains;
    o.seed = seed;
    // Grains that touch would be detected as one region, and the region count would no longer
    // equal `grains`.
    o.touchingShare = 0.0;
    const synth::Result r = synth::make(o);
    // Callers use `grains` as the expected count, so a scene holding fewer must be noticed here
    // and not look like a detection error later. EXPECT is needed because ASSERT macros return
    // without a value and do not compile in a function that returns a string.
    EXPECT_EQ(r.grains.size(), grains);
    EXPECT_TRUE(r.picture.savePPM((dir / name).c_str()));
    return dir / name;
}

// Analyses the same two pictures once as text and once as JSON, then checks that each figure
// agrees between the two and that the JSON is consistent in itself.
TEST(Cli, JsonParsesAndMatchesTheText)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 5, 1), b = writeSynth(dir, "b.ppm", 21, 2);
    const CliRun text = cli("analyse '" + a + "' '" + b + "'");
    const CliRun json = cli("analyse --json '" + a + "' '" + b + "'");
    ASSERT_EQ(text.status, 0);
    ASSERT_EQ(json.status, 0);
    const Json j = Json::parse(json.out);
    // This heading starts the second picture's section. Its position is handed to figureAfter
    // below, which would otherwise find the first picture's figures both times.
    const std::size_t second = text.out.find("Apr\u00e8s erosion par la pluie: ");
    ASSERT_NE(second, std::string::npos) << text.out;
    for (std::size_t k = 0; k < 2; ++k) {
        const Json& p = j["pictures"][k];
        const std::size_t from = k ? second : 0;
        EXPECT_TRUE(p["error"].is_null());
        // The two sections spell this label with different accents, so each picture needs its own
        // search string. A change to either spelling in the report must be repeated here.
        EXPECT_EQ(figureAfter(text.out, k ? "grains d\u00e9tect\u00e9s: " : "grains d\u00e9t\u00e9ct\u00e9s: ", from),
                  std::to_string(static_cast<int>(p["regions"].get<double>())));
        // The text shows whole numbers while the JSON may keep a fraction, so the JSON value is
        // cut, not rounded, before comparing: 37.8 would have to appear as 37.
        EXPECT_EQ(figureAfter(text.out, "(en pixel): ", from), std::to_string(static_cast<int>(p["biggest"].get<double>())));
        EXPECT_EQ(figureAfter(text.out, "region (en pixels): ", from), std::to_string(static_cast<int>(p["radius"].get<double>())));
        EXPECT_EQ(figureAfter(text.out, "r\u00e9gions (en pixels): ", from), std::to_string(static_cast<int>(p["mean"].get<double>())));
        EXPECT_EQ(p["histogram"].size(), 15u);
        // These are sums of whole counts and pixel areas, which doubles hold exactly at this size,
        // so comparing them for equality is sound.
        double sum = 0, areas = 0;
        for (const Json& h : p["histogram"])
            sum += h.get<double>();
        for (const Json& h : p["areas"])
            areas += h.get<double>();
        // The classes together must account for each region once: a grain outside the histogram's
        // range or counted in two classes would make the sum differ.
        EXPECT_EQ(sum, p["regions"].get<double>());
        EXPECT_EQ(p["areas"].size(), static_cast<std::size_t>(p["regions"].get<double>()));
        // The mean is worked out again from the listed areas. Dividing is fine because both
        // pictures have grains, 5 and 21.
        EXPECT_EQ(static_cast<int>(areas / p["regions"].get<double>()), static_cast<int>(p["mean"].get<double>()));
    }
    EXPECT_EQ(j["pictures"][0]["regions"].get<double>(), 5);
    EXPECT_EQ(j["pictures"][1]["regions"].get<double>(), 21);
    // 21 / 5 x 100 in double precision is 420, not 419.
    EXPECT_EQ(j["evolution"]["population"].get<double>(), 420);
    // The text cuts the ratio to a whole number, so a result only slightly below 420 would show up
    // here as 419.
    EXPECT_EQ(figureAfter(text.out, "Evolution de la population de grains: "), "420");
    EXPECT_EQ(figureAfter(text.out, "Evolution du plus gros grain: "),
              std::to_string(static_cast<int>(j["evolution"]["biggest"].get<double>())));
}

// With no grains in the first picture each ratio would divide by zero. The JSON must then hold
// null, and the text must say so in words.
TEST(Cli, NothingBeforeRainGivesNoRatio)
{
    TempDir dir;
    ImgCouleur blank(100, 80);
    // One uniform grey gives the detector no contrast at all, so the region count is really zero
    // and the picture is still a readable one.
    std::fill_n(blank.data, blank.pixelCount(), 0x505050u);
    ASSERT_TRUE(blank.savePPM((dir / "blank.ppm").c_str()));
    const std::string b = writeSynth(dir, "b.ppm", 6, 3);
    // The / operator binds tighter than +, so the path is complete before the surrounding strings
    // are joined to it.
    const CliRun json = cli("analyse --json '" + dir / "blank.ppm" + "' '" + b + "'");
    ASSERT_EQ(json.status, 0);
    const Json j = Json::parse(json.out);
    EXPECT_EQ(j["pictures"][0]["regions"].get<double>(), 0);
    EXPECT_TRUE(j["evolution"]["population"].is_null());
    EXPECT_TRUE(j["evolution"]["biggest"].is_null());
    EXPECT_TRUE(j["evolution"]["mean"].is_null());
    const CliRun text = cli("analyse '" + dir / "blank.ppm" + "' '" + b + "'");
    // If the label were missing, figureAfter would return an empty string and the search would
    // fail too, so this also checks that the line is still printed.
    EXPECT_NE(figureAfter(text.out, "Evolution de la population de grains: ").find("non calculable"), std::string::npos)
        << text.out;
}

// One unreadable picture must not cost the user the other one's figures: the tool exits with 1 but
// still prints a complete report, with nulls where nothing was measured.
TEST(Cli, UnreadPictureIsNamedAndExitsOne)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 4, 1);
    // A project file names one picture per line. This one has a valid first line and no second, so
    // the failure comes from the project and not from a picture file.
    writeBytes(dir / "one-line.prj", a + "\n");
    struct Case {
        std::string args;
        std::string mention;       // in the JSON, as the core says it
        std::string frenchMention; // in the text report, French by default
    };
    // Two ways to lack a second picture: a path that does not exist, and a project that is too
    // short. Both leave the first picture with its 4 grains.
    for (const Case& c : {Case{quoted(a) + " " + quoted(dir / "gone.ppm"), "gone.ppm", "gone.ppm"},
                          Case{quoted(dir / "one-line.prj"), "no line 2", "pas de ligne 2"}}) {
        SCOPED_TRACE(c.args);
        const CliRun json = cli("analyse --json " + c.args);
        EXPECT_EQ(json.status, 1);
        const Json j = Json::parse(json.out);
        EXPECT_TRUE(j["pictures"][0]["error"].is_null());
        EXPECT_EQ(j["pictures"][0]["regions"].get<double>(), 4);
        EXPECT_NE(j["pictures"][1]["error"].get<std::string>().find(c.mention), std::string::npos);
        EXPECT_TRUE(j["pictures"][1]["regions"].is_null()) << "an unread picture must not show 0 grains";
        EXPECT_TRUE(j["evolution"]["population"].is_null());
        const CliRun text = cli("analyse " + c.args);
        EXPECT_EQ(text.status, 1);
        EXPECT_NE(text.out.find(c.frenchMention), std::string::npos) << text.out;
        // Uses the spelling of the second picture's section, which is the one that could wrongly
        // show a zero.
        EXPECT_EQ(text.out.find("grains d\u00e9tect\u00e9s: 0"), std::string::npos) << text.out;
    }
}

// An unreadable picture is said on standard error, in English unless --lang says French, and in
// the report in the report's language (French unless --lang says English): each message in one
// language throughout, names quoted as they are.
TEST(Cli, UnreadablePictureIsSaidInOneLanguage)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 4, 1);
    // The header announces 64 x 64 pixels of three bytes, 12288 in all, but only three bytes
    // follow, so the file opens normally and fails while its pixels are read.
    writeBytes(dir / "cut.ppm", "P6\n64 64\n255\nxyz");
    struct Case {
        const char* lang;
        bool frenchErrors, frenchReport;
    };
    // Without --lang the two streams differ, with English errors and a French report. Giving
    // --lang sets both to the same language.
    for (const Case& c : {Case{"", false, true}, Case{"--lang fr ", true, true}, Case{"--lang en ", false, false}}) {
        SCOPED_TRACE(c.lang);
        const std::string args = std::string("analyse ") + c.lang + quoted(a) + " " + quoted(dir / "cut.ppm");
        const CliRun errors = cli(args, Keep::Errors);
        EXPECT_EQ(errors.status, 1);
        const CliRun report = cli(args, Keep::Output);
        const std::size_t at = report.out.find(c.frenchReport ? "Image illisible" : "Unreadable picture");
        ASSERT_NE(at, std::string::npos) << report.out;
        // Only the line with the message is cut out, because the rest of the report is in the
        // report's language anyway and could hide a wrong word or cause a false match.
        const std::string line = report.out.substr(at, report.out.find('\n', at) - at);
        // The error stream and the report line pass through the same checks, each with the
        // language expected of it.
        for (const auto& [text, french] : {std::pair{errors.out, c.frenchErrors}, std::pair{line, c.frenchReport}}) {
            SCOPED_TRACE(text);
            EXPECT_NE(text.find("cut.ppm"), std::string::npos);
            if (french) {
                EXPECT_NE(text.find("est tronqu\u00e9e"), std::string::npos);
                // The check starts after the first colon and so leaves out the words in front of
                // it. If there is no colon, npos + 1 wraps to 0 and the whole text is checked.
                EXPECT_EQ(fixture::firstEnglishWord(text.substr(text.find(':') + 1)), "");
                EXPECT_TRUE(fixture::frenchSpacingKept(text.substr(text.find(':') + 1)));
            } else {
                EXPECT_NE(text.find("is truncated"), std::string::npos);
                // Besides two French words these are the French quotation mark and the no-break
                // space, so leftover French punctuation in an English message is caught as well.
                for (const char* word : {"tronqu", "\u00ab", "\u00a0", "illisible"})
                    EXPECT_EQ(text.find(word), std::string::npos) << word;
            }
        }
    }
}

// What is printed but cannot be written (a full disk) is a failure, with the reason.
TEST(Cli, OutputThatCannotBeWrittenExitsOne)
{
    TempDir dir;
    const std::string a = quoted(writeSynth(dir, "a.ppm", 5, 1));
    // A braced list in a range-based for needs elements of one type. The two plain options are
    // therefore wrapped in std::string to match the concatenated ones.
    for (const std::string& args : {"analyse " + a + " " + a, "analyse --json " + a + " " + a, "measure " + a,
                                    "measure --json " + a, std::string("--help"), std::string("--version")}) {
        SCOPED_TRACE(args);
        const CliRun r = cli(args, Keep::ErrorsOutputToFullDisk);
        // Output as short as --version can wait in a buffer until the end of the program, so a
        // status of 1 here also depends on the tool noticing a failure when it flushes.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("cannot write to standard output: "), std::string::npos) << r.out;
    }
}

TEST(Cli, UsageErrorsExitTwo)
{
    // The names a and b do not exist as pictures. Status 2 instead of 1 therefore shows that the
    // command line is judged before a picture is opened. In the last case --count takes out.ppm as
    // its value, which is not a number.
    for (const char* args : {"", "frobnicate", "analyse", "analyse a b c", "analyse --bogus a b", "analyse --seed x a b",
                             "analyse --out", "synth", "synth --size 10 out.ppm", "synth --size 0x5 out.ppm",
                             "synth --grains -3 out.ppm", "synth --count -3 out.ppm", "synth --count out.ppm"}) {
        SCOPED_TRACE(args);
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "") << "usage errors go to standard error";
    }
    const CliRun help = cli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("graniva-cli analyse"), std::string::npos);
    const CliRun version = cli("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, which makes it a starts-with test; a
    // found prefix gives 0. The same form is used for the CSV headers below.
    EXPECT_EQ(version.out.rfind("graniva-cli ", 0), 0u);
}

// Starts from a project file and checks the names, the number and part of the content of the files
// that --out and --stages leave behind.
TEST(Cli, OutAndStagesWriteTheirFiles)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 6, 1), b = writeSynth(dir, "b.ppm", 9, 2);
    writeBytes(dir / "p.prj", a + "\n" + b + "\n");
    const CliRun r = cli("analyse --out '" + dir / "out" + "' --stages '" + dir / "st" + "' '" + dir / "p.prj" + "'");
    ASSERT_EQ(r.status, 0);
    for (const char* f : {"rapport1", "rapport2", "sousf0.ppm", "sousf1.ppm", "sousf2.ppm", "sousf3.ppm", "imgPop1.ppm",
                          "imgPop2.ppm"})
        EXPECT_TRUE(exists(dir / ("out/" + std::string(f)))) << f;
    // Counts whatever is in the folders, so an additional file fails the test even though each
    // expected name is present.
    int outFiles = 0, stageFiles = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "out"))
        ++outFiles;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir / "st"))
        ++stageFiles;
    EXPECT_EQ(outFiles, 8);
    // Twelve of these, six for each picture, are opened by name below; the other two are covered
    // by this count alone.
    EXPECT_EQ(stageFiles, 14);
    // The report must equal, byte for byte, the one made in this process from the same picture
    // with the first worker's settings. This ties the tool to the library's result without copying
    // figures into the test.
    EXPECT_EQ(readBytes(dir / "out/rapport1"), analysis::rundir::formatReport(analysis::chain::runFile(a, analysis::chain::firstWorker()).report()));
    for (const char* k : {"1", "2"})
        for (const char* s : {"-grey.pgm", "-stretched.pgm", "-tophat.pgm", "-mask-tophat.pgm", "-mask-level.pgm",
                              "-mask.pgm"}) {
            GreyImage g;
            std::string why;
            EXPECT_TRUE(g.load((dir / "st/" + std::string(k) + s).c_str(), "PGM", &why)) << why;
            EXPECT_EQ(g.width, 200);
        }
    // The level mask as it enters the sum: worker 1's went through the 3x3 minimum filter.
    GreyImage level;
    // ASSERT stops the test here, because the comparison below reads the image's pixels and must
    // not run on an image that failed to load.
    ASSERT_TRUE(level.load((dir / "st/1-mask-level.pgm").c_str(), "PGM"));
    const analysis::chain::ChainResult direct = analysis::chain::runFile(a, analysis::chain::firstWorker(), {true, {}, {}});
    // Compares as many pixels as the written mask has. Both masks come from the same picture, so
    // they must have the same size for this to be valid.
    EXPECT_TRUE(std::equal(level.data, level.data + level.pixelCount(), direct.stages->maskLevel.data));
}

TEST(Cli, SeedMakesColoursAndSynthReproducible)
{
    TempDir dir;
    // The two commands differ only in their output names, so any difference in content would come
    // from something other than the seed and options.
    ASSERT_EQ(cli("synth --size 240x180 --grains 30 --seed 4 --truth '" + dir / "t1.csv" + "' '" + dir / "s1.ppm" + "'").status, 0);
    ASSERT_EQ(cli("synth --size 240x180 --grains 30 --seed 4 --truth '" + dir / "t2.csv" + "' '" + dir / "s2.ppm" + "'").status, 0);
    EXPECT_EQ(readBytes(dir / "s1.ppm"), readBytes(dir / "s2.ppm"));
    EXPECT_EQ(readBytes(dir / "t1.csv"), readBytes(dir / "t2.csv"));
    EXPECT_EQ(readBytes(dir / "t1.csv").rfind("id,centre x,centre y,pixel count\n", 0), 0u);
    ImgCouleur s;
    ASSERT_TRUE(s.loadPPM((dir / "s1.ppm").c_str()));
    EXPECT_EQ(s.width, 240);
    EXPECT_EQ(s.height, 180);

    const std::string pair = "'" + dir / "s1.ppm" + "' '" + dir / "s2.ppm" + "'";
    // Repeats the same analysis into two folders; with equal seeds the coloured pictures compared
    // next must be identical.
    for (const char* out : {"o1", "o2"})
        ASSERT_EQ(cli("analyse --seed 77 --out '" + dir / out + "' " + pair).status, 0);
    // The path is built as folder plus text, so each name here needs its leading slash.
    for (const char* f : {"/sousf2.ppm", "/sousf3.ppm"})
        EXPECT_EQ(readBytes(dir / "o1" + f), readBytes(dir / "o2" + f)) << f;
    ASSERT_EQ(cli("analyse --seed 78 --out '" + dir / "o3" + "' " + pair).status, 0);
    // Without this check a tool that ignored --seed and used fixed colours would pass the
    // comparisons above.
    EXPECT_NE(readBytes(dir / "o1/sousf2.ppm"), readBytes(dir / "o3/sousf2.ppm"));
}

} // namespace

namespace {

// Tries the options of analyse one after another against a plain run of the same pair, with 6 and
// 9 grains.
TEST(Cli, AnalysisOptions)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 6, 1), b = writeSynth(dir, "b.ppm", 9, 2);
    const std::string pair = quoted(a) + " " + quoted(b);
    const CliRun plain = cli("analyse " + pair);
    ASSERT_EQ(plain.status, 0);

    // --grains and --scale add files and figures; the text report does not change.
    const CliRun scaled = cli("analyse --grains " + quoted(dir / "g") + " --scale 0.25 " + pair);
    ASSERT_EQ(scaled.status, 0);
    EXPECT_EQ(scaled.out, plain.out);
    const std::string csv = readBytes(dir / "g/grains2.csv");
    EXPECT_EQ(csv.rfind("id,area_px,", 0), 0u);
    EXPECT_NE(csv.find(",minor_axis_mm,touches_edge\n"), std::string::npos);
    // One header line and one row for each of the second picture's 9 grains. A missing final
    // newline would also make this count one too low.
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 9) << csv;
    EXPECT_TRUE(exists(dir / "g/grains1.csv"));

    // The exit status is not looked at here; if the tool printed something other than JSON, parse
    // would throw and fail the test.
    const Json j = Json::parse(cli("analyse --json --scale 0.25 " + pair).out);
    EXPECT_EQ(j["scale_mm_per_px"].get<double>(), 0.25);
    EXPECT_TRUE(j["pictures"][1]["distribution"].contains("b_axis_mm"));

    // English text, same figures.
    const CliRun en = cli("analyse --lang en " + pair);
    ASSERT_EQ(en.status, 0);
    // The first match belongs to the first picture, which has 6 grains.
    EXPECT_EQ(figureAfter(en.out, "Total number of grains detected: "), "6");

    // The gravel photograph twice: the default tables differ between the pictures, so they see a
    // change; with the same settings for both there is none at all.
    const std::string gravel = quoted(std::string(GRANIVA_SOURCE_DIR) + "/VX_project/avant.ppm");
    // The empty object leaves the first picture at its default table, and the three values bring
    // the second picture's table into line with it. If the default tables change, these values
    // must follow or the ratios below will no longer be 100.
    writeBytes(dir / "same.json", R"({"pictures": [{}, {"tophat_threshold": 50, "level_offset": 0, "dilate": true}]})");
    const CliRun same = cli("analyse --params " + quoted(dir / "same.json") + " " + gravel + " " + gravel);
    ASSERT_EQ(same.status, 0);
    // Ratios are percentages of the first picture's figure, so the same count twice gives n / n x
    // 100 = 100.
    EXPECT_EQ(figureAfter(same.out, "Evolution de la population de grains: "), "100");
    EXPECT_EQ(figureAfter(same.out, "Evolution du plus gros grain: "), "100");
    EXPECT_EQ(figureAfter(same.out, "Evolution de la moyenne du volume (en pixels) des grains: "), "100");
    const CliRun defaults = cli("analyse " + gravel + " " + gravel);
    EXPECT_NE(figureAfter(defaults.out, "Evolution de la population de grains: "), "100")
        << "the default tables differ between the pictures";
}

// Bad option values and bad parameter files must end with status 2 and a message that names what
// was wrong, before any analysis is done.
TEST(Cli, AnalysisOptionUsageErrors)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 3, 1);
    writeBytes(dir / "even.json", R"({"pictures": [{"element": 12}]})");
    // Past the dialog's ranges: an int's largest offset overflowed s + offset; a 65537 element
    // asked for 17 GB and was then reported as an unreadable picture.
    writeBytes(dir / "offset.json", R"({"pictures": [{"level_offset": 2147483647}]})");
    writeBytes(dir / "element.json", R"({"pictures": [{}, {"element": 65537}]})");
    struct Case {
        std::string args;
        const char* mention;
    };
    // The readable picture is used throughout, so the option is the only thing that can fail. A
    // missing parameter or polygon file counts as a usage error, unlike a missing picture, which
    // gives status 1. The entry for the second picture is also checked by measure, which reads
    // only one picture. The file even.json serves twice: as parameters with an even element, and
    // as a polygon file whose first line is no point.
    for (const Case& c : {Case{"analyse --lang de " + quoted(a) + " " + quoted(a), "--lang"},
                          Case{"analyse --scale 0 " + quoted(a) + " " + quoted(a), "--scale"},
                          Case{"analyse --scale -1 " + quoted(a) + " " + quoted(a), "--scale"},
                          Case{"analyse --scale abc " + quoted(a) + " " + quoted(a), "--scale"},
                          Case{"measure --scale 1e100 --grains " + quoted(dir / "g") + " " + quoted(a),
                               "--scale needs millimetres per pixel from 0.000001 to 10000"},
                          Case{"analyse --params " + quoted(dir / "even.json") + " " + quoted(a) + " " + quoted(a),
                               "pictures[0].element"},
                          Case{"analyse --params " + quoted(dir / "none.json") + " " + quoted(a) + " " + quoted(a),
                               "none.json"},
                          Case{"analyse --params " + quoted(dir / "offset.json") + " " + quoted(a) + " " + quoted(a),
                               "pictures[0].level_offset: a whole number from -255 to 255 is needed"},
                          Case{"analyse --json --params " + quoted(dir / "element.json") + " " + quoted(a) + " " +
                                   quoted(a),
                               "pictures[1].element: an odd number from 1 to 255 is needed"},
                          Case{"measure --params " + quoted(dir / "element.json") + " " + quoted(a),
                               "pictures[1].element: an odd number from 1 to 255 is needed"},
                          Case{"analyse --json " + quoted(a), "is a picture"},
                          Case{"analyse --grains " + quoted(a), "project file or two pictures"},
                          Case{"analyse " + quoted(a), "project file or two pictures"},
                          Case{"analyse --detector Photo " + quoted(a) + " " + quoted(a), "--detector"},
                          Case{"analyse --grain-size 30-10 " + quoted(a) + " " + quoted(a), "--grain-size"},
                          Case{"analyse --grain-size 10 " + quoted(a) + " " + quoted(a), "--grain-size"},
                          Case{"analyse --grain-size 2-9mm " + quoted(a) + " " + quoted(a), "needs a scale"},
                          Case{"analyse --grain-size 1-5000 " + quoted(a) + " " + quoted(a), "outside 1 to 4095"},
                          Case{"measure " + quoted(a) + " " + quoted(a), "measure takes one picture"},
                          Case{"measure --edge-grains all " + quoted(a), "--edge-grains"},
                          Case{"measure --roi 10,10,50 " + quoted(a), "--roi needs x,y,w,h"},
                          Case{"measure --roi 10,10,0,50 " + quoted(a), "--roi needs x,y,w,h"},
                          Case{"measure --roi -1,10,5,50 " + quoted(a), "--roi needs x,y,w,h"},
                          Case{"measure --roi 10,10,5,5,5 " + quoted(a), "--roi needs x,y,w,h"},
                          Case{"measure --roi-polygon " + quoted(dir / "none.txt") + " " + quoted(a), "none.txt"},
                          Case{"measure --roi-polygon " + quoted(dir / "even.json") + " " + quoted(a), "line 1"},
                          Case{"measure --roi 1,1,5,5 --roi-polygon " + quoted(dir / "none.txt") + " " + quoted(a),
                               "one region of interest"},
                          Case{"measure --out x " + quoted(a), "unknown option --out"}}) {
        SCOPED_TRACE(c.args);
        // The true keeps standard error, where these messages are written.
        const CliRun r = cli(c.args, true);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.out.find(c.mention), std::string::npos) << r.out;
    }
}

// Covers measure from text report to stage files, including its agreement with analyse and the
// separate steps of the photo detector.
TEST(Cli, MeasureOnePicture)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 7, 3);
    const CliRun text = cli("measure --scale 0.5 --grains " + quoted(dir / "g") + " " + quoted(a));
    ASSERT_EQ(text.status, 0) << text.out;
    // The line is matched whole, with all three counts: 7 found, 7 large enough for the
    // distribution, and none cut by the edge.
    EXPECT_NE(text.out.find("detector: tophat\ngrains: 7 (7 of at least 20 px in the distribution; 0 cut by the edge, "
                            "left out)\n"),
              std::string::npos)
        << text.out;
    // A line ending in millimetres shows that the scale reached the printed sizes.
    EXPECT_NE(text.out.find(" mm\n"), std::string::npos) << text.out;
    const std::string csv = readBytes(dir / "g/grains1.csv");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 7) << csv;

    // The JSON is analyse's object for that picture, figures and parameters alike.
    const Json one = Json::parse(cli("measure --json " + quoted(a)).out);
    const Json pair = Json::parse(cli("analyse --json " + quoted(a) + " " + quoted(a)).out);
    // Compares the whole objects, so measure must use the first picture's settings. The defaults
    // of the two pictures differ, and pictures[1] would not match.
    EXPECT_EQ(one, pair["pictures"][0]);

    // The grain-size hint in millimetres reaches the parameters in pixels.
    const Json hinted = Json::parse(cli("measure --json --detector photo --scale 0.5 --grain-size 5-40mm " + quoted(a)).out);
    EXPECT_EQ(hinted["parameters"]["detector"], "photo");
    // Millimetres are divided by the scale: 5 / 0.5 gives 10 pixels and 40 / 0.5 gives 80.
    EXPECT_EQ(hinted["parameters"]["grain_min_px"], 10);
    EXPECT_EQ(hinted["parameters"]["grain_max_px"], 80);

    // The photo detector's stages: the grey picture, its own steps, the mask and the regions.
    ASSERT_EQ(cli("measure --detector photo --stages " + quoted(dir / "st") + " " + quoted(a)).status, 0);
    std::vector<std::string> stages;
    // A directory is listed in no particular order, so the names are collected first and then
    // searched for one by one.
    for (const auto& entry : std::filesystem::directory_iterator(dir / "st"))
        stages.push_back(entry.path().filename().string());
    for (const char* name : {"1-grey.pgm", "1-mask.pgm", "1-regions.ppm"})
        EXPECT_NE(std::find(stages.begin(), stages.end(), name), stages.end()) << name;
    // Three stages are named above, so more than four files means that at least two others were
    // written.
    EXPECT_GT(stages.size(), 4u) << "the detector's own steps are written too";
    EXPECT_EQ(std::find(stages.begin(), stages.end(), "1-stretched.pgm"), stages.end()) << "no top-hat stage";
    GreyImage grey;
    ASSERT_TRUE(grey.load((dir / "st/1-grey.pgm").c_str(), "PGM"));
    EXPECT_EQ(grey.width, 200) << "the picture's own grey, not a step's reduced one";

    // By default standard output is kept, so the name must appear in the report itself and not
    // only among the errors.
    const CliRun unread = cli("measure " + quoted(dir / "none.ppm"));
    EXPECT_EQ(unread.status, 1);
    EXPECT_NE(unread.out.find("none.ppm"), std::string::npos) << unread.out;
}

// The region of interest as a rectangle, as a polygon file and in the parameter file gives the
// same figures; grains it cuts are edge grains, left out unless asked for.
TEST(Cli, RegionOfInterestAndEdgeGrains)
{
    TempDir dir;
    // The options are set here instead of through writeSynth, because this test compares runs with
    // one another and needs no exact number of isolated grains.
    synth::Options o;
    o.width = 240;
    o.height = 200;
    o.grains = 40;
    o.seed = 5;
    ASSERT_TRUE(synth::make(o).picture.savePPM((dir / "a.ppm").c_str()));
    const std::string a = quoted(dir / "a.ppm");
    // The corners follow from the rectangle: 30 + 150 = 180 and 20 + 120 = 140. The lines separate
    // x and y by a space, a comma, or both, and begin with a comment line, so each of these forms
    // must be accepted.
    writeBytes(dir / "roi.txt", "# the rectangle 30,20,150,120\n30 20\n180,20\n180 140\n30, 140\n");
    writeBytes(dir / "roi.json", R"({"pictures": [{"roi": [[30, 20], [180, 20], [180, 140], [30, 140]]}]})");

    const Json whole = Json::parse(cli("measure --json " + a).out);
    const Json rect = Json::parse(cli("measure --json --roi 30,20,150,120 " + a).out);
    const Json polygon = Json::parse(cli("measure --json --roi-polygon " + quoted(dir / "roi.txt") + " " + a).out);
    const Json file = Json::parse(cli("measure --json --params " + quoted(dir / "roi.json") + " " + a).out);
    EXPECT_EQ(rect["distribution"], polygon["distribution"]);
    EXPECT_EQ(rect["distribution"], file["distribution"]);
    // A rectangle is kept as its four corners, starting at the top left and going round by way of
    // the top right, so all three ways of giving the region end in the same form.
    EXPECT_EQ(rect["parameters"]["roi"], Json::parse("[[30, 20], [180, 20], [180, 140], [30, 140]]"));
    EXPECT_LT(rect["regions"].get<int>(), whole["regions"].get<int>());
    const Json& d = rect["distribution"];
    EXPECT_GT(d["edge_grains"].get<int>(), 0) << "40 grains on 240 x 200: some cross the region's border";
    EXPECT_EQ(d["edge_grains_counted"], false);

    const Json all = Json::parse(cli("measure --json --edge-grains include --roi 30,20,150,120 " + a).out);
    // Including edge grains must add exactly those that were left out: with 12 counted and 5 cut,
    // the new count would have to be 17.
    EXPECT_EQ(all["distribution"]["count"].get<int>(), d["count"].get<int>() + d["edge_grains"].get<int>());
    EXPECT_EQ(all["distribution"]["edge_grains_counted"], true);
    EXPECT_EQ(all["parameters"]["edge_grains"], "include");

    // The grain table flags them, one row per grain.
    ASSERT_EQ(cli("measure --roi 30,20,150,120 --grains " + quoted(dir / "g") + " " + a).status, 0);
    const std::string csv = readBytes(dir / "g/grains1.csv");
    // The table has one header line, and its rows include the cut grains, so the number of lines
    // is the region count plus one.
    EXPECT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), rect["regions"].get<std::size_t>() + 1);
    std::size_t edgeRows = 0;
    // touches_edge is the last column, so a 1 between a comma and the line end is that flag and
    // cannot be an id or an area.
    for (std::size_t at = csv.find(",1\n"); at != std::string::npos; at = csv.find(",1\n", at + 1))
        ++edgeRows;
    EXPECT_GE(edgeRows, d["edge_grains"].get<std::size_t>()) << "small cut grains are flagged too";
}

// A pixel size found in the file is only suggested in a note on standard error. Figures stay in
// pixels until the user gives --scale.
TEST(Cli, GeoTiffPixelSizeIsOfferedNotApplied)
{
    TempDir dir;
    const std::string g = dir / "ortho.tif";
    ASSERT_TRUE(fixture::writeGeoTiff(g, 120, 100, {{0.0012, 0.0012, 0}, {{1024, 1}, {3076, 9001}}}));
    // The file gives 0.0012 metres per pixel, which is 1.2 in the millimetres that --scale
    // expects.
    const std::string note = "'" + g + "' is a GeoTIFF of 1.2 mm per pixel; give --scale 1.2";

    const CliRun measured = cli("measure " + quoted(g));
    ASSERT_EQ(measured.status, 0);
    // The space after 15 keeps a longer number such as 150 from matching.
    EXPECT_NE(measured.out.find("grains: 15 "), std::string::npos) << measured.out;
    EXPECT_NE(measured.out.find(" px\n"), std::string::npos) << "the scale is offered, not applied";
    EXPECT_NE(cli("measure " + quoted(g), true).out.find(note), std::string::npos);
    // Nothing at all may be written to standard error here, so any new warning for this run would
    // fail the test.
    EXPECT_EQ(cli("measure --scale 1.2 " + quoted(g), true).out, "") << "no note once a scale is given";

    const Json one = Json::parse(cli("measure --json " + quoted(g)).out);
    EXPECT_EQ(one["geotiff_mm_per_px"].get<double>(), 1.2);
    EXPECT_FALSE(one["distribution"].contains("b_axis_mm"));

    const std::string a = writeSynth(dir, "a.ppm", 4, 1);
    const Json pair = Json::parse(cli("analyse --json " + quoted(g) + " " + quoted(a)).out);
    EXPECT_EQ(pair["pictures"][0]["geotiff_mm_per_px"].get<double>(), 1.2);
    // The key is left out for a picture without a pixel size, not set to null, while the scale
    // that applies to both pictures is present and null.
    EXPECT_FALSE(pair["pictures"][1].contains("geotiff_mm_per_px"));
    EXPECT_TRUE(pair["scale_mm_per_px"].is_null());
    const std::string notes = cli("analyse " + quoted(g) + " " + quoted(g), true).out;
    // One note for each picture given, even when both are the same file, so two lines are
    // expected.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 2) << notes;
    EXPECT_NE(notes.find(note), std::string::npos) << notes;

    // Degrees are no length: said, and not offered.
    const std::string degrees = dir / "degrees.tif";
    ASSERT_TRUE(fixture::writeGeoTiff(degrees, 120, 100, {{1e-7, 1e-7, 0}, {{1024, 2}, {2054, 9102}}}));
    const std::string said = cli("measure " + quoted(degrees), true).out;
    EXPECT_NE(said.find("'" + degrees + "' is a GeoTIFF whose pixel size is not offered as the scale: its pixel size is an angle"),
              std::string::npos) << said;
    EXPECT_FALSE(Json::parse(cli("measure --json " + quoted(degrees)).out).contains("geotiff_mm_per_px"));

    // A cut TIFF is an error naming the file, never a picture without grains.
    const std::string cut = dir.write("cut.tif", fixture::greyTiff(64, 64, 4096).substr(0, 2000));
    // A file cut short counts as a picture that cannot be read, hence status 1 and a message with
    // its path.
    const CliRun refused = cli("measure " + quoted(cut));
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("'" + cut + "' is truncated"), std::string::npos) << refused.out;
}

} // namespace

namespace {

// Two bright discs of radius 14 whose centres are 24 pixels apart: one clump with a neck.
ImgCouleur touchingDiscs()
{
    // The discs reach from x = 34 to 86 and from y = 26 to 54, well inside the picture, so the
    // border plays no part in the result.
    ImgCouleur p(120, 80);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Compares squared distances in whole numbers, with no rounding. Halfway, at x = 60,
            // 12 x 12 + 7 x 7 = 193 is within 196 but 8 rows away is not. The neck is therefore 15
            // pixels high, against 29 for a full disc.
            const auto inside = [&](int cx) { return (x - cx) * (x - cx) + (y - 40) * (y - 40) <= 14 * 14; };
            p.data[y * p.width + x] = inside(48) || inside(72) ? 0xE0E0E0u : 0x303030u;
        }
    return p;
}

// The same clump is analysed with and without --split, and then with the setting in a parameter
// file for one picture only.
TEST(Cli, SplitSeparatesTouchingGrains)
{
    TempDir dir;
    ASSERT_TRUE(touchingDiscs().savePPM((dir / "discs.ppm").c_str()));
    const std::string pair = quoted(dir / "discs.ppm") + " " + quoted(dir / "discs.ppm");
    const Json plain = Json::parse(cli("analyse --json " + pair).out);
    const CliRun splitRun = cli("analyse --json --split " + pair);
    ASSERT_EQ(splitRun.status, 0);
    const Json split = Json::parse(splitRun.out);
    for (std::size_t k = 0; k < 2; ++k) {
        // The neck joins the discs, so they count as one region unless they are split. This also
        // proves that the picture really needs splitting.
        EXPECT_EQ(plain["pictures"][k]["regions"], 1);
        EXPECT_EQ(split["pictures"][k]["regions"], 2);
        EXPECT_EQ(split["pictures"][k]["parameters"]["split"], true);
    }
    writeBytes(dir / "split.json", R"({"pictures": [{"split": true}, {}]})");
    const Json fromFile = Json::parse(cli("analyse --json --params " + quoted(dir / "split.json") + " " + pair).out);
    // Only the first entry asks for a split. Different counts for the same picture show that the
    // setting applies to each picture separately.
    EXPECT_EQ(fromFile["pictures"][0]["regions"], 2);
    EXPECT_EQ(fromFile["pictures"][1]["regions"], 1);
}

TEST(Cli, SynthCountAndItsDeprecatedName)
{
    TempDir dir;
    // Keeps standard error, so the `out` of these runs holds warnings and not the tool's normal
    // output.
    const auto synth = [&](const std::string& count, const std::string& name) {
        return cli("synth --size 160x120 --seed 3 " + count + " --truth " + quoted(dir / (name + ".csv")) + " " +
                       quoted(dir / (name + ".ppm")),
                   true);
    };
    const CliRun count = synth("--count 12", "count");
    ASSERT_EQ(count.status, 0);
    EXPECT_EQ(count.out, "") << "--count says nothing";
    const CliRun alias = synth("--grains 12", "alias");
    ASSERT_EQ(alias.status, 0);
    // The old name must still work with status 0 and the same files. The text is compared whole,
    // so exactly one line of warning is allowed.
    EXPECT_EQ(alias.out, "graniva-cli synth: --grains is deprecated, use --count\n");
    EXPECT_EQ(readBytes(dir / "alias.ppm"), readBytes(dir / "count.ppm"));
    EXPECT_EQ(readBytes(dir / "alias.csv"), readBytes(dir / "count.csv"));
    ASSERT_EQ(synth("--count 13", "other").status, 0);
    // Without a count that gives a different table, an option that was accepted and then ignored
    // would pass the comparisons above.
    EXPECT_NE(readBytes(dir / "other.csv"), readBytes(dir / "count.csv")) << "the count is taken";
}

// The photo scene end to end: repeatable, its label picture agrees with its truth table, the
// bright scene is still the default, and bad values are usage errors.
TEST(Cli, SynthPhotoScene)
{
    TempDir dir;
    // Each call writes three files under one name: the picture, the table of axes and the label
    // picture.
    const auto synth = [&](const std::string& options, const std::string& name) {
        return cli("synth --size 200x150 --count 25 --seed 5 " + options + " --truth-axes " + quoted(dir / (name + ".csv")) +
                   " --truth-labels " + quoted(dir / (name + "-labels.ppm")) + " " + quoted(dir / (name + ".ppm")));
    };
    ASSERT_EQ(synth("--scene photo", "a").status, 0);
    ASSERT_EQ(synth("--scene photo", "b").status, 0);
    EXPECT_EQ(readBytes(dir / "a.ppm"), readBytes(dir / "b.ppm"));
    EXPECT_EQ(readBytes(dir / "a.csv"), readBytes(dir / "b.csv"));
    ASSERT_EQ(synth("", "bright").status, 0);
    ASSERT_EQ(synth("--scene bright", "named").status, 0);
    EXPECT_EQ(readBytes(dir / "bright.ppm"), readBytes(dir / "named.ppm"));
    // Shows that --scene has an effect; otherwise the equal files above would prove nothing about
    // the default.
    EXPECT_NE(readBytes(dir / "bright.ppm"), readBytes(dir / "a.ppm"));

    ImgCouleur labels;
    ASSERT_TRUE(labels.loadPPM((dir / "a-labels.ppm").c_str()));
    std::vector<long> area;
    // A pixel's whole colour value is the id of its grain, with 0 for the background, so it can be
    // used directly as an index into the areas.
    for (std::size_t k = 0; k < labels.pixelCount(); ++k) {
        // The list grows as higher ids turn up and ends with the largest id plus one entries. An
        // id with no pixels keeps an area of 0 and is then caught against the table.
        if (labels.data[k] >= area.size())
            area.resize(labels.data[k] + 1, 0);
        ++area[labels.data[k]];
    }
    const std::string csv = readBytes(dir / "a.csv");
    // Entry 0 stands for the background and the table has a header line, so the two sizes match:
    // ids 1 to 25 would give 26 entries and 26 lines.
    ASSERT_EQ(static_cast<std::size_t>(std::count(csv.begin(), csv.end(), '\n')), area.size()) << "a row per id";
    std::size_t at = csv.find('\n') + 1;
    // `at` moves to the character after each newline, so it points at the start of the row for
    // `id` as long as the two advance together.
    for (std::size_t id = 1; id < area.size(); ++id, at = csv.find('\n', at) + 1) {
        unsigned rowId = 0;
        long rowArea = 0;
        // The starred fields read past the two centre columns without storing them, and sscanf
        // does not count them, so 2 means that both the id and the area were read.
        ASSERT_EQ(std::sscanf(csv.c_str() + at, "%u,%*f,%*f,%ld", &rowId, &rowArea), 2) << csv.substr(at, 40);
        EXPECT_EQ(rowId, id);
        EXPECT_EQ(rowArea, area[id]) << "grain " << id;
    }
    // An option without its value is followed by the picture's path here, so what should have been
    // the output name comes where a value is expected.
    for (const char* bad : {"--scene", "--scene pebbles", "--scene PHOTO", "--truth-labels"})
        EXPECT_EQ(cli(std::string("synth ") + bad + " " + quoted(dir / "t.ppm")).status, 2) << bad;
}

// Gives all the shape options together in one accepted command, then one bad value at a time.
TEST(Cli, SynthShapeOptions)
{
    TempDir dir;
    const CliRun r = cli("synth --size 300x200 --grains 30 --touching 0.5 --cluster 3 --overlap 0.2 --shapes ellipses "
                         "--aspect 0.5:0.8 --truth-axes " + quoted(dir / "axes.csv") + " " + quoted(dir / "s.ppm"));
    ASSERT_EQ(r.status, 0);
    const std::string axes = readBytes(dir / "axes.csv");
    EXPECT_EQ(axes.rfind("id,centre_x,centre_y,area_px,major_axis_px,minor_axis_px,touching\n", 0), 0u) << axes;
    // The last column is the touching flag, so a row ending in 1 is a grain marked as touching
    // another.
    EXPECT_NE(axes.find(",1\n"), std::string::npos) << "some grains touch";
    // The values lie outside what is accepted or are malformed; the aspect range, for instance,
    // must go from the smaller number to the larger.
    for (const char* bad : {"--touching 2", "--touching x", "--cluster 1", "--shapes round", "--aspect 0.9:0.5",
                            "--overlap -1"})
        EXPECT_EQ(cli(std::string("synth ") + bad + " " + quoted(dir / "t.ppm")).status, 2) << bad;
}

} // namespace

namespace {

// The largest value of a label TIFF, read through libtiff; 0 when it cannot be read.
std::uint32_t largestLabel(const std::string& path, std::uint32_t& w, std::uint32_t& h)
{
    // If the file does not open, w and h keep the caller's values, so callers should set them to 0
    // first.
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t)
        return 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    // TIFFReadScanline fills one whole line without knowing the buffer's size, so the file must
    // have a single 32-bit sample per pixel.
    std::vector<std::uint32_t> row(w);
    std::uint32_t largest = 0;
    for (std::uint32_t y = 0; y < h; ++y) {
        if (TIFFReadScanline(t, row.data(), y) < 0)
            largest = 0, y = h;
        for (const std::uint32_t v : row)
            largest = std::max(largest, v);
    }
    TIFFClose(t);
    return largest;
}

} // namespace

// --export writes each read picture's outlines, overlay and labels under its number; the
// GeoJSON and the labels hold the grains of the table, the overlay is the picture's size.
TEST(Cli, ExportWritesEachPicturesGrainsForOtherTools)
{
    TempDir dir;
    const std::string a = writeSynth(dir, "a.ppm", 7, 3), b = writeSynth(dir, "b.ppm", 5, 4);
    const CliRun pair = cli("analyse --export " + quoted(dir / "ex") + " --grains " + quoted(dir / "g") + " " + quoted(a) +
                            " " + quoted(b));
    ASSERT_EQ(pair.status, 0) << pair.out;
    // File names count the pictures from 1, whereas the JSON array counts them from 0.
    for (const auto& [k, grains] : {std::pair{1, 7u}, std::pair{2, 5u}}) {
        const std::string prefix = dir / ("ex/" + std::to_string(k));
        const Json doc = Json::parse(readBytes(prefix + "-grains.geojson"));
        EXPECT_EQ(doc["features"].size(), grains);
        EXPECT_EQ(doc["graniva"]["coordinates"], "pixels");
        std::uint32_t w = 0, h = 0;
        // Labels are numbered from 1 without gaps, so the largest equals the number of grains. The
        // call also fills w and h, which are checked after it.
        EXPECT_EQ(largestLabel(prefix + "-labels.tif", w, h), grains);
        EXPECT_EQ(w, 200u);
        EXPECT_EQ(h, 160u);
        ImgCouleur overlay;
        ASSERT_TRUE(decodePicture((prefix + "-overlay.png").c_str(), overlay));
        EXPECT_EQ(overlay.width, 200);
        EXPECT_EQ(overlay.height, 160);
    }

    // measure: picture 1's names; ids on the overlay change it.
    ASSERT_EQ(cli("measure --export " + quoted(dir / "m") + " --export-ids " + quoted(a)).status, 0);
    EXPECT_NE(readBytes(dir / "m/1-overlay.png"), readBytes(dir / "ex/1-overlay.png"));
    // Only the overlay may change with the ids. Labels and outlines must stay the same bytes, also
    // between measure and analyse.
    EXPECT_EQ(readBytes(dir / "m/1-labels.tif"), readBytes(dir / "ex/1-labels.tif"));
    EXPECT_EQ(readBytes(dir / "m/1-grains.geojson"), readBytes(dir / "ex/1-grains.geojson"));

    // A picture that cannot be read has no files; the other one has them.
    const CliRun half = cli("analyse --export " + quoted(dir / "half") + " " + quoted(a) + " " + quoted(dir / "none.ppm"));
    EXPECT_EQ(half.status, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "half/1-grains.geojson"));
    EXPECT_FALSE(std::filesystem::exists(dir / "half/2-grains.geojson"));

    // Asking for ids without --export is a usage error, and so is --export as the last word with
    // no folder after it.
    EXPECT_EQ(cli("measure --export-ids " + quoted(a)).status, 2);
    EXPECT_EQ(cli("analyse " + quoted(a) + " " + quoted(b) + " --export").status, 2);
}

TEST(Cli, ExportOfAGeoTiffIsInMapCoordinates)
{
    TempDir dir;
    const std::string g = dir / "ortho.tif";
    fixture::GeoTags tags{{0.5, 0.5, 0}, {{1024, 1}, {3072, 32610}}};
    // Ties the picture's origin to x 500000, y 4000000. At 0.5 per pixel the 120 columns reach 60
    // further in x, and the 100 rows go 50 down in y, because map y falls as the row number rises.
    tags.tiepoint = {0, 0, 0, 500000, 4000000, 0};
    ASSERT_TRUE(fixture::writeGeoTiff(g, 120, 100, tags));
    ASSERT_EQ(cli("measure --export " + quoted(dir / "ex") + " " + quoted(g)).status, 0);
    const Json doc = Json::parse(readBytes(dir / "ex/1-grains.geojson"));
    EXPECT_EQ(doc["graniva"]["coordinates"], "map");
    // The code 32610 given in the file's tags must come back in the name of the coordinate system.
    EXPECT_EQ(doc["crs"]["properties"]["name"], "urn:ogc:def:crs:EPSG::32610");
    ASSERT_EQ(doc["features"].size(), 15u);
    // The picture spans x 500000 .. 500060 and y 3999950 .. 4000000 on the map.
    for (const Json& f : doc["features"])
        for (const Json& point : f["geometry"]["coordinates"][0]) {
            // The first ring of a GeoJSON polygon is its outer one. The bounds are inclusive,
            // since an outline may run along the picture's border.
            EXPECT_TRUE(point[0] >= 500000.0 && point[0] <= 500060.0) << point;
            EXPECT_TRUE(point[1] >= 3999950.0 && point[1] <= 4000000.0) << point;
        }
}

// A project moved with its pictures opens from any working folder; a picture in neither place
// is reported with both.
TEST(Cli, ProjectPicturesBesideTheProject)
{
    TempDir dir;
    // The folders must exist before writeSynth and writeBytes put files into them.
    std::filesystem::create_directories(dir / "work");
    std::filesystem::create_directories(dir / "proj");
    writeSynth(dir, "proj/a.ppm", 5, 1);
    writeSynth(dir, "proj/b.ppm", 7, 2);
    // The names carry no folder and the working folder below is an empty one, so the pictures can
    // be found only beside the project.
    writeBytes(dir / "proj/moved.prj", "a.ppm\nb.ppm\n");
    writeBytes(dir / "proj/broken.prj", "a.ppm\ngone.ppm\n");
    // The tool inherits this process's working folder, and the relative paths below depend on it.
    // The object has a name so that it lives until the end of the test; a temporary would be gone
    // before the first run.
    const InWorkingFolder work(dir / "work");
    const CliRun moved = cli("analyse --json ../proj/moved.prj");
    ASSERT_EQ(moved.status, 0) << moved.out;
    const Json j = Json::parse(moved.out);
    // The path shown is the one that was really opened, the project's folder joined with the name
    // in the file.
    EXPECT_EQ(j["pictures"][0]["path"], "../proj/a.ppm");
    EXPECT_EQ(j["pictures"][1]["path"], "../proj/b.ppm");
    const CliRun broken = cli("analyse --lang en ../proj/broken.prj"); // the report says it
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("neither in the working folder ('gone.ppm') nor beside the project file "
                              "('../proj/gone.ppm')"),
              std::string::npos)
        << broken.out;
}
