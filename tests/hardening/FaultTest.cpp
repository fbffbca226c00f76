// SPDX-License-Identifier: GPL-3.0-or-later
// Faults while a worker writes its results: the run directory made read-only or removed in the
// middle of a run, a result name taken by a directory, and the writing process killed at random
// moments. Each must end with a clear error, and no reader may ever find half a file.
#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "HardeningSupport.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/rundir/RunFiles.h"

namespace {

using namespace hardening;

class RunFault : public ::testing::Test {
protected:
    void SetUp() override
    {
        run = dir.file("res") + "/";
        fs::create_directory(run);
        first = dir.write("first.ppm", grainsPpm(64, 0));
        second = dir.write("second.ppm", grainsPpm(80, 1));
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {first, first}));
        std::string why;
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
        earlier = snapshot(run);
        const analysis::chain::ChainResult next = analysis::chain::runFile(second, analysis::chain::secondWorker());
        ASSERT_TRUE(next.ok) << next.error;
        ASSERT_NE(analysis::rundir::formatReport(next.report()), earlier["rapport2"]) << "choose pictures that differ";
        ASSERT_NE(next.population, analysis::chain::runFile(first, analysis::chain::secondWorker()).population);
        // The next run analyses another picture, so old and new files can be told apart.
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {first, second}));
    }

    // Files whose name is not one of the run directory's own: temporary files left behind.
    std::vector<std::string> strayFiles() const
    {
        std::vector<std::string> stray;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(run, ec)) {
            const std::string n = e.path().filename().string();
            if (n != "cur_proj" && n != "rapport2" && n != "sousf1.ppm" && n != "sousf3.ppm" &&
                n != "imgPop2.ppm" && n != "erreur2")
                stray.push_back(n);
        }
        return stray;
    }

    // Whether a result file of worker 2 is the one of the earlier run (the 64 x 64 picture).
    // Region colours differ from run to run, so the region picture is told by its size.
    bool fromEarlierRun(const std::string& name) const
    {
        if (name == "sousf3.ppm") {
            ImgCouleur regions;
            return regions.loadPPM((run + name).c_str()) && regions.width == 64;
        }
        return readBytes(run + name) == earlier.at(name);
    }

    // After a failed run worker 2's files are either all of the earlier run or none of them:
    // a report of one picture beside the region picture of another would be a wrong figure.
    void expectNoMixedResults() const
    {
        int kept = 0, present = 0;
        std::string list;
        for (const char* n : {"rapport2", "sousf1.ppm", "sousf3.ppm", "imgPop2.ppm"}) {
            if (!fs::exists(run + n))
                continue;
            ++present;
            const bool old = fromEarlierRun(n);
            kept += old;
            list += std::string(" ") + n + (old ? " (earlier run)" : " (this run)");
        }
        EXPECT_TRUE(present == 0 || (present == 4 && kept == 4)) << "left:" << list;
    }

    Scratch dir;
    std::string run;
    std::string first, second;
    std::map<std::string, std::string> earlier;
};

TEST_F(RunFault, RunDirectoryMadeReadOnlyDuringTheRun)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root, which writes into read-only directories; the removed "
                        "directory and the directory-named result cover this fault as root";
    analysis::chain::ChainOptions options;
    options.beforeLabelling = [&] { fs::permissions(run, fs::perms::owner_read | fs::perms::owner_exec); };
    std::string why;
    EXPECT_FALSE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why, options));
    fs::permissions(run, fs::perms::owner_all);
    EXPECT_NE(why.find(run), std::string::npos) << why;
    EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
    EXPECT_TRUE(strayFiles().empty()) << "left behind: " << strayFiles().front();
    for (const char* n : {"rapport2", "sousf1.ppm", "sousf3.ppm", "imgPop2.ppm"})
        EXPECT_TRUE(fromEarlierRun(n)) << n << " was changed";
}

TEST_F(RunFault, RunDirectoryRemovedDuringTheRun)
{
    analysis::chain::ChainOptions options;
    options.beforeLabelling = [&] { fs::remove_all(run); };
    std::string why;
    EXPECT_FALSE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why, options));
    EXPECT_NE(why.find(run + "rapport2"), std::string::npos) << why;
    EXPECT_NE(why.find("No such file"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists(run)) << "the worker created the run directory again";
}

TEST_F(RunFault, ResultNameTakenByADirectory)
{
    // Each of the four result names in turn, so a failure after some files were written shows.
    for (const char* name : {"rapport2", "sousf1.ppm", "sousf3.ppm", "imgPop2.ppm"}) {
        SCOPED_TRACE(name);
        std::string why;
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {first, first}));
        ASSERT_TRUE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why)) << why;
        for (const char* n : {"rapport2", "sousf1.ppm", "sousf3.ppm", "imgPop2.ppm"})
            ASSERT_TRUE(fromEarlierRun(n)) << n;
        ASSERT_TRUE(analysis::rundir::writeCurProj(run + "cur_proj", {first, second}));

        analysis::chain::ChainOptions options;
        options.beforeLabelling = [&] {
            fs::remove(run + name);
            fs::create_directories(run + name + "/inside");
        };
        EXPECT_FALSE(analysis::chain::runWorker(analysis::chain::secondWorker(), run, &why, options));
        EXPECT_NE(why.find(run + name), std::string::npos) << why;
        fs::remove_all(run + name);
        expectNoMixedResults();
        EXPECT_TRUE(strayFiles().empty()) << strayFiles().front();
    }
}

// A child process writes worker 2's results again and again, alternating the results of two
// pictures of different sizes; it is killed at random moments. Every result file present afterwards must
// read completely with one of the two sizes.
TEST_F(RunFault, WriterKilledAtRandomMomentsNeverLeavesHalfAFile)
{
    const std::string big = dir.write("big.ppm", grainsPpm(700, 2));
    std::mt19937 random(12345);
    for (int round = 0; round < 60; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The analysis is done once; the loop only writes, so most kills land in a write.
            const analysis::chain::ChainResult results[2] = {analysis::chain::runFile(second, analysis::chain::secondWorker()),
                                                   analysis::chain::runFile(big, analysis::chain::secondWorker())};
            // Ready once the set-up's files are replaced a first time: from then on only this
            // writer's files can be there, whatever the machine's speed.
            for (int i = 0;; ++i) {
                analysis::rundir::writeCurProj(run + "cur_proj", {first, i % 2 ? big : second});
                analysis::chain::writeResults(results[i % 2], analysis::rundir::workerFiles(2, run));
                const char go = 1;
                if (i == 0 && ::write(ready[1], &go, 1) != 1)
                    ::_exit(1);
            }
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 30000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer did not start";
        ASSERT_TRUE(WIFSIGNALED(status));

        const analysis::rundir::WorkerFiles f = analysis::rundir::workerFiles(2, run);
        std::string why;
        for (const std::string* p : {&f.report, &f.grey, &f.regions, &f.population})
            ASSERT_TRUE(fs::exists(*p)) << *p; // written once in SetUp, only replaced since
        analysis::rundir::Report report;
        EXPECT_TRUE(analysis::rundir::readReport(f.report, report, &why)) << why;
        for (const std::string* p : {&f.grey, &f.population}) {
            GreyImage g;
            EXPECT_TRUE(g.load(p->c_str(), "PGM", &why)) << why;
            EXPECT_TRUE(g.width == 80 || g.width == 700 || g.width == 256) << *p << " " << g.width;
        }
        ImgCouleur regions;
        EXPECT_TRUE(regions.loadPPM(f.regions.c_str(), &why)) << why;
        EXPECT_TRUE(regions.width == 80 || regions.width == 700) << regions.width;
        std::string cur;
        EXPECT_TRUE(analysis::rundir::readLine(run + "cur_proj", 2, cur, &why)) << why;
        EXPECT_TRUE(cur == big || cur == second) << cur;
    }
    // Not a pass condition (timing decides it), but it tells whether kills landed mid-write:
    // each temporary file left behind is a write that a kill cut short.
    std::printf("temporary files left behind by 60 kills: %zu\n", strayFiles().size());
}

} // namespace
