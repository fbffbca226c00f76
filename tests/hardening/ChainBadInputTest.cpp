// SPDX-License-Identifier: GPL-3.0-or-later
// Bad pictures and bad project files through the detection chain and the worker's run: each is
// refused with a reason that names the file, nothing crashes, the other worker's good results
// stay byte for byte, and no stale figures of an earlier run are left to pass for this one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "BadPictures.h"
#include "EnglishWords.h"
#include "analysis/io/ReasonText.h"
#include "HardeningSupport.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/rundir/RunFiles.h"

namespace {

using namespace hardening;

// Every test starts from a run directory in which both workers have already succeeded on the same
// 64 x 64 picture. A test then rewrites cur_proj, runs a worker again and looks at what is on
// disk, so a result file that the new run failed to remove is caught as stale.
class ChainBadInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The trailing slash matters: file names are appended by plain concatenation, as in run +
        // "cur_proj".
        run = dir.file("res") + "/";
        fs::create_directory(run);
        good = dir.write("good.ppm", grainsPpm(64, 0));
        // The earlier good run of both workers.
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {good, good}));
        std::string why;
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::firstWorker(), run, &why)) << why;
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
        // A true from runWorker does not prove that a picture was read, since a refused picture
        // also gives true. Reading the four files back does.
        ASSERT_TRUE(readWorkerResults(analysis::rundir::workerFiles(1, run), 64, 64, why)) << why;
        ASSERT_TRUE(readWorkerResults(analysis::rundir::workerFiles(2, run), 64, 64, why)) << why;
    }

    // The snapshot of worker 1's files, which a failing worker 2 must not touch.
    std::map<std::string, std::string> firstWorkerFiles() const
    {
        // A missing file is left out of the map rather than stored as empty, so differences()
        // reports it as removed, for example " -rapport1". cur_proj and worker 2's files are
        // filtered out because they are expected to change.
        std::map<std::string, std::string> all = snapshot(run), mine;
        for (const char* n : {"rapport1", "sousf0.ppm", "sousf2.ppm", "imgPop1.ppm"})
            if (all.count(n))
                mine[n] = all[n];
        return mine;
    }

    void expectNoResultsOfWorker2() const
    {
        // The error file is not in the list below, because a refusal is expected to write it.
        const analysis::rundir::WorkerFiles f = analysis::rundir::workerFiles(2, run);
        for (const std::string* p : {&f.report, &f.grey, &f.regions, &f.population})
            EXPECT_FALSE(fs::exists(*p)) << *p << " left from the earlier run would pass for this one";
    }

    Scratch dir;
    std::string run;
    std::string good;
};

// Said in French, a refusal is French throughout: no English word outside the name it quotes.
TEST_F(ChainBadInput, EachRefusalReadsInFrench)
{
    for (const BadPicture& c : badPictures()) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        const analysis::chain::ChainResult refused = analysis::chain::runFile(path, analysis::chain::secondWorker());
        ASSERT_FALSE(refused.ok);
        // refused.error holds the reason in its untranslated form; the French wording is made from
        // it only here.
        const std::string french = analysis::io::reasonText(refused.error, analysis::io::Language::French);
        EXPECT_EQ(fixture::firstEnglishWord(french), "") << french;
        EXPECT_TRUE(fixture::frenchSpacingKept(french)) << french;
    }
}

TEST_F(ChainBadInput, EachBadPictureIsRefusedWithItsNameAndReason)
{
    const auto before = firstWorkerFiles();
    // Without this check an empty snapshot would equal another empty one, and the comparison in
    // the loop would pass without proving anything.
    ASSERT_EQ(before.size(), 4u);
    for (const BadPicture& c : badPictures()) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make(dir);
        std::error_code ec;
        // A path that is not a regular file gives an empty string, and the error_code overload
        // keeps the query from throwing. Empty bytes then skip the comparison at the end of the
        // round.
        const std::string bytesBefore = fs::is_regular_file(fs::u8path(path), ec) ? readBytes(path) : "";

        const analysis::chain::ChainResult direct = analysis::chain::runFile(path, analysis::chain::secondWorker());
        EXPECT_FALSE(direct.ok);
        EXPECT_NE(direct.error.find(path), std::string::npos) << direct.error;
        EXPECT_TRUE(mentionsOneOf(direct.error, c.reasons)) << direct.error;

        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {good, path}));
        std::string why;
        // A refused picture is a completed run: the worker returns true and puts the reason in its
        // error file. FaultTest.cpp shows the false case, where the results could not be written.
        EXPECT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
        std::string reason;
        ASSERT_TRUE(analysis::rundir::readErrorFile(analysis::rundir::workerFiles(2, run).error, reason));
        // The direct call serves as the reference, so the worker must pass the chain's message on
        // unaltered.
        EXPECT_EQ(reason, direct.error);
        // Only the first round starts with SetUp's results in place; later rounds check that a
        // refusal creates none.
        expectNoResultsOfWorker2();
        EXPECT_EQ(differences(before, firstWorkerFiles()), "");
        if (!bytesBefore.empty()) {
            EXPECT_EQ(readBytes(path), bytesBefore) << "the picture itself was changed";
        }
    }
}

TEST_F(ChainBadInput, UnusualButValidPathsAndFormatsAreRead)
{
    // The name mixes spaces with two-byte and three-byte UTF-8 characters. The pixels are those of
    // good.ppm, so both pictures must give equal reports.
    const std::string spaced = dir.write("avant pluie \xc3\xa9t\xc3\xa9 \xe6\x97\xa5.ppm", grainsPpm(64, 0));
    const analysis::chain::ChainResult reference = analysis::chain::runFile(good, analysis::chain::secondWorker());
    ASSERT_TRUE(reference.ok) << reference.error;
    // With no regions found, the equality of reports below would say little.
    ASSERT_GT(reference.stat.getNbRegion(), 0);
    // A Windows-made project: the CR before each LF is not part of the path.
    const std::string crlf = dir.write("crlf.prj", good + "\r\n" + spaced + "\r\n");
    std::string line;
    // Lines are counted from 1, so this asks for the spaced path, which must come back without its
    // CR.
    ASSERT_TRUE(analysis::rundir::readLine(crlf, 2, line));
    EXPECT_EQ(line, spaced);
    ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {good, line}));
    std::string why;
    ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
    analysis::rundir::Report report;
    ASSERT_TRUE(analysis::rundir::readReport(analysis::rundir::workerFiles(2, run).report, report, &why)) << why;
    EXPECT_EQ(report, reference.report());
    EXPECT_FALSE(fs::exists(analysis::rundir::workerFiles(2, run).error));

    for (const char* name : {"grains.png", "grains.jpg"}) {
        SCOPED_TRACE(name);
        const analysis::chain::ChainResult r = analysis::chain::runFile(kData + "/" + name, analysis::chain::firstWorker());
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.grey.width, 96);
        EXPECT_GT(r.stat.getNbRegion(), 0);
    }
}

TEST_F(ChainBadInput, ShortOrEmptyProjectLeavesTheWorkerWithoutAPictureAndSaysSo)
{
    struct Case {
        const char* name;
        std::string curProj;
        int worker;
        const char* reason;
    };
    // A missing line and an empty line have different reasons. After good + "\n" there is no
    // second line, while good + "\n\n" has one that names nothing; with CRLF, the second line is
    // empty once its CR is dropped.
    const std::vector<Case> cases = {
        {"one line, worker 2", good + "\n", 2, "no line 2"},
        {"no line at all, worker 1", "", 1, "no line 1"},
        {"no line at all, worker 2", "", 2, "no line 2"},
        {"empty second line", good + "\n\n", 2, "no picture"},
        {"CRLF empty second line", good + "\r\n\r\n", 2, "no picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {good, good}));
        // The good run is repeated for each case, so there is a report on disk that the failing
        // run has to remove.
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::workerParams(c.worker), run, &why)) << why;
        // The bytes are written raw because the cases need exact line endings. The temporary
        // stream closes at the end of this statement, so the worker reads a complete file.
        std::ofstream(fs::u8path(run + "cur_proj"), std::ios::binary | std::ios::trunc) << c.curProj;

        EXPECT_TRUE(analysis::chain::runWorker(analysis::chain::workerParams(c.worker), run, &why)) << why;
        const analysis::rundir::WorkerFiles f = analysis::rundir::workerFiles(c.worker, run);
        std::string reason;
        ASSERT_TRUE(analysis::rundir::readErrorFile(f.error, reason));
        EXPECT_NE(reason.find("cur_proj"), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_FALSE(fs::exists(f.report)) << "a report of the earlier run was left";
    }
    // The one-line project still gives worker 1 its picture.
    std::ofstream(fs::u8path(run + "cur_proj"), std::ios::binary | std::ios::trunc) << good;
    std::string why;
    ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::firstWorker(), run, &why)) << why;
    EXPECT_TRUE(readWorkerResults(analysis::rundir::workerFiles(1, run), 64, 64, why)) << why;
}

TEST_F(ChainBadInput, ALineOfTenThousandCharactersIsOnePath)
{
    // The file is never created, and a name this long exceeds what common file systems accept, so
    // opening it must fail.
    const std::string longPath = dir.file(std::string(10000, 'y'));
    ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {longPath, good}));
    std::string why;
    EXPECT_TRUE(analysis::chain::runWorker(analysis::chain::firstWorker(), run, &why)) << why;
    std::string reason;
    ASSERT_TRUE(analysis::rundir::readErrorFile(analysis::rundir::workerFiles(1, run).error, reason));
    // Searching for the whole path shows that no character was lost; the failure message prints
    // only the first 200 characters.
    EXPECT_NE(reason.find(longPath), std::string::npos) << "the path was cut: " << reason.substr(0, 200);
    // Worker 2 reads line 2, not a remainder of line 1.
    ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
    EXPECT_TRUE(readWorkerResults(analysis::rundir::workerFiles(2, run), 64, 64, why)) << why;
}

} // namespace
