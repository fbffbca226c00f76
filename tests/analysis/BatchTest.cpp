// SPDX-License-Identifier: GPL-3.0-or-later
// The file side of batch: manifests, pair folders, result.json completeness, the summary rows,
// shards and their merge, and the chain's reused buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "TempDir.h"
#include "analysis/batch/BatchManifest.h"
#include "analysis/batch/BatchPair.h"
#include "analysis/batch/BatchRun.h"
#include "analysis/batch/BatchShard.h"
#include "analysis/batch/BatchSummary.h"
#include "analysis/chain/ChainWorkspace.h"
#include "analysis/io/Csv.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/ResultJson.h"
#include "cli/Synth.h"

namespace {

using Json = nlohmann::json;

// Runs the batch code on small synthetic pictures and hand-written manifests, and compares what it
// writes with a second computation or with literal text. The run tests keep one order: create the
// output folder, call runPair for each selected pair, call finishRun, then read the summary or
// pass the folders to mergeShards. Pictures come from fixed seeds, so two runs can be compared
// byte for byte. Each test that needs files makes its own temporary folder, and the tests of
// names, shard texts and CSV fields work on strings alone.
std::string synthPicture(const TempDir& dir, const std::string& name, unsigned seed, unsigned w = 200, unsigned h = 160)
{
    synth::Options o;
    o.width = w;
    o.height = h;
    o.grains = 12;
    o.seed = seed;
    const std::string path = dir / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(synth::make(o).picture.savePPM(path.c_str()));
    return path;
}

// Builds a pair without a manifest: the paths are used both as the text shown in the summary and
// as the files to open, with no folder put in front.
analysis::batch::PairEntry entry(const std::string& name, const std::string& before, const std::string& after)
{
    analysis::batch::PairEntry e{name, before, after, {}};
    e.pictures.paths = {before, after};
    return e;
}

// Ends each field with a bar, so empty fields still count: three empty fields give three bars. A
// failed comparison then shows the whole record.
std::string joined(const analysis::io::csv::Record& r)
{
    std::string out;
    for (const std::string& f : r)
        out += f + "|";
    return out;
}

} // namespace

TEST(BatchCsv, ParsesQuotedFieldsAndWritesThemBack)
{
    struct Case {
        std::string text;
        std::vector<analysis::io::csv::Record> records;
    };
    // In order: plain rows; a blank line that gives no record, with a doubled quote read as one; a
    // byte order mark dropped, a line break kept inside quotes and an empty last field after a
    // trailing comma; a last line without its end; and commas alone, which do make a record.
    const std::vector<Case> cases = {
        {"a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        {"a,b\r\n\r\nx,\"y, \"\"z\"\"\"\r\n", {{"a", "b"}, {"x", "y, \"z\""}}},
        {"\xEF\xBB\xBFname\n\"two\nlines\",\n", {{"name"}, {"two\nlines", ""}}},
        {"last,without,end", {{"last", "without", "end"}}},
        {",,\n", {{"", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<analysis::io::csv::ParsedRecord> got;
        std::string error;
        ASSERT_TRUE(analysis::io::csv::parse(c.text, got, error)) << error;
        // The counts must agree before the loop uses one index on both lists.
        ASSERT_EQ(got.size(), c.records.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].fields, c.records[k]);
            // Written and read again, a record comes back whole.
            std::vector<analysis::io::csv::ParsedRecord> again;
            ASSERT_TRUE(analysis::io::csv::parse(analysis::io::csv::line(c.records[k]), again, error));
            ASSERT_EQ(again.size(), 1u);
            EXPECT_EQ(again[0].fields, c.records[k]);
        }
    }
    // Only the fields holding a comma or a quote get quotes. The byte that is not UTF-8 comes out
    // as the four characters \xFF, so such a field does not survive a round trip and is checked
    // here instead.
    EXPECT_EQ(analysis::io::csv::line({"plain", "a,b", "say \"x\"", "bad \xFF byte"}), "plain,\"a,b\",\"say \"\"x\"\"\",bad \\xFF byte\n");
    // A quote that never closes, and text directly after a closing quote: both are errors, and the
    // message has to speak of a line.
    for (const std::string bad : {"a,\"open\n", "a,\"closed\"x,b\n"}) {
        std::vector<analysis::io::csv::ParsedRecord> got;
        std::string error;
        EXPECT_FALSE(analysis::io::csv::parse(bad, got, error)) << bad;
        EXPECT_NE(error.find("line"), std::string::npos) << error;
    }
}

TEST(BatchManifest, CsvPathsAreRelativeToItsFolder)
{
    TempDir dir;
    const std::string manifest = dir.write("m/list.csv", "");
    std::filesystem::create_directories(dir / "m");
    // The rows differ in line ending too: only the second ends in CRLF, and its quoted name
    // contains the separator. The third leaves its last field empty.
    writeBytes(manifest, "name,before,after\n"
                         "plot 1,pics/a.ppm,pics/b.ppm\n"
                         "\"été, 2\",/abs/a.ppm,../b.ppm\r\n"
                         "no after,pics/a.ppm,\n");
    std::vector<analysis::batch::PairEntry> pairs;
    std::string error;
    ASSERT_TRUE(analysis::batch::readManifest(manifest, pairs, error)) << error;
    ASSERT_EQ(pairs.size(), 3u);
    const std::string m = dir / "m/";
    EXPECT_EQ(pairs[0].name, "plot 1");
    // The entry keeps two forms of each path: the manifest's own text here, and the one to open in
    // pictures.paths.
    EXPECT_EQ(pairs[0].before, "pics/a.ppm"); // as the manifest gives it
    EXPECT_EQ(pairs[0].pictures.paths[0], m + "pics/a.ppm");
    EXPECT_EQ(pairs[0].pictures.paths[1], m + "pics/b.ppm");
    EXPECT_TRUE(pairs[0].pictures.complete());
    EXPECT_EQ(pairs[1].name, "été, 2");
    // An absolute path does not get the manifest's folder in front, and the relative one below
    // keeps its .. unresolved.
    EXPECT_EQ(pairs[1].pictures.paths[0], "/abs/a.ppm");
    EXPECT_EQ(pairs[1].pictures.paths[1], m + "../b.ppm");
    EXPECT_TRUE(pairs[2].pictures.errors[0].empty());
    EXPECT_NE(pairs[2].pictures.errors[1].find("column 'after' on line 4"), std::string::npos)
        << pairs[2].pictures.errors[1];
}

TEST(BatchManifest, FolderOfProjectsInByteOrder)
{
    TempDir dir;
    // A folder whose name ends in .prj, which must not be taken for a project file.
    std::filesystem::create_directories(dir / "prj/sub.prj");
    writeBytes(dir / "prj/b.prj", "pics/b1.ppm\npics/b2.ppm\n");
    writeBytes(dir / "prj/Z.prj", "pics/c1.ppm\r\npics/c2.ppm\r\n");
    writeBytes(dir / "prj/a b.prj", "pics/a1.ppm\n");
    writeBytes(dir / "prj/notes.txt", "not a pair\n");
    std::vector<analysis::batch::PairEntry> pairs;
    std::string error;
    ASSERT_TRUE(analysis::batch::readManifest(dir / "prj", pairs, error)) << error;
    std::vector<std::string> names;
    for (const analysis::batch::PairEntry& p : pairs)
        names.push_back(p.name);
    // Names lose their extension, and neither notes.txt nor sub.prj gives a pair. Byte order puts
    // Z (0x5A) before a (0x61).
    EXPECT_EQ(names, (std::vector<std::string>{"Z", "a b", "b"})); // capitals first
    // The lines are relative to the working directory, as in every project file.
    EXPECT_EQ(pairs[0].pictures.paths[0], "pics/c1.ppm");
    EXPECT_EQ(pairs[0].after, "pics/c2.ppm");
    EXPECT_EQ(pairs[1].before, "pics/a1.ppm");
    // A project with a single line still gives a pair: its first picture is usable and the second
    // carries the error.
    EXPECT_NE(pairs[1].pictures.errors[1].find("no line 2"), std::string::npos) << pairs[1].pictures.errors[1];
}

TEST(BatchManifest, MalformedManifestsAreRefusedWithTheReason)
{
    struct Case {
        std::string text;
        std::string reason;
    };
    // Unlike a missing picture path, each of these refuses the whole manifest. The columns must
    // come in the fixed order, and names must be unique both as written and as folders: a/b and
    // a_b differ as text but share the folder a_b. summary.csv is refused because the run writes a
    // file of that name in the same place.
    const std::vector<Case> cases = {
        {"", "header"},
        {"name,after,before\na,x,y\n", "header"},
        {"name,before,after\na,x\n", "2 fields instead of 3"},
        {"name,before,after\na,x,y\nb,x,y\na,x,y\n", "'a' is used twice"},
        {"name,before,after\n,x,y\n", "no name"},
        {"name,before,after\n..,x,y\n", "cannot name a pair's folder"},
        {"name,before,after\nsummary.csv,x,y\n", "cannot name a pair's folder"},
        {"name,before,after\na/b,x,y\na_b,x,y\n", "same folder name 'a_b'"},
        {"name,before,after\n\"a,x,y\n", "not closed"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<analysis::batch::PairEntry> pairs;
        std::string error;
        EXPECT_FALSE(analysis::batch::readManifest(dir.write("m.csv", c.text), pairs, error));
        // Only a part of the message is compared, so its wording can grow around the reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::vector<analysis::batch::PairEntry> pairs;
    std::string error;
    // A manifest that cannot be found has to be named in the error.
    EXPECT_FALSE(analysis::batch::readManifest(dir / "absent.csv", pairs, error));
    EXPECT_NE(error.find("absent.csv"), std::string::npos) << error;
}

TEST(BatchManifest, FolderNames)
{
    // Both kinds of slash become underscores, while spaces and accented letters stay.
    EXPECT_EQ(analysis::batch::pairFolderName("plot 3 / été\\x"), "plot 3 _ été_x");
    // The NUL is added as a character because a literal passed as a C string would end there. It
    // and the 0x7F byte give the two underscores at the end.
    EXPECT_EQ(analysis::batch::pairFolderName(std::string("tab\there\nnul") + '\0' + "\x7F"), "tab_here_nul__");
    // Two leading dots are harmless when more follows; only the bare name .. is refused, by
    // readManifest.
    EXPECT_EQ(analysis::batch::pairFolderName("..a"), "..a");
}

TEST(BatchShard, ParsingAndSelection)
{
    analysis::batch::Shard s;
    // The shard number runs from 1 to the count, so 0/3 and 4/3 are out of range. The whole text
    // must be used up, which refuses 1/3x, and signs are not accepted.
    for (const std::string bad : {"", "3", "0/3", "4/3", "1/0", "a/3", "1/3x", "-1/3", "1//3"})
        EXPECT_FALSE(analysis::batch::parseShard(bad, s)) << bad;
    ASSERT_TRUE(analysis::batch::parseShard("2/3", s));
    // The text counts shards from 1 while the result holds indices from 0: shard 2 of 3 starts at
    // index 1 and takes every third pair, here 1, 4 and 7 of 8.
    EXPECT_EQ(analysis::batch::shardPairs(8, s), (std::vector<std::size_t>{1, 4, 7}));
    // The shards of a manifest share its pairs out, each pair to exactly one.
    std::vector<std::size_t> all;
    for (const std::string text : {"1/3", "2/3", "3/3"}) {
        ASSERT_TRUE(analysis::batch::parseShard(text, s));
        const std::vector<std::size_t> part = analysis::batch::shardPairs(10, s);
        all.insert(all.end(), part.begin(), part.end());
    }
    // Sorting keeps duplicates, so equality with 0 to 9 shows both that no pair is left out and
    // that none is taken twice.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(analysis::batch::parseShard("1/1", s));
    EXPECT_EQ(analysis::batch::shardPairs(2, s), (std::vector<std::size_t>{0, 1}));
}

// The workspace only lends buffers: the same figures as fresh runs, pictures of one size
// decoded into the same buffer, and a change of size handled.
TEST(BatchWorkspace, RunsEqualFreshRunsAndReuseTheBuffers)
{
    TempDir dir;
    // The first, second and fourth pictures are 200 x 160 and the third is 150 x 90, which forces
    // a change of size in the middle of the sequence.
    const std::string pictures[] = {synthPicture(dir, "a.ppm", 1), synthPicture(dir, "b.ppm", 2),
                                    synthPicture(dir, "c.ppm", 3, 150, 90), synthPicture(dir, "d.ppm", 4)};
    // One workspace serves all eight runs, so anything left over from a previous picture or worker
    // would show as a difference from the fresh run.
    analysis::chain::Workspace ws;
    const unsigned char* lastBuffer = nullptr;
    std::size_t lastSize = 0;
    int reused = 0;
    for (int worker : {1, 2})
        for (const std::string& path : pictures) {
            SCOPED_TRACE(path + " worker " + std::to_string(worker));
            const analysis::chain::ChainParams& params = analysis::chain::workerParams(worker);
            const analysis::chain::ChainResult fresh = analysis::chain::runFile(path, params);
            analysis::chain::ChainOptions options;
            options.workspace = &ws;
            // Painting is on for worker 1 only, so the second round also checks that regions comes
            // back empty, not with the previous picture's pixels.
            options.paintRegions = worker == 1;
            analysis::chain::ChainResult kept = analysis::chain::runFile(path, params, options);
            ASSERT_TRUE(kept.ok) << kept.error;
            EXPECT_EQ(kept.threshold, fresh.threshold);
            EXPECT_EQ(kept.report(), fresh.report());
            EXPECT_EQ(kept.population, fresh.population);
            ASSERT_EQ(kept.grains.size(), fresh.grains.size());
            for (std::size_t g = 0; g < kept.grains.size(); ++g)
                EXPECT_EQ(kept.grains[g].perimeter, fresh.grains[g].perimeter);
            ASSERT_EQ(kept.grey.pixelCount(), fresh.grey.pixelCount());
            EXPECT_TRUE(std::equal(kept.grey.data, kept.grey.data + kept.grey.pixelCount(), fresh.grey.data));
            EXPECT_EQ(kept.regions.pixelCount(), worker == 1 ? fresh.regions.pixelCount() : 0u);
            // Only the number of background pixels is compared, not the colours given to the
            // regions.
            if (worker == 1) {
                EXPECT_EQ(std::count(kept.regions.data, kept.regions.data + kept.regions.pixelCount(), kBackgroundGrey),
                          std::count(fresh.regions.data, fresh.regions.data + fresh.regions.pixelCount(), kBackgroundGrey));
            }
            // Counts a run only when it follows a picture of the same size. lastSize starts at 0,
            // so the first picture is never compared.
            if (kept.grey.pixelCount() == lastSize) {
                EXPECT_EQ(kept.grey.data, lastBuffer) << "a picture of the same size got a fresh buffer";
                ++reused;
            }
            // Kept for comparing addresses only and never read through, since the buffer goes back
            // to the workspace just below.
            lastBuffer = kept.grey.data;
            lastSize = kept.grey.pixelCount();
            // Has to come after the last use of kept's pictures: it takes the grey buffer away and
            // leaves a null pointer behind.
            ws.recycle(kept);
            EXPECT_EQ(kept.grey.data, nullptr);
        }
    // The sizes run a, b, c, d and again a, b, c, d. Three runs follow one of equal size: b after
    // a, a of the second round after d, and b after a once more.
    EXPECT_EQ(reused, 3);
}

// A pair's folder holds what `analyse --json` prints, and its summary row the same figures.
TEST(BatchPair, ResultIsTheAnalyseJsonAndTheRowItsFigures)
{
    TempDir dir;
    const std::string a = synthPicture(dir, "a.ppm", 1), b = synthPicture(dir, "b.ppm", 2);
    const std::string out = dir / "out";
    std::filesystem::create_directories(out);
    analysis::batch::Settings settings;
    // Asks for the grain tables, whose presence is checked for both pairs below.
    settings.grains = true;
    settings.params.scaleMmPerPx = 0.25;
    std::array<analysis::chain::Workspace, 2> ws;

    const analysis::batch::PairEntry good = entry("good pair", a, b);
    const analysis::batch::PairOutcome outcome = analysis::batch::runPair(good, settings, out, &ws);
    EXPECT_TRUE(outcome.ok) << outcome.error;
    // A second analysis of the same pictures, without the workspaces. As the bytes are compared,
    // result.json may hold nothing that changes from run to run.
    std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(good.pictures, settings.params);
    const std::string expected = analysis::results::resultJson(analysis::results::pairResultOf(runs, settings.params));
    const std::string folder = analysis::batch::pairFolder(out, good);
    EXPECT_EQ(folder, out + "/good pair");
    EXPECT_EQ(readBytes(folder + "/result.json"), expected);
    EXPECT_TRUE(exists(folder + "/grains1.csv"));
    EXPECT_TRUE(exists(folder + "/grains2.csv"));

    const Json j = Json::parse(expected);
    // The row is made from the JSON text alone, so it can be rebuilt from a folder without
    // analysing the pictures again.
    const analysis::io::csv::Record row = analysis::batch::summaryRecord(good, &expected, "");
    ASSERT_EQ(row.size(), analysis::batch::summaryColumns().size());
    std::map<std::string, std::string> cell;
    // Looks figures up by column name, so the checks on this pair do not depend on the order of
    // the columns.
    for (std::size_t k = 0; k < row.size(); ++k)
        cell[analysis::batch::summaryColumns()[k]] = row[k];
    EXPECT_EQ(cell["error"], "");
    for (int k = 0; k < 2; ++k) {
        const Json& p = j["pictures"][k];
        const std::string n = std::to_string(k + 1);
        for (const char* f : {"regions", "biggest", "radius", "mean", "threshold"})
            EXPECT_EQ(cell[std::string(f) + "_" + n], std::to_string(p[f].get<long long>())) << f << n;
        // The summary gives the D50 with three decimals, so the JSON's number is rounded the same
        // way before the texts are compared.
        char d50[32];
        std::snprintf(d50, sizeof d50, "%.3f", p["distribution"]["b_axis"]["D50"].get<double>());
        EXPECT_EQ(cell["D50_b_axis_" + n], d50);
    }
    EXPECT_EQ(cell["evolution_population"], std::to_string(j["evolution"]["population"].get<long long>()));

    // A picture that is not there: the pair fails, its folder still has the JSON with the error,
    // no grain table, and its row has the error and empty figures.
    const analysis::batch::PairEntry missing = entry("missing", a, dir / "gone.ppm");
    const analysis::batch::PairOutcome failed = analysis::batch::runPair(missing, settings, out, &ws);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("gone.ppm"), std::string::npos) << failed.error;
    const std::string text = readBytes(analysis::batch::pairFolder(out, missing) + "/result.json");
    // The failure is recorded per picture: the first one still has its figures and its grain
    // table.
    EXPECT_TRUE(Json::parse(text)["pictures"][1]["error"].is_string());
    EXPECT_TRUE(exists(analysis::batch::pairFolder(out, missing) + "/grains1.csv"));
    EXPECT_FALSE(exists(analysis::batch::pairFolder(out, missing) + "/grains2.csv"));
    const analysis::io::csv::Record bad = analysis::batch::summaryRecord(missing, &text, "");
    EXPECT_NE(bad[3].find("gone.ppm"), std::string::npos);
    EXPECT_NE(bad[4], "");                                 // regions_1
    // Columns 0 to 3 are the name, the two paths and the error, 4 to 9 belong to picture 1, 10 to
    // 15 to picture 2 and 16 to 19 to the evolution. Ten empty fields therefore give ten bars.
    EXPECT_EQ(joined({bad.begin() + 10, bad.end()}), "||||||||||"); // picture 2 and the evolution
    // No result at all: the row carries the failure.
    EXPECT_EQ(analysis::batch::summaryRecord(missing, nullptr, "cannot write")[3], "cannot write");
}

TEST(BatchPair, CompleteMeansWholeAndMadeWithTheseSettings)
{
    TempDir dir;
    const std::string out = dir / "out";
    std::filesystem::create_directories(out);
    const analysis::batch::PairEntry pair = entry("p", synthPicture(dir, "a.ppm", 1), synthPicture(dir, "b.ppm", 2));
    analysis::batch::Settings settings;
    settings.grains = true;
    ASSERT_TRUE(analysis::batch::runPair(pair, settings, out).ok);
    const std::string result = analysis::batch::pairFolder(out, pair) + "/result.json";
    const std::string whole = readBytes(result);

    std::string text;
    // The optional last argument receives the text that was checked, which spares the caller a
    // second read.
    EXPECT_TRUE(analysis::batch::resultComplete(out, pair, settings, &text));
    EXPECT_EQ(text, whole);

    // Each change makes the request differ in one point from the one the files on disk were made
    // for; the files themselves stay as they are.
    struct Case {
        const char* name;
        std::function<void(analysis::batch::Settings&, analysis::batch::PairEntry&)> change;
    };
    const std::vector<Case> cases = {
        {"other scale", [](analysis::batch::Settings& s, analysis::batch::PairEntry&) { s.params.scaleMmPerPx = 0.1; }},
        {"other threshold", [](analysis::batch::Settings& s, analysis::batch::PairEntry&) { s.params.pictures[1].topHatThreshold = 61; }},
        {"other picture", [](analysis::batch::Settings&, analysis::batch::PairEntry& p) { p.pictures.paths[0] += "x"; }},
    };
    for (const Case& c : cases) {
        // Fresh copies, so that the changes do not add up from case to case.
        analysis::batch::Settings s = settings;
        analysis::batch::PairEntry p = pair;
        c.change(s, p);
        EXPECT_FALSE(analysis::batch::resultComplete(out, p, s)) << c.name;
    }
    writeBytes(result, whole.substr(0, whole.size() - 1));
    EXPECT_FALSE(analysis::batch::resultComplete(out, pair, settings)) << "without its last byte";
    // The added newline gives the shortened text a proper line end, so looking at the last byte
    // would not be enough to notice the cut.
    writeBytes(result, whole.substr(0, whole.size() / 2) + "\n");
    EXPECT_FALSE(analysis::batch::resultComplete(out, pair, settings)) << "cut in half";
    // The whole text goes back first, leaving the missing table as the only possible reason for
    // the refusal.
    writeBytes(result, whole);
    std::filesystem::remove(analysis::batch::pairFolder(out, pair) + "/grains2.csv");
    EXPECT_FALSE(analysis::batch::resultComplete(out, pair, settings)) << "a grain table missing";
    // With the tables no longer asked for, the same folder counts as complete although grains2.csv
    // is gone.
    settings.grains = false;
    EXPECT_TRUE(analysis::batch::resultComplete(out, pair, settings)) << "tables not asked for";
}

// Shards run apart and merged give the summary of the whole run, byte for byte; a merge that
// cannot be whole says why.
TEST(BatchShard, MergedShardsEqualTheWholeRun)
{
    TempDir dir;
    const std::string a = synthPicture(dir, "a.ppm", 1), b = synthPicture(dir, "b.ppm", 2);
    std::vector<analysis::batch::PairEntry> pairs;
    // Mixes the order of the two pictures, so that neighbouring rows differ; pair 3 even compares
    // a picture with itself.
    for (int k = 0; k < 7; ++k)
        pairs.push_back(entry("pair " + std::to_string(k), k % 2 ? a : b, k % 3 ? b : a));
    pairs.push_back(entry("broken", a, dir / "none.ppm"));
    const analysis::batch::Settings settings;
    // Runs one shard as the command would: its pairs first, then finishRun, which needs their
    // results. The outcome of runPair is not looked at here, since finishRun reports through
    // anyFailed whether a pair failed. A failed pair does not make finishRun itself fail.
    const auto run = [&](const std::string& out, const analysis::batch::Shard& shard) {
        std::filesystem::create_directories(out);
        const std::vector<std::size_t> selected = analysis::batch::shardPairs(pairs.size(), shard);
        for (const std::size_t i : selected)
            analysis::batch::runPair(pairs[i], settings, out);
        bool anyFailed = false;
        std::string error;
        EXPECT_TRUE(analysis::batch::finishRun(out, pairs, selected, shard, settings, {}, anyFailed, error)) << error;
        return anyFailed;
    };
    EXPECT_TRUE(run(dir / "whole", {1, 1}));
    EXPECT_FALSE(run(dir / "s1", {1, 3})); // pairs 0, 3, 6
    EXPECT_TRUE(run(dir / "s2", {2, 3}));  // 1, 4, 7 (broken)
    EXPECT_FALSE(run(dir / "s3", {3, 3})); // 2, 5

    bool anyFailed = false;
    std::string error;
    // The folders are given out of order on purpose: the merged rows must still come in the
    // manifest's order.
    ASSERT_TRUE(analysis::batch::mergeShards({dir / "s3", dir / "s1", dir / "s2"}, dir / "merged", anyFailed, error)) << error;
    // The broken pair ran in the second shard, and the merge has to carry its failure over.
    EXPECT_TRUE(anyFailed);
    EXPECT_EQ(readBytes(dir / "merged/summary.csv"), readBytes(dir / "whole/summary.csv"));
    EXPECT_EQ(readBytes(dir / "merged/batch.json"), readBytes(dir / "whole/batch.json"));
    std::vector<analysis::io::csv::ParsedRecord> rows;
    ASSERT_TRUE(analysis::io::csv::parse(readBytes(dir / "whole/summary.csv"), rows, error));
    // One row per pair plus the header, which is why pair k is compared with row k + 1.
    ASSERT_EQ(rows.size(), pairs.size() + 1);
    EXPECT_EQ(rows[0].fields, analysis::batch::summaryColumns());
    for (std::size_t k = 0; k < pairs.size(); ++k)
        EXPECT_EQ(rows[k + 1].fields[0], pairs[k].name);

    struct Case {
        const char* name;
        std::vector<std::string> folders;
        std::string reason;
    };
    // A shard of another manifest: the same pictures under other names.
    std::vector<analysis::batch::PairEntry> others = pairs;
    others[0].name = "renamed";
    std::filesystem::create_directories(dir / "other");
    bool ignored = false;
    // No pair is run for this folder. finishRun still succeeds, so the merge below meets a
    // finished run whose only conflict is its list of pairs.
    ASSERT_TRUE(analysis::batch::finishRun(dir / "other", others, analysis::batch::shardPairs(8, {1, 3}), {1, 3}, settings, {}, ignored, error));
    // An empty folder stands for a run that never reached finishRun.
    std::filesystem::create_directories(dir / "unfinished");
    // Without the second shard, indices 1, 4 and 7 are missing, which the message counts from 1 as
    // 2, 5 and 8. In the second case the pairs of s1 turn up twice.
    const std::vector<Case> cases = {
        {"a shard missing", {dir / "s1", dir / "s3"}, "3 pairs of the manifest are in no folder (pair 2, 5, 8)"},
        {"a shard twice", {dir / "s1", dir / "s2", dir / "s3", dir / "s1"}, "in both"},
        {"another manifest", {dir / "other", dir / "s2", dir / "s3"}, "different manifests"},
        {"an unfinished run", {dir / "s1", dir / "s2", dir / "unfinished"}, "no finished batch run"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(analysis::batch::mergeShards(c.folders, dir / "bad", anyFailed, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    // A refused merge must not leave a summary behind that could pass for a whole one.
    EXPECT_FALSE(exists(dir / "bad/summary.csv"));
}

namespace {

// Text a spreadsheet would run as a formula is written as text; numbers and plain text as ever.
TEST(Csv, TextFieldsAreNeverFormulas)
{
    struct Case {
        std::string text;
        std::string written;
    };
    // A leading =, +, -, @ or tab gets an apostrophe in front and the field gets quotes; the same
    // sign further on, as in x=1, changes nothing. A field that already starts with '= gets no
    // second apostrophe.
    const Case cases[] = {
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "\"'+1\""},
        {"-2+3", "\"'-2+3\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"\tx", "\"'\tx\""},
        {"=a,b", "\"'=a,b\""},
        {"'=already", "\"'=already\""}, // read back and written again: the same bytes
        {"plot 1", "plot 1"},
        {"a,b", "\"a,b\""},
        {"x=1", "x=1"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string written = analysis::io::csv::textField(c.text);
        EXPECT_EQ(written, c.written);
        std::vector<analysis::io::csv::ParsedRecord> back;
        std::string error;
        ASSERT_TRUE(analysis::io::csv::parse(written + "\n", back, error)) << error;
        // An empty field written alone is a blank line, which parses to no record, so that case is
        // read as an empty string.
        const std::string read = back.empty() ? std::string() : back[0].fields.at(0);
        EXPECT_EQ(analysis::io::csv::textField(read), written) << "written again";
    }
}

// Only the text columns are made inert: a negative figure stays a number for the spreadsheet.
TEST(BatchSummary, TextColumnsInertNumbersNot)
{
    // Sets one sign of each kind in the four text columns and negative numbers in two figure
    // columns; the rest stay empty and come out as bare commas.
    analysis::io::csv::Record row(analysis::batch::summaryColumns().size());
    row[0] = "=cmd|' /C calc'!A0";
    row[1] = "-before.ppm";
    row[2] = "@after.ppm";
    row[3] = "+error";
    row[4] = "-5";
    row[9] = "-7.250";
    const std::string text = analysis::batch::summaryText({row}, false);
    // Skips the header, which ends at the first newline.
    const std::string second = text.substr(text.find('\n') + 1);
    EXPECT_EQ(second, "\"'=cmd|' /C calc'!A0\",\"'-before.ppm\",\"'@after.ppm\",\"'+error\",-5,,,,,-7.250,,,,,,,,,,\n");
}

// With a scale the header gains the two millimetre columns after the existing ones, which keep
// their names and their pixels; shards merge only with shards of the same kind.
TEST(BatchSummary, ScaleAddsTheMillimetreColumns)
{
    TempDir dir;
    const std::string a = synthPicture(dir, "a.ppm", 1), b = synthPicture(dir, "b.ppm", 2);
    // Two names begin with a formula sign, and the third pair lacks its second picture.
    std::vector<analysis::batch::PairEntry> pairs = {entry("=1+2", a, b), entry("-plot", b, a),
                                                     entry("broken", a, dir / "none.ppm")};
    // An absent scale gives a run in pixels; the rest is the same, so the two summaries can be
    // compared column by column.
    const auto run = [&](const std::string& out, std::optional<double> scale, const analysis::batch::Shard& shard) {
        analysis::batch::Settings settings;
        settings.params.scaleMmPerPx = scale;
        std::filesystem::create_directories(out);
        const std::vector<std::size_t> selected = analysis::batch::shardPairs(pairs.size(), shard);
        for (const std::size_t i : selected)
            analysis::batch::runPair(pairs[i], settings, out);
        bool anyFailed = false;
        std::string error;
        EXPECT_TRUE(analysis::batch::finishRun(out, pairs, selected, shard, settings, {}, anyFailed, error)) << error;
    };
    run(dir / "px", std::nullopt, {1, 1});
    run(dir / "mm", 0.25, {1, 1});
    std::string error;
    std::vector<analysis::io::csv::ParsedRecord> px, mm;
    ASSERT_TRUE(analysis::io::csv::parse(readBytes(dir / "px/summary.csv"), px, error)) << error;
    ASSERT_TRUE(analysis::io::csv::parse(readBytes(dir / "mm/summary.csv"), mm, error)) << error;
    EXPECT_EQ(joined(px[0].fields), joined(analysis::batch::summaryColumns()));
    // The new columns stand at the end, at 20 and 21, so the positions used below are valid for
    // both files.
    EXPECT_EQ(joined(mm[0].fields), joined(analysis::batch::summaryColumns()) + "D50_b_axis_mm_1|D50_b_axis_mm_2|");
    ASSERT_EQ(mm.size(), 4u);
    // The apostrophe belongs to the written field, so parsing returns it. The pair's folder keeps
    // the plain name, as the path to result.json below shows.
    EXPECT_EQ(mm[1].fields[0], "'=1+2");
    EXPECT_EQ(mm[2].fields[0], "'-plot");
    for (std::size_t r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        const Json result = Json::parse(readBytes(dir / ("mm/" + pairs[r - 1].name + "/result.json")));
        for (int k = 0; k < 2; ++k) {
            // The D50 in pixels is in column 9 for picture 1 and in column 15 for picture 2.
            const std::size_t pxColumn = k ? 15 : 9;
            EXPECT_EQ(mm[r].fields[pxColumn], px[r].fields[pxColumn]) << "D50 in pixels whatever the scale";
            const double d50Px = std::stod(px[r].fields[pxColumn]);
            // A D50 of zero would let the scale check below pass without testing anything.
            ASSERT_GT(d50Px, 0.0);
            char d50Mm[32];
            std::snprintf(d50Mm, sizeof d50Mm, "%.3f",
                          result["pictures"][k]["distribution"]["b_axis_mm"]["D50"].get<double>());
            EXPECT_EQ(mm[r].fields[20 + static_cast<std::size_t>(k)], d50Mm);
            // Both figures are rounded to three decimals: the pixel one is off by at most 0.0005 x
            // 0.25 = 0.000125 and the millimetre one by 0.0005, together well within 0.0015.
            EXPECT_NEAR(std::stod(mm[r].fields[20 + static_cast<std::size_t>(k)]), d50Px * 0.25, 0.0015);
        }
    }
    EXPECT_NE(mm[3].fields[20], "") << "picture 1 of the broken pair was read";
    EXPECT_EQ(mm[3].fields[21], "") << "picture 2 was not";

    // Shard 1 of 2 takes pairs 0 and 2, shard 2 takes pair 1.
    run(dir / "mm1", 0.25, {1, 2});
    run(dir / "mm2", 0.25, {2, 2});
    run(dir / "px2", std::nullopt, {2, 2});
    bool anyFailed = false;
    ASSERT_TRUE(analysis::batch::mergeShards({dir / "mm2", dir / "mm1"}, dir / "merged", anyFailed, error)) << error;
    EXPECT_EQ(readBytes(dir / "merged/summary.csv"), readBytes(dir / "mm/summary.csv"));
    // Between them these two shards hold every pair exactly once, so the scale is the only thing
    // that can stop the merge.
    EXPECT_FALSE(analysis::batch::mergeShards({dir / "mm1", dir / "px2"}, dir / "mixed", anyFailed, error));
    EXPECT_NE(error.find("one with a scale and one without"), std::string::npos) << error;
}

} // namespace

namespace {

// Both rules are tested wherever the tests run: the Windows one is what a Windows build uses.
TEST(FileNameCase, NamesComparedAsEachFileSystemDoes)
{
    using analysis::io::NameRule;
    // The same two names are judged under both rules. Equal bytes are also equal once folded, so
    // sameExact implies sameFolded in every row.
    struct Case {
        std::string a, b;
        bool sameExact, sameFolded;
    };
    const Case cases[] = {
        {"Plot1", "plot1", false, true},
        {"PLOT-a_b", "plot-A_B", false, true},
        {"plot1", "plot1", true, true},
        {"plot1", "plot2", false, false},
        {"plot1.", "plot1", false, true},   // Windows drops a trailing dot
        {"plot1 ", "plot1", false, true},   // and a trailing space
        {" plot1", "plot1", false, false},  // a leading one stays
        {"Élan", "élan", false, true},      // Latin-1
        {"ŁÓDŹ", "łódź", false, true},      // Latin Extended-A, both parities
        {"ÿ", "Ÿ", false, true},
        {"ΣΟΦΊΑ", "σοφία", false, true},    // Greek, accented
        {"ς", "Σ", false, true},            // final sigma
        {"Москва", "МОСКВА", false, true},  // Cyrillic
        {"ß", "SS", false, false},          // no simple capital
        {"a\xFF", "A\xFF", false, true},    // not UTF-8: the stray byte kept, the letter folded
        {"a\xFF", "a\xFE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a + " / " + c.b);
        EXPECT_EQ(analysis::io::sameFileName(c.a, c.b, NameRule::ExactBytes), c.sameExact);
        EXPECT_EQ(analysis::io::sameFileName(c.a, c.b, NameRule::FoldCase), c.sameFolded);
    }
#ifdef _WIN32
    // The constant is the rule of the platform the tests are built for; the loop above names its
    // rules and does not depend on it.
    EXPECT_EQ(analysis::io::kFileSystemNameRule, NameRule::FoldCase);
#else
    EXPECT_EQ(analysis::io::kFileSystemNameRule, NameRule::ExactBytes);
#endif
}

// The manifest gives each pair a folder of its own by the file system's rule.
TEST(BatchManifest, PairFoldersDifferAsTheFileSystemSees)
{
    using analysis::io::NameRule;
    TempDir dir;
    struct Case {
        const char* csv;
        const char* foldedError; // "" when both rules take it
    };
    // Every manifest here is accepted under the exact rule, even SUMMARY.CSV, because the reserved
    // names are compared by the same rule as the pairs' folders.
    const Case cases[] = {
        {"name,before,after\nPlot1,x,y\nplot1,x,y\n",
         "the folders 'Plot1' and 'plot1' are one for this file system"},
        {"name,before,after\nplot.,x,y\nplot,x,y\n", "the folders 'plot.' and 'plot' are one"},
        {"name,before,after\nSUMMARY.CSV,x,y\n", "cannot name a pair's folder"},
        {"name,before,after\nBatch.Json,x,y\n", "cannot name a pair's folder"},
        {"name,before,after\nPlot1,x,y\nPlot2,x,y\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.csv);
        const std::string manifest = dir.write("m.csv", c.csv);
        std::vector<analysis::batch::PairEntry> pairs;
        std::string error;
        // The rule is passed explicitly, so both outcomes are checked on every platform.
        EXPECT_TRUE(analysis::batch::readManifest(manifest, pairs, error, NameRule::ExactBytes)) << error;
        const bool folded = analysis::batch::readManifest(manifest, pairs, error, NameRule::FoldCase);
        // An empty foldedError means that folding must accept the manifest as well; otherwise it
        // is the part of the message to look for.
        EXPECT_EQ(folded, *c.foldedError == '\0');
        if (!folded) {
            EXPECT_NE(error.find(c.foldedError), std::string::npos) << error;
        }
    }
}

} // namespace
