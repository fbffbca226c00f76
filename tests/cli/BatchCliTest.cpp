// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-cli batch as a user (or a cluster engine) runs it: the summary and the pair folders
// against `analyse`, -j, shards through GNU parallel, runs killed and resumed, the memory
// budget, and what it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "Process.h"
#include "TempDir.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditFile.h"
#include "analysis/edit/EditReplay.h"
#include "analysis/edit/GrainRemeasure.h"
#include "analysis/io/Csv.h"
#include "cli/Synth.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const std::string kCli = GRANIVA_CLI;
const std::string kAccented = "plot 2 \xE2\x80\x93 \xC3\xA9t\xC3\xA9 \xC3\xA0 Z\xC3\xBCrich"; // "plot 2 – été à Zürich"

void synthPicture(const std::string& path, unsigned w, unsigned h, unsigned seed)
{
    synth::Options o;
    o.width = w;
    o.height = h;
    o.grains = w * h / 3000;
    o.seed = seed;
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(synth::make(o).picture.savePPM(path.c_str()));
}

// A synthetic picture of 500 x 375 repeated `n` x `n` times: large pictures, made quickly.
void tiledPicture(const std::string& path, unsigned n, unsigned seed)
{
    synth::Options o;
    o.width = 500;
    o.height = 375;
    o.grains = 60;
    o.seed = seed;
    const ImgCouleur tile = synth::make(o).picture;
    ImgCouleur big(o.width * n, o.height * n);
    for (unsigned y = 0; y < o.height * n; ++y)
        for (unsigned x = 0; x < o.width * n; ++x)
            big.data[static_cast<std::size_t>(y) * big.width + x] = tile.data[(y % o.height) * o.width + x % o.width];
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(big.savePPM(path.c_str()));
}

using CliRun = process::Output;

// graniva-cli with `args`, in `cwd`.
CliRun cli(const std::vector<std::string>& args, const std::string& cwd)
{
    std::vector<std::string> argv{kCli};
    argv.insert(argv.end(), args.begin(), args.end());
    return process::runCaptured(argv, cwd);
}

std::vector<analysis::io::csv::Record> summaryRows(const std::string& path)
{
    std::vector<analysis::io::csv::ParsedRecord> parsed;
    std::string error;
    EXPECT_TRUE(analysis::io::csv::parse(readBytes(path), parsed, error)) << error;
    std::vector<analysis::io::csv::Record> rows;
    for (std::size_t k = 1; k < parsed.size(); ++k)
        rows.push_back(parsed[k].fields);
    return rows;
}

// Every file under `dir`, by relative path, with its bytes.
std::map<std::string, std::string> tree(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file())
            files[fs::relative(e.path(), dir).string()] = readBytes(e.path().string());
    return files;
}

// The pictures of the tests, in `dir/pics`: four good ones and a truncated one.
void writePictures(const TempDir& dir, unsigned w = 240, unsigned h = 180)
{
    for (unsigned k = 1; k <= 4; ++k)
        synthPicture(dir / ("pics/p" + std::to_string(k) + ".ppm"), w, h, k);
    writeBytes(dir / "pics/corrupt.ppm", "P6\n240 180\n255\n" + std::string(1000, '\x80'));
}

// "pK.ppm", one of the four good pictures.
std::string good(int k)
{
    std::string name = "p";
    name += std::to_string(k % 4 + 1);
    name += ".ppm";
    return name;
}

struct Pair {
    std::string name, before, after; // pictures relative to dir/pics
};

const std::vector<Pair>& casePairs()
{
    static const std::vector<Pair> pairs = {
        {"plot 1", "p1.ppm", "p2.ppm"},
        {kAccented, "p3.ppm", "p4.ppm"},
        {"missing", "p1.ppm", "absent.ppm"},
        {"corrupt", "corrupt.ppm", "p2.ppm"},
        {"plot 5", "p4.ppm", "p1.ppm"},
    };
    return pairs;
}

// A CSV manifest in dir/lists, its paths relative to that folder.
std::string writeCsvManifest(const TempDir& dir, const std::vector<Pair>& pairs)
{
    fs::create_directories(dir / "lists");
    std::string text = "name,before,after\n";
    for (const Pair& p : pairs)
        text += analysis::io::csv::line({p.name, "../pics/" + p.before, "../pics/" + p.after});
    return dir.write("lists/pairs.csv", text);
}

} // namespace

// Each pair's result.json is what `analyse --json` prints for it, byte for byte, its grain
// tables what `analyse --grains` writes, its summary row the same figures; a missing or corrupt
// picture is a row with its error; standard error has a line per pair.
TEST(BatchCli, SummaryAndFoldersEqualAnalyseForCsvAndFolderManifests)
{
    TempDir dir;
    writePictures(dir);
    writeCsvManifest(dir, casePairs());
    fs::create_directories(dir / "prj");
    for (const Pair& p : casePairs())
        writeBytes(dir / ("prj/" + p.name + ".prj"), "pics/" + p.before + "\npics/" + p.after + "\n");

    struct Case {
        const char* kind;
        std::string manifest;
        // What analyse is given for a pair, and the before / after cells of its row.
        std::function<std::vector<std::string>(const Pair&)> analyseArgs;
        std::function<std::string(const std::string&)> cell;
    };
    const std::vector<Case> cases = {
        {"CSV", "lists/pairs.csv",
         [](const Pair& p) { return std::vector<std::string>{"lists/../pics/" + p.before, "lists/../pics/" + p.after}; },
         [](const std::string& picture) { return "../pics/" + picture; }},
        {"folder", "prj", [](const Pair& p) { return std::vector<std::string>{"prj/" + p.name + ".prj"}; },
         [](const std::string& picture) { return "pics/" + picture; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string out = std::string("out-") + c.kind;
        const CliRun r = cli({"batch", "-j", "2", "--grains", "--scale", "0.2", "--out", out, c.manifest}, dir.str());
        EXPECT_EQ(r.ended.status, 1) << r.err; // two pairs fail
        EXPECT_EQ(r.out, "");

        const std::vector<analysis::io::csv::Record> rows = summaryRows(dir / (out + "/summary.csv"));
        ASSERT_EQ(rows.size(), casePairs().size());
        std::map<std::string, analysis::io::csv::Record> byName;
        for (const analysis::io::csv::Record& row : rows)
            byName[row[0]] = row;
        for (const Pair& p : casePairs()) {
            SCOPED_TRACE(p.name);
            ASSERT_TRUE(byName.count(p.name));
            const analysis::io::csv::Record& row = byName[p.name];
            EXPECT_EQ(row[1], c.cell(p.before));
            EXPECT_EQ(row[2], c.cell(p.after));

            std::vector<std::string> args{"analyse", "--json", "--scale", "0.2", "--grains", "g-" + p.name};
            const std::vector<std::string> inputs = c.analyseArgs(p);
            args.insert(args.end(), inputs.begin(), inputs.end());
            const CliRun a = cli(args, dir.str());
            const std::string folder = dir / (out + "/" + p.name);
            EXPECT_EQ(readBytes(folder + "/result.json"), a.out);
            for (const char* table : {"/grains1.csv", "/grains2.csv"})
                EXPECT_EQ(exists(folder + table) ? readBytes(folder + table) : "absent",
                          exists(dir / ("g-" + p.name + table)) ? readBytes(dir / ("g-" + p.name + table)) : "absent")
                    << table;
            fs::remove_all(dir / ("g-" + p.name));

            const Json j = Json::parse(a.out);
            const bool failed = p.name == "missing" || p.name == "corrupt";
            EXPECT_EQ(a.ended.status, failed ? 1 : 0);
            EXPECT_EQ(row[3].empty(), !failed) << row[3];
            for (int k = 0; k < 2; ++k) {
                const Json& pic = j["pictures"][k];
                const std::size_t at = 4 + 6 * static_cast<std::size_t>(k);
                EXPECT_EQ(row[at], pic["regions"].is_null() ? "" : pic["regions"].dump());
                EXPECT_EQ(row[at + 1], pic["biggest"].is_null() ? "" : pic["biggest"].dump());
                EXPECT_EQ(row[at + 4], pic["threshold"].is_null() ? "" : pic["threshold"].dump());
                if (!pic["error"].is_null()) {
                    EXPECT_NE(row[3].find(pic["error"].get<std::string>()), std::string::npos);
                }
            }
            EXPECT_EQ(row[16], j["evolution"]["population"].is_null() ? "" : j["evolution"]["population"].dump());
            const std::string outcome = failed ? p.name + ": failed: " : p.name + ": ok\n";
            EXPECT_NE(r.err.find("] " + outcome), std::string::npos) << r.err;
        }
    }
    // The folder manifest takes its pairs in byte order of their file names.
    const std::vector<analysis::io::csv::Record> folderRows = summaryRows(dir / "out-folder/summary.csv");
    std::vector<std::string> names;
    for (const analysis::io::csv::Record& row : folderRows)
        names.push_back(row[0]);
    EXPECT_EQ(names, (std::vector<std::string>{"corrupt", "missing", "plot 1", kAccented, "plot 5"}));
}

TEST(BatchCli, OneOrTwoAtOnceWriteTheSameFiles)
{
    TempDir dir;
    writePictures(dir);
    std::vector<Pair> pairs = casePairs();
    for (int k = 6; k < 12; ++k)
        pairs.push_back({"plot " + std::to_string(k), good(k), good(k + 1)});
    writeCsvManifest(dir, pairs);
    const CliRun one = cli({"batch", "-j", "1", "--grains", "--out", "one", "lists/pairs.csv"}, dir.str());
    const CliRun two = cli({"batch", "-j2", "--grains", "--out", "two", "lists/pairs.csv"}, dir.str());
    EXPECT_EQ(one.ended.status, 1);
    EXPECT_EQ(two.ended.status, 1);
    const std::map<std::string, std::string> a = tree(dir / "one"), b = tree(dir / "two");
    EXPECT_EQ(a.size(), 2 + pairs.size() + 2 * (pairs.size() - 2) + 2); // summary, index, JSONs, tables
    EXPECT_TRUE(a == b);
}

// Three shards run by GNU parallel, merged in another order: the whole run's summary.
TEST(BatchCli, ShardsRunByGnuParallelMergeIntoTheWholeRun)
{
    const std::string parallel = "/usr/bin/parallel";
    if (!exists(parallel))
        GTEST_SKIP() << "GNU parallel is not installed (tools/setup.sh test installs it)";
    TempDir dir;
    writePictures(dir);
    std::vector<Pair> pairs = casePairs();
    for (int k = 6; k < 11; ++k)
        pairs.push_back({"plot " + std::to_string(k), good(k), good(k + 2)});
    writeCsvManifest(dir, pairs);

    ASSERT_EQ(cli({"batch", "--out", "whole", "lists/pairs.csv"}, dir.str()).ended.status, 1);
    const process::Ended shards =
        process::run({parallel, "--will-cite", "--halt", "never", kCli, "batch", "-j", "1", "--shard", "{}/3", "--out",
                      "shard{}", "lists/pairs.csv", ":::", "1", "2", "3"},
                     dir.str(), dir / "parallel.out", dir / "parallel.err");
    EXPECT_EQ(shards.status, 2) << "shards 1 and 3 have a failing pair; parallel exits with the number of failed jobs\n"
                                << readBytes(dir / "parallel.err");
    const CliRun merge = cli({"batch", "--merge", "--out", "merged", "shard3", "shard1", "shard2"}, dir.str());
    EXPECT_EQ(merge.ended.status, 1) << merge.err; // the failing pairs are in the summary
    EXPECT_EQ(readBytes(dir / "merged/summary.csv"), readBytes(dir / "whole/summary.csv"));
    EXPECT_EQ(summaryRows(dir / "merged/summary.csv").size(), pairs.size());
    // Each pair's folder is in exactly one shard, as the whole run wrote it.
    for (const Pair& p : pairs) {
        int found = 0;
        for (const char* shard : {"shard1", "shard2", "shard3"})
            if (exists(dir / (std::string(shard) + "/" + p.name + "/result.json"))) {
                ++found;
                EXPECT_EQ(readBytes(dir / (std::string(shard) + "/" + p.name + "/result.json")),
                          readBytes(dir / ("whole/" + p.name + "/result.json")));
            }
        EXPECT_EQ(found, 1) << p.name;
    }
    const CliRun incomplete = cli({"batch", "--merge", "--out", "part", "shard1", "shard3"}, dir.str());
    EXPECT_EQ(incomplete.ended.status, 1);
    EXPECT_NE(incomplete.err.find("is a shard missing?"), std::string::npos) << incomplete.err;
    EXPECT_FALSE(exists(dir / "part/summary.csv"));
}

// Killed with SIGKILL at random moments and resumed each time: every result.json ever seen is
// whole, no finished pair is done again, a summary is never there before every pair is, and
// the last resume ends with the files of an uninterrupted run.
TEST(BatchCli, KilledAtRandomAndResumedEqualsAnUninterruptedRun)
{
    TempDir dir;
    writePictures(dir, 400, 300);
    std::vector<Pair> pairs;
    for (int k = 0; k < 14; ++k)
        pairs.push_back({"pair " + std::to_string(k), good(k),
                         k == 9 ? "absent.ppm" : good(k + 1)});
    writeCsvManifest(dir, pairs);

    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(cli({"batch", "-j", "2", "--grains", "--out", "ref", "lists/pairs.csv"}, dir.str()).ended.status, 1);
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);

    std::mt19937 rng(std::random_device{}());
    std::map<std::string, ino_t> seen; // result.json files and their inodes
    int killed = 0;
    const std::vector<std::string> args{kCli, "batch", "-j", "2", "--grains", "--resume", "--out", "out", "lists/pairs.csv"};
    for (int round = 0; round < 8; ++round) {
        // A moment within what is left to do, as far as the pairs finished so far tell.
        const long left = whole.count() * static_cast<long>(pairs.size() - seen.size()) / static_cast<long>(pairs.size());
        std::uniform_int_distribution<long> moment(0, std::max<long>(left, 20));
        const pid_t pid = process::start(args, dir.str(), dir / "runs.out", dir / "runs.err");
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(rng)));
        ::kill(pid, SIGKILL);
        const process::Ended e = process::wait(pid);
        if (e.signal != SIGKILL) {
            if (killed > 0)
                break; // it finished first
            // Finished before the first kill: start again from nothing.
            fs::remove_all(dir / "out");
            fs::remove(dir / "runs.err");
            continue;
        }
        ++killed;
        // A summary is there only when the run had finished its work before the kill, whole.
        if (exists(dir / "out/summary.csv")) {
            EXPECT_EQ(readBytes(dir / "out/summary.csv"), readBytes(dir / "ref/summary.csv"));
        }
        for (const Pair& p : pairs) {
            const std::string result = dir / ("out/" + p.name + "/result.json");
            struct stat st {};
            if (::stat(result.c_str(), &st) != 0) {
                EXPECT_FALSE(seen.count(p.name)) << p.name << ": a finished pair's result went away";
                continue;
            }
            const std::string text = readBytes(result);
            EXPECT_TRUE(!text.empty() && text.back() == '\n' && Json::accept(text)) << p.name << ": half a file";
            const auto [it, fresh] = seen.try_emplace(p.name, st.st_ino);
            EXPECT_TRUE(fresh || it->second == st.st_ino) << p.name << ": a finished pair was done again";
        }
    }
    const CliRun last = cli({"batch", "-j", "2", "--grains", "--resume", "--out", "out", "lists/pairs.csv"}, dir.str());
    EXPECT_EQ(last.ended.status, 1) << last.err;
    std::cout << "killed " << killed << " times, " << seen.size() << " of " << pairs.size()
              << " pairs were finished before the last run\n";
    EXPECT_GE(killed, 1);
    for (const auto& [name, inode] : seen) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / ("out/" + name + "/result.json")).c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, inode) << name << ": done again by the last run";
    }
    // Every finished pair was reported once over all the runs.
    const std::string progress = readBytes(dir / "runs.err") + last.err;
    for (const Pair& p : pairs) {
        std::size_t reports = 0;
        for (std::size_t at = progress.find("] " + p.name + ": "); at != std::string::npos;
             at = progress.find("] " + p.name + ": ", at + 1))
            ++reports;
        EXPECT_LE(reports, 1u) << p.name;
    }
    std::map<std::string, std::string> resumed = tree(dir / "out"), reference = tree(dir / "ref");
    for (const auto& [name, bytes] : resumed)
        EXPECT_TRUE(reference.count(name) && reference.at(name) == bytes) << name << " differs or is extra";
    for (const auto& [name, bytes] : reference)
        EXPECT_TRUE(resumed.count(name)) << name << " is missing";
}

// With a budget that one pair fits and two do not (6 bytes per pixel of a PPM picture, 4 MB a
// pair: 40 MB a pair here; with the separation 8 bytes more per pixel, 88 MB), -j 4 runs one
// pair at a time, and the process stays within the budget; with room for four it runs four and
// goes far above it.
TEST(BatchCli, MemoryBudgetHolds)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool sanitized = true;
#else
    constexpr bool sanitized = false;
#endif
    if (sanitized)
        GTEST_SKIP() << "a sanitizer's own memory would be counted";
    TempDir dir;
    tiledPicture(dir / "pics/big1.ppm", 4, 1); // 2000 x 1500
    tiledPicture(dir / "pics/big2.ppm", 4, 2);
    std::vector<Pair> pairs;
    for (int k = 0; k < 4; ++k)
        pairs.push_back({"big " + std::to_string(k), k % 2 ? "big1.ppm" : "big2.ppm", k % 2 ? "big2.ppm" : "big1.ppm"});
    writeCsvManifest(dir, pairs);
    struct Case {
        std::vector<std::string> options;
        std::string budget;
        long budgetKb;
    };
    for (const Case& c : {Case{{}, "60M", 60 * 1024}, Case{{"--split"}, "100M", 100 * 1024},
                          Case{{"--detector", "photo"}, "250M", 250 * 1024}}) {
        const std::string name = c.options.empty() ? "plain" : c.options[0].substr(2);
        auto args = [&](const std::string& budget, const std::string& out) {
            std::vector<std::string> a{"batch", "-j", "4", "--memory", budget, "--out", out};
            a.insert(a.end(), c.options.begin(), c.options.end());
            a.push_back("lists/pairs.csv");
            return a;
        };
        const CliRun low = cli(args(c.budget, name + "-low"), dir.str());
        const CliRun high = cli(args("4G", name + "-high"), dir.str());
        ASSERT_EQ(low.ended.status, 0) << name << ": " << low.err;
        ASSERT_EQ(high.ended.status, 0) << name << ": " << high.err;
        std::cout << name << ": peak resident memory " << low.ended.peakKb / 1024 << " MiB with a " << c.budget
                  << " budget, " << high.ended.peakKb / 1024 << " MiB with 4 GiB\n";
        EXPECT_LE(low.ended.peakKb, c.budgetKb) << name;
        EXPECT_GT(high.ended.peakKb, c.budgetKb) << name << ": four pairs at once should need more than the low budget";
        EXPECT_EQ(readBytes(dir / (name + "-low/summary.csv")), readBytes(dir / (name + "-high/summary.csv"))) << name;
    }
}

namespace {

// An edit file of `picture` analysed with `params`: its first grain deleted.
std::string editFileOf(const std::string& picture, const analysis::chain::ChainParams& params)
{
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    const analysis::chain::ChainResult run = analysis::chain::runFile(picture, params, options);
    EXPECT_TRUE(run.ok && !run.grains.empty()) << picture;
    if (!run.ok || run.grains.empty())
        return {};
    const analysis::edit::EditOp del{analysis::edit::EditKind::Delete,
                                     {analysis::edit::pixelOfGrain(run.labels, run.grains.front())}};
    return analysis::edit::editFileJson(analysis::edit::editFileFor(run, {del}));
}

} // namespace

// Pairs whose edit files are replayed need their label pictures twice over: the budget counts
// them, so that a budget that one such pair fits and two do not (40 MB a pair for its pictures
// and 72 MB for its edits) still runs one at a time. Counted without the edits, three ran at
// once and went past it.
TEST(BatchCli, MemoryBudgetHoldsWithEditFiles)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own memory would be counted";
#endif
    TempDir dir;
    tiledPicture(dir / "pics/big1.ppm", 4, 1); // 2000 x 1500
    tiledPicture(dir / "pics/big2.ppm", 4, 2);
    fs::create_directories(dir / "lists");
    for (const char* picture : {"big1", "big2"}) {
        dir.write(std::string("lists/") + picture + "-before.json",
                  editFileOf(dir / (std::string("pics/") + picture + ".ppm"), analysis::chain::firstWorker()));
        dir.write(std::string("lists/") + picture + "-after.json",
                  editFileOf(dir / (std::string("pics/") + picture + ".ppm"), analysis::chain::secondWorker()));
    }
    std::string text = "name,before,after,edits1,edits2\n";
    for (int k = 0; k < 4; ++k) {
        const std::string before = k % 2 ? "big1" : "big2", after = k % 2 ? "big2" : "big1";
        text += analysis::io::csv::line({"edited " + std::to_string(k), "../pics/" + before + ".ppm",
                                         "../pics/" + after + ".ppm", before + "-before.json", after + "-after.json"});
    }
    dir.write("lists/pairs.csv", text);
    const CliRun low = cli({"batch", "-j", "4", "--memory", "150M", "--out", "low", "lists/pairs.csv"}, dir.str());
    ASSERT_EQ(low.ended.status, 0) << low.err;
    std::cout << "edited: peak resident memory " << low.ended.peakKb / 1024 << " MiB with a 150M budget\n";
    EXPECT_LE(low.ended.peakKb, 150 * 1024);
    const std::vector<analysis::io::csv::Record> rows = summaryRows(dir / "low/summary.csv");
    ASSERT_EQ(rows.size(), 4u);
    for (const analysis::io::csv::Record& row : rows)
        EXPECT_EQ(row[3], "") << row[0] << ": the edits are replayed, not refused";
}

TEST(BatchCli, UsageAndManifestErrors)
{
    TempDir dir;
    writeBytes(dir / "m.csv", "name,before,after\na,x.ppm,y.ppm\n");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"batch"},
             {"batch", "m.csv", "n.csv"},
             {"batch", "-j", "0", "m.csv"},
             {"batch", "-jx", "m.csv"},
             {"batch", "--shard", "0/2", "m.csv"},
             {"batch", "--shard", "3/2", "m.csv"},
             {"batch", "--memory", "0", "m.csv"},
             {"batch", "--memory", "lots", "m.csv"},
             {"batch", "--bogus", "m.csv"},
             {"batch", "--merge", "a"},
             {"batch", "--merge", "--out", "o"},
             {"batch", "--merge", "--out", "o", "--resume", "a"},
         }) {
        const CliRun r = cli(args, dir.str());
        std::string shown;
        for (const std::string& a : args)
            shown += a + " ";
        EXPECT_EQ(r.ended.status, 2) << shown << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << shown;
    }
    writeBytes(dir / "twice.csv", "name,before,after\na,x.ppm,y.ppm\na,x.ppm,y.ppm\n");
    for (const char* manifest : {"absent.csv", "twice.csv"}) {
        const CliRun r = cli({"batch", "--out", "out", manifest}, dir.str());
        EXPECT_EQ(r.ended.status, 1) << manifest;
        EXPECT_NE(r.err.find(manifest), std::string::npos) << r.err;
        EXPECT_FALSE(exists(dir / "out/summary.csv"));
    }
}
