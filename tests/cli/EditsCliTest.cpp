// SPDX-License-Identifier: GPL-3.0-or-later
// Edit files through graniva-cli: corrections made with the editor on the sample picture replay
// to the same grain table through measure, analyse and batch; a file made on another picture,
// with other settings, or malformed is refused with its name and nothing is printed; batch
// --resume does a pair again when its edit cells, or the files they name, changed; the README's
// session replays on the gravel photograph.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "Process.h"
#include "TempDir.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/EditFile.h"
#include "analysis/edit/EditReplay.h"
#include "analysis/edit/EditedRun.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/edit/GrainRemeasure.h"
#include "analysis/results/GrainsCsv.h"

namespace {

namespace fs = std::filesystem;
using analysis::edit::EditKind;
using analysis::edit::EditOp;
using analysis::edit::PixelPoint;
using Json = nlohmann::json;

const std::string kSource = GRANIVA_SOURCE_DIR;

using CliRun = process::Output;

CliRun cli(const std::vector<std::string>& args, const std::string& cwd)
{
    std::vector<std::string> argv{GRANIVA_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return process::runCaptured(argv, cwd);
}

// The sample picture before rain as the tool analyses it, and a session of corrections on it
// made with the editor: the grain-size card's stand-in deleted, two grains merged, the largest
// that a cut parts split, a missed grain added.
struct Session {
    analysis::chain::ChainResult run;
    std::vector<EditOp> ops;
    std::vector<analysis::measure::Grain> grains; // the table after them
};

PixelPoint pixelOf(const analysis::chain::ChainResult& run, const analysis::measure::Grain& g)
{
    return analysis::edit::pixelOfGrain(run.labels, g);
}

const Session& session()
{
    static const Session s = [] {
        Session made;
        analysis::chain::ChainOptions options;
        options.keepLabels = true;
        made.run = analysis::chain::runFile(kSource + "/VX_project/avant.ppm", analysis::chain::firstWorker(), options);
        analysis::edit::GrainEditor editor(made.run.labels, made.run.grains,
                                           analysis::edit::editAreaOf(made.run.params));
        const auto& g = made.run.grains;
        const auto tryOp = [&](const EditOp& op) {
            if (editor.apply(op).empty())
                made.ops.push_back(op);
            return !made.ops.empty() && made.ops.back() == op;
        };
        tryOp({EditKind::Delete, {pixelOf(made.run, g[10])}});
        tryOp({EditKind::Merge, {pixelOf(made.run, g[20]), pixelOf(made.run, g[21])}});
        std::vector<analysis::measure::Grain> bySize = g;
        std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.area > b.area; });
        for (const auto& big : bySize) {
            const int x = static_cast<int>(big.bboxX + big.bboxW / 2);
            if (tryOp({EditKind::Split, {{x, static_cast<int>(big.bboxY)}, {x, static_cast<int>(big.bboxY + big.bboxH - 1)}}}))
                break;
        }
        for (int y = 20; y < 480; y += 7)
            if (tryOp({EditKind::Add, {{30, y}, {38, y}, {38, y + 6}, {30, y + 6}}}))
                break;
        made.grains = editor.grains();
        return made;
    }();
    return s;
}

std::string writeEditFile(const TempDir& dir, const std::string& name, const std::vector<EditOp>& ops)
{
    return dir.write(name, analysis::edit::editFileJson(analysis::edit::editFileFor(session().run, ops)));
}

TEST(EditsCli, AnEditFileReplaysToTheEditorsTableThroughMeasureAndAnalyse)
{
    const Session& s = session();
    ASSERT_EQ(s.ops.size(), 4u) << "every kind of edit found a place on the sample picture";
    TempDir dir;
    const std::string edits = writeEditFile(dir, "e1.json", s.ops);
    const std::string expected = analysis::results::grainsCsv(s.grains, std::nullopt);

    const CliRun measured = cli({"measure", "--json", "--edits", edits, "--grains", dir / "m", "VX_project/avant.ppm"}, kSource);
    ASSERT_EQ(measured.ended.status, 0) << measured.err;
    EXPECT_EQ(readBytes(dir / "m/grains1.csv"), expected);
    const Json picture = Json::parse(measured.out);
    EXPECT_EQ(picture["regions"], s.grains.size());
    EXPECT_EQ(picture["edits"]["file"], edits);
    EXPECT_EQ(picture["edits"]["delete"], 1);
    EXPECT_EQ(picture["edits"]["add"], 1);

    const CliRun plain = cli({"analyse", "--grains", dir / "p", "VX_project/proj1.prj"}, kSource);
    const CliRun analysed = cli({"analyse", "--edits1", edits, "--grains", dir / "a", "--out", dir / "o", "VX_project/proj1.prj"}, kSource);
    ASSERT_EQ(analysed.ended.status, 0) << analysed.err;
    EXPECT_EQ(readBytes(dir / "a/grains1.csv"), expected);
    EXPECT_EQ(readBytes(dir / "a/grains2.csv"), readBytes(dir / "p/grains2.csv")) << "picture 2 had no edits";
    EXPECT_NE(analysed.out.find("Nombre total de grains détéctés: " + std::to_string(s.grains.size()) + "\n"),
              std::string::npos)
        << analysed.out;
    EXPECT_NE(analysed.out.find("Grains corrigés à la main : supprimer 1, fusionner 1, couper 1, ajouter 1 (fichier " +
                                edits + ")\n"),
              std::string::npos)
        << analysed.out;
    // The run folder's report: its four numbers, then the line that says they were corrected.
    EXPECT_EQ(readBytes(dir / "o/rapport1").substr(0, std::to_string(s.grains.size()).size() + 1),
              std::to_string(s.grains.size()) + "\n");
    EXPECT_NE(readBytes(dir / "o/rapport1").find("\nedited by hand: delete 1, merge 1, split 1, add 1\n"), std::string::npos);
}

TEST(EditsCli, AFileThatDoesNotFitIsRefusedWithItsNameAndNothingPrinted)
{
    TempDir dir;
    const std::string edits = writeEditFile(dir, "e1.json", session().ops);
    const std::string bad = dir.write("bad.json", "{\"graniva_edits\": 1}");
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"analyse", "--edits2", edits, "VX_project/proj1.prj"},
         "edit file '" + edits + "': made on another picture than './VX_project/apres.ppm'"},
        {{"measure", "--split", "--edits", edits, "VX_project/avant.ppm"},
         "made with other detection settings than this analysis (split off, not on)"},
        {{"measure", "--edits", bad, "VX_project/avant.ppm"}, "edit file '" + bad + "': picture: an object is needed"},
        {{"measure", "--edits", dir / "missing.json", "VX_project/avant.ppm"}, "missing.json"},
        {{"analyse", "--edits1", edits, "--edits1", edits, "VX_project/proj1.prj"}, "--edits1: give one edit file per picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const CliRun r = cli(c.args, kSource);
        EXPECT_EQ(r.ended.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
}

// The modification time of result.json set back, so that a pair done again shows.
void ageResult(const std::string& path)
{
    fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
}

TEST(EditsCli, BatchAppliesTheEditCellsAndResumeDoesAPairAgainWhenTheyChanged)
{
    TempDir dir;
    fs::copy_file(kSource + "/VX_project/avant.ppm", dir / "avant.ppm");
    fs::copy_file(kSource + "/VX_project/apres.ppm", dir / "apres.ppm");
    writeEditFile(dir, "e1.json", session().ops);
    const std::string manifest = dir.write("pairs.csv", "name,before,after,edits1,edits2\nplot,avant.ppm,apres.ppm,e1.json,\n");
    const CliRun first = cli({"batch", "--grains", "--out", "out", "pairs.csv"}, dir.str());
    ASSERT_EQ(first.ended.status, 0) << first.err;
    const std::string result = dir / "out/plot/result.json";
    const Json json = Json::parse(readBytes(result));
    EXPECT_EQ(json["pictures"][0]["edits"]["file"], "e1.json");
    EXPECT_EQ(json["pictures"][0]["regions"], session().grains.size());
    EXPECT_FALSE(json["pictures"][1].contains("edits"));
    EXPECT_EQ(readBytes(dir / "out/plot/grains1.csv"), analysis::results::grainsCsv(session().grains, std::nullopt));

    const auto resumed = [&](int status = 0) {
        ageResult(result);
        const auto before = fs::last_write_time(result);
        const CliRun r = cli({"batch", "--grains", "--resume", "--out", "out", "pairs.csv"}, dir.str());
        EXPECT_EQ(r.ended.status, status) << r.err;
        return fs::last_write_time(result) != before;
    };
    EXPECT_FALSE(resumed()) << "nothing changed: the pair is finished";
    writeEditFile(dir, "e1.json", {session().ops[0]});
    EXPECT_TRUE(resumed()) << "the edit file changed";
    EXPECT_EQ(Json::parse(readBytes(result))["pictures"][0]["edits"]["merge"], 0);
    writeBytes(manifest, "name,before,after,edits1,edits2\nplot,avant.ppm,apres.ppm,,\n");
    EXPECT_TRUE(resumed()) << "the edit cell was emptied";
    EXPECT_FALSE(Json::parse(readBytes(result))["pictures"][0].contains("edits"));
    EXPECT_FALSE(resumed());
    writeBytes(manifest, "name,before,after,edits1,edits2\nplot,avant.ppm,apres.ppm,,e1.json\n");
    EXPECT_TRUE(resumed(1)) << "an edit cell was filled (with a file of the other picture: refused)";
    const Json refused = Json::parse(readBytes(result));
    EXPECT_NE(refused["pictures"][1]["error"].get<std::string>().find("edit file 'e1.json': made on another picture"),
              std::string::npos)
        << refused.dump();
    EXPECT_EQ(refused["pictures"][1]["regions"], nullptr);
}

} // namespace

// The README's session on the gravel photograph, where this checkout sits beside it: its edit
// file still applies to what the photo detector finds (a change of the detector moves the grains
// under its points, and the documented command then fails).
TEST(EditsCli, TheDocumentedSessionReplaysOnTheGravelPhotograph)
{
    const fs::path photo = fs::path(kSource) / "../shared/real/barton_creek.jpg";
    if (!fs::exists(photo))
        GTEST_SKIP() << "no " << photo.string();
    const CliRun run = cli({"measure", "--detector", "photo", "--edits", "docs/edit-session-edits1.json", photo.string()}, kSource);
    ASSERT_EQ(run.ended.status, 0) << run.err;
    EXPECT_NE(run.out.find("Grains corrected by hand: delete 1, merge 1, split 1, add 0"), std::string::npos) << run.out;
}
