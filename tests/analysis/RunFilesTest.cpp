// SPDX-License-Identifier: GPL-3.0-or-later
// Run-directory files: exact formats, tolerant readers, atomic writes, and one worker's run
// (without its thread) from cur_proj to its files.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "cli/Synth.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/rundir/RunFiles.h"

namespace {

// The line end the text run files carry on this build.
#ifdef _WIN32
const std::string kEol = "\r\n";
#else
const std::string kEol = "\n";
#endif

// The names are not numbered alike: worker 1 owns sousf0 and sousf2, worker 2 owns sousf1 and
// sousf3, while the other files carry the worker's own number. Without a directory argument the
// files go to ./res.
TEST(RunFiles, NamesOfBothWorkers)
{
    const analysis::rundir::WorkerFiles one = analysis::rundir::workerFiles(1);
    const analysis::rundir::WorkerFiles two = analysis::rundir::workerFiles(2, "out");
    EXPECT_EQ(one.report, "./res/rapport1");
    EXPECT_EQ(one.grey, "./res/sousf0.ppm");
    EXPECT_EQ(one.regions, "./res/sousf2.ppm");
    EXPECT_EQ(one.population, "./res/imgPop1.ppm");
    EXPECT_EQ(one.error, "./res/erreur1");
    EXPECT_EQ(two.report, "out/rapport2");
    EXPECT_EQ(two.grey, "out/sousf1.ppm");
    EXPECT_EQ(two.regions, "out/sousf3.ppm");
    EXPECT_EQ(two.population, "out/imgPop2.ppm");
    EXPECT_EQ(two.error, "out/erreur2");
    // A worker number of 3 throws instead of yielding names that no other code would look for.
    EXPECT_THROW(analysis::rundir::workerFiles(3), std::invalid_argument);
}

TEST(RunFiles, ReportIsFourDecimalLinesExactly)
{
    TempDir dir;
    const std::string path = dir / "rapport1";
    // The four numbers are written in the order of the Report's fields, one to a line, which the
    // reader relies on since the file has no labels.
    ASSERT_TRUE(analysis::rundir::writeReport(path, {37, 5120, 40, 812}));
    EXPECT_EQ(readBytes(path), "37" + kEol + "5120" + kEol + "40" + kEol + "812" + kEol);
    analysis::rundir::Report back;
    ASSERT_TRUE(analysis::rundir::readReport(path, back));
    EXPECT_EQ(back, (analysis::rundir::Report{37, 5120, 40, 812}));
    // An analysis that found nothing still writes four lines; zeros are figures, not gaps.
    ASSERT_TRUE(analysis::rundir::writeReport(path, {0, 0, 1, 0}));
    EXPECT_EQ(readBytes(path), "0" + kEol + "0" + kEol + "1" + kEol + "0" + kEol);
}

TEST(RunFiles, ReportReaderAcceptsCrlfAndRefusesShortOrMissing)
{
    TempDir dir;
    analysis::rundir::Report r;
    writeBytes(dir / "crlf", "3\r\n40\r\n3\r\n12\r\n");
    ASSERT_TRUE(analysis::rundir::readReport(dir / "crlf", r));
    EXPECT_EQ(r, (analysis::rundir::Report{3, 40, 3, 12}));
    // Two lines of the four needed: the reader must refuse the file rather than leave the last two
    // fields at some old value unnoticed.
    writeBytes(dir / "short", "3\n40\n");
    std::string why;
    EXPECT_FALSE(analysis::rundir::readReport(dir / "short", r, &why));
    // The word looked for is the name of the file, so the reason tells which report failed.
    EXPECT_NE(why.find("short"), std::string::npos) << why;
    EXPECT_FALSE(analysis::rundir::readReport(dir / "none", r, &why));
    EXPECT_NE(why.find("none"), std::string::npos) << why;
}

TEST(RunFiles, LinesAreReadWholeWithLfOrCrlf)
{
    TempDir dir;
    // Longer than a small fixed buffer would hold, so a reader that cuts or splits long lines
    // fails. In the table the second path has one more character, which tells the two lines apart.
    const std::string longPath(300, 'p');
    struct Case {
        const char* name;
        std::string bytes;
        std::string line1, line2;
    };
    for (const Case& c : {Case{"lf", "a b.ppm\nsecond.ppm\n", "a b.ppm", "second.ppm"},
                          Case{"crlf", "a b.ppm\r\nsecond.ppm\r\n", "a b.ppm", "second.ppm"},
                          Case{"no final end", "one\ntwo", "one", "two"},
                          Case{"300 chars", longPath + "\n" + longPath + "x\n", longPath, longPath + "x"},
                          Case{"third line ignored", "one\ntwo\nthree\n", "one", "two"}}) {
        SCOPED_TRACE(c.name);
        // The same file is rewritten for each case, so the readers must look at the disk on each
        // call.
        writeBytes(dir / "proj", c.bytes);
        std::string l1, l2;
        ASSERT_TRUE(analysis::rundir::readLine(dir / "proj", 1, l1));
        ASSERT_TRUE(analysis::rundir::readLine(dir / "proj", 2, l2));
        EXPECT_EQ(l1, c.line1);
        EXPECT_EQ(l2, c.line2);
    }
    writeBytes(dir / "one", "only.ppm\n");
    std::string l, why;
    // Asking for a line past the end is a failure with a reason, not an empty string; an empty
    // line that does exist is another matter, which the worker tests below tell apart.
    EXPECT_FALSE(analysis::rundir::readLine(dir / "one", 2, l, &why));
    EXPECT_NE(why.find("no line 2"), std::string::npos) << why;
}

TEST(RunFiles, CurProjRoundTrip)
{
    TempDir dir;
    const std::string path = dir / "cur_proj";
    // One path has an ordinary length and the other 300 characters, so the writer is tested for
    // truncation as well as the reader.
    ASSERT_TRUE(analysis::rundir::writeCurProj(path, {"./VX_project/avant.ppm", std::string(300, 'q')}));
    EXPECT_EQ(readBytes(path), "./VX_project/avant.ppm" + kEol + std::string(300, 'q') + kEol);
    std::string second;
    ASSERT_TRUE(analysis::rundir::readLine(path, 2, second));
    EXPECT_EQ(second, std::string(300, 'q'));
}

TEST(RunFiles, AtomicWriteReplacesWholeAndLeavesNoTemporary)
{
    TempDir dir;
    const std::string path = dir / "f";
    // The first contents are longer on purpose: writing over them in place without truncating
    // would leave their tail behind "new".
    ASSERT_TRUE(analysis::rundir::writeFileAtomic(path, "old contents that are longer"));
    ASSERT_TRUE(analysis::rundir::writeFileAtomic(path, "new"));
    EXPECT_EQ(readBytes(path), "new");
    // The directory is new and holds just this file, so a second entry could only be a forgotten
    // temporary.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.str()))
        ++entries;
    EXPECT_EQ(entries, 1);
    // A writer that fails leaves the old file as it was and no temporary.
    std::string why;
    // The callback receives the temporary path, not the final one, and returns false after writing
    // half of it. The text it puts in e must reach the caller, and the half-written file must go
    // without touching the target.
    EXPECT_FALSE(analysis::rundir::writeAtomicWith(
        path, [](const char* tmp, std::string& e) { writeBytes(tmp, "half"); e = "disk full"; return false; }, &why));
    EXPECT_EQ(why, "disk full");
    EXPECT_EQ(readBytes(path), "new");
    entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.str()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(RunFiles, RemoveResultsTakesBothWorkersFilesAndNothingElse)
{
    TempDir dir;
    const std::vector<std::string> results = {"rapport1", "rapport2", "sousf0.ppm", "sousf1.ppm", "sousf2.ppm",
                                              "sousf3.ppm", "imgPop1.ppm", "imgPop2.ppm", "erreur1", "erreur2"};
    // These names sit close to the removed ones: rapport3 has the form of a report but belongs to
    // neither worker, and cur_proj is the input of the next run. Removing by pattern instead of by
    // exact name would take some of them.
    const std::vector<std::string> others = {"cur_proj", "grains1.csv", "rapport3", "notes.txt"};
    for (const std::string& name : results)
        writeBytes(dir / name, "old");
    for (const std::string& name : others)
        writeBytes(dir / name, "keep");
    analysis::rundir::removeResults(dir.str());
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.str()))
        left.push_back(e.path().filename().string());
    // A directory iterator gives no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = others;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST(RunFiles, MissingDirectoryGivesAClearError)
{
    TempDir dir;
    std::string why;
    EXPECT_FALSE(analysis::rundir::writeReport(dir / "no-such-dir/rapport1", {1, 2, 1, 2}, &why));
    EXPECT_NE(why.find("no-such-dir/rapport1"), std::string::npos) << why;
    EXPECT_EQ(why.find(".tmp"), std::string::npos) << "the temporary name must not leak: " << why;
}

// One worker's run in a run directory of its own.
class WorkerRun : public ::testing::Test {
protected:
    // Writes two synthetic pictures and an empty run directory. The second has another seed and
    // fewer grains, so that a result computed from the wrong picture shows. A failed ASSERT here
    // keeps the test body from running on missing files.
    void SetUp() override
    {
        synth::Options o;
        o.width = 160;
        o.height = 120;
        o.grains = 15;
        o.touchingShare = 0.0;
        const synth::Result s = synth::make(o);
        ASSERT_TRUE(s.picture.savePPM((dir / "a.ppm").c_str()));
        o.grains = 8;
        o.seed = 9;
        ASSERT_TRUE(synth::make(o).picture.savePPM((dir / "b.ppm").c_str()));
        run = dir / "res";
        std::filesystem::create_directory(run);
    }
    // Lists all the entries, directories included, sorted by byte value; that is why the expected
    // lists put imgPop before rapport and sousf.
    std::vector<std::string> filesIn(const std::string& d) const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(d))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TempDir dir;
    std::string run;
};

// Worker 2 must take the second line of cur_proj. Its files are compared with the same chain run
// directly on b.ppm, which bypasses the run directory, so any difference comes from writing or
// reading the files.
TEST_F(WorkerRun, ReadPictureLeavesFourFilesMatchingTheChain)
{
    ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", {dir / "a.ppm", dir / "b.ppm"}));
    std::string why;
    ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
    EXPECT_EQ(filesIn(run), (std::vector<std::string>{"cur_proj", "imgPop2.ppm", "rapport2", "sousf1.ppm", "sousf3.ppm"}));
    const analysis::chain::ChainResult direct = analysis::chain::runFile(dir / "b.ppm", analysis::chain::secondWorker());
    EXPECT_EQ(readBytes(run + "/rapport2"), analysis::rundir::formatReport(direct.report()));
    // Guards the comparison above: two chains that both found nothing would also agree.
    EXPECT_GT(direct.report().regions, 0);
    GreyImage grey;
    ASSERT_TRUE(grey.load((run + "/sousf1.ppm").c_str(), "PGM"));
    EXPECT_EQ(grey.width, 160);
    // The pixels are compared after loading, not the bytes of the files, so the header of the
    // picture file plays no part.
    EXPECT_TRUE(std::equal(grey.data, grey.data + grey.pixelCount(), direct.grey.data));
    GreyImage bars;
    ASSERT_TRUE(bars.load((run + "/imgPop2.ppm").c_str(), "PGM"));
    EXPECT_EQ(bars.width, 256);
    EXPECT_TRUE(std::equal(bars.data, bars.data + bars.pixelCount(), direct.populationPicture.data));
}

TEST_F(WorkerRun, UnreadPictureLeavesOnlyTheErrorFileAndClearsTheOldRun)
{
    struct Case {
        const char* name;
        std::vector<std::string> curProj;
        const char* expected; // part of the reason
    };
    writeBytes(dir / "text.ppm", "this is not a picture");
    for (const Case& c : {Case{"missing", {dir / "a.ppm", dir / "gone.ppm"}, "gone.ppm"},
                          Case{"not a picture", {dir / "a.ppm", dir / "text.ppm"}, "text.ppm"},
                          Case{"empty path", {dir / "a.ppm", ""}, "no picture named on line 2"},
                          Case{"one-line project", {dir / "a.ppm"}, "no line 2"}}) {
        SCOPED_TRACE(c.name);
        // A good run first, so stale files exist.
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", {dir / "a.ppm", dir / "b.ppm"}));
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run));
        ASSERT_TRUE(exists(run + "/rapport2"));
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", c.curProj));
        // Returns true although the picture cannot be read: that outcome is a result of the run,
        // recorded in erreur2. False is kept for a run directory that cannot be used, as the last
        // test shows.
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run));
        // An exact list, so the four files of the good run just before must be gone. If they
        // stayed, old figures could be taken for those of the picture that failed.
        EXPECT_EQ(filesIn(run), (std::vector<std::string>{"cur_proj", "erreur2"}));
        std::string reason;
        ASSERT_TRUE(analysis::rundir::readErrorFile(run + "/erreur2", reason));
        EXPECT_NE(reason.find(c.expected), std::string::npos) << reason;
        // And the next good run removes the error file.
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", {dir / "a.ppm", dir / "b.ppm"}));
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run));
        EXPECT_FALSE(exists(run + "/erreur2"));
        EXPECT_TRUE(exists(run + "/rapport2"));
    }
}

TEST_F(WorkerRun, SecondRunLeavesNothingOfTheFirst)
{
    ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", {dir / "a.ppm", dir / "b.ppm"}));
    ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::firstWorker(), run));
    // Kept before the second run overwrites it, to prove below that the two pictures give
    // different reports; otherwise a stale file would pass unnoticed.
    const std::string firstReport = readBytes(run + "/rapport1");
    // Same worker, the other picture (smaller): every file is the new run's.
    ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", {dir / "b.ppm", dir / "a.ppm"}));
    ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::firstWorker(), run));
    const analysis::chain::ChainResult direct = analysis::chain::runFile(dir / "b.ppm", analysis::chain::firstWorker());
    EXPECT_NE(readBytes(run + "/rapport1"), firstReport) << "the fixture pictures must differ";
    EXPECT_EQ(readBytes(run + "/rapport1"), analysis::rundir::formatReport(direct.report()));
    ImgCouleur regions;
    ASSERT_TRUE(regions.loadPPM((run + "/sousf2.ppm").c_str()));
    // Compares which pixels are background and which belong to a region, not the exact colours. It
    // stops at the first difference, since one shifted region would otherwise report thousands of
    // pixels.
    for (std::size_t i = 0; i < regions.pixelCount(); ++i)
        ASSERT_EQ(regions.data[i] == kBackgroundGrey, direct.regions.data[i] == kBackgroundGrey) << "pixel " << i;
    EXPECT_EQ(filesIn(run), (std::vector<std::string>{"cur_proj", "imgPop1.ppm", "rapport1", "sousf0.ppm", "sousf2.ppm"}));
}

TEST_F(WorkerRun, MissingOrUnwritableRunDirectoryIsReported)
{
    std::string why;
    // The worker does not create a missing run directory; it fails and names it.
    EXPECT_FALSE(analysis::chain::runWorker(analysis::chain::firstWorker(), dir / "no-res", &why));
    EXPECT_NE(why.find("no-res"), std::string::npos) << why;

    // A result name taken by a non-empty directory cannot be replaced, even by root.
    ASSERT_TRUE(analysis::rundir::writeCurProj(run + "/cur_proj", {dir / "a.ppm", dir / "b.ppm"}));
    std::filesystem::create_directories(run + "/rapport1/x");
    // Emptied so that the checks below cannot be satisfied by the message of the first failure.
    why.clear();
    EXPECT_FALSE(analysis::chain::runWorker(analysis::chain::firstWorker(), run, &why));
    EXPECT_NE(why.find("rapport1"), std::string::npos) << why;
    EXPECT_EQ(why.find(".tmp"), std::string::npos) << why;
    // The directory that blocks the report is still there, and none of the run's other result
    // files may stay: a partial set would look like a finished run.
    EXPECT_EQ(filesIn(run), (std::vector<std::string>{"cur_proj", "rapport1"})) << "no temporary left behind";
}

} // namespace
