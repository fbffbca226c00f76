// SPDX-License-Identifier: GPL-3.0-or-later
// Both QThread workers on the sample pictures, with the tokens taken for them before start
// and given back by them at the end of every run.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>

#include "TempDir.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/rundir/RunFiles.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

namespace {

const std::string kBefore = std::string(GRANIVA_SOURCE_DIR) + "/VX_project/avant.ppm";
const std::string kAfter = std::string(GRANIVA_SOURCE_DIR) + "/VX_project/apres.ppm";

// Runs the test from a temporary working directory, as the program runs from its own.
class Workers : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.str());
        tokens.semImg1 = &sem1;
        tokens.semImg2 = &sem2;
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    TempDir dir;
    std::filesystem::path previous;
    QSemaphore sem1{1}, sem2{1};
    WorkerTokens tokens;
};

TEST_F(Workers, BothRunTogetherAndTheActionWaitsForEach)
{
    std::filesystem::create_directory("res");
    ASSERT_TRUE(analysis::rundir::writeCurProj(analysis::rundir::kCurProj, {kBefore, kAfter}));
    ThreadImg1 one(&tokens);
    ThreadImg2 two(&tokens);
    startWorker(&one, tokens.semImg1);
    startWorker(&two, tokens.semImg2);
    // Held on the workers' behalf from the start request on, whether or not they run yet.
    EXPECT_EQ(sem1.available(), 0);
    EXPECT_EQ(sem2.available(), 0);

    // What the processing action does: take each token, then read that worker's files.
    sem1.acquire();
    markTakeOver(&sem1);
    analysis::rundir::Report r1;
    ASSERT_TRUE(analysis::rundir::readReport(analysis::rundir::workerFiles(1).report, r1));
    EXPECT_TRUE(exists(analysis::rundir::workerFiles(1).regions));
    sem2.acquire();
    markTakeOver(&sem2);
    analysis::rundir::Report r2;
    ASSERT_TRUE(analysis::rundir::readReport(analysis::rundir::workerFiles(2).report, r2));
    EXPECT_TRUE(exists(analysis::rundir::workerFiles(2).population));
    sem1.release();
    sem2.release();
    ASSERT_TRUE(one.wait(60000));
    markTakeOver(&one);
    ASSERT_TRUE(two.wait(60000));
    markTakeOver(&two);
    EXPECT_EQ(sem1.available(), 1);
    EXPECT_EQ(sem2.available(), 1);

    EXPECT_EQ(r1, analysis::chain::runFile(kBefore, analysis::chain::firstWorker()).report());
    EXPECT_EQ(r2, analysis::chain::runFile(kAfter, analysis::chain::secondWorker()).report());
    EXPECT_GT(r1.regions, 0);
}

TEST_F(Workers, RestartWhileRunningWaitsAndTokensStayBalanced)
{
    std::filesystem::create_directory("res");
    ASSERT_TRUE(analysis::rundir::writeCurProj(analysis::rundir::kCurProj, {kBefore, kAfter}));
    ThreadImg1 one(&tokens);
    ThreadImg2 two(&tokens);
    for (int round = 0; round < 3; ++round) {
        startWorker(&one, tokens.semImg1);
        startWorker(&two, tokens.semImg2);
    }
    ASSERT_TRUE(one.wait(60000));
    markTakeOver(&one);
    ASSERT_TRUE(two.wait(60000));
    markTakeOver(&two);
    EXPECT_EQ(sem1.available(), 1);
    EXPECT_EQ(sem2.available(), 1);
    EXPECT_TRUE(exists(analysis::rundir::workerFiles(1).report));
    EXPECT_TRUE(exists(analysis::rundir::workerFiles(2).report));
}

TEST_F(Workers, TokensComeBackWithoutRunDirectoryOrPicture)
{
    ThreadImg1 one(&tokens);
    ThreadImg2 two(&tokens);
    startWorker(&one, tokens.semImg1); // no ./res/ at all
    startWorker(&two, tokens.semImg2);
    ASSERT_TRUE(one.wait(60000));
    markTakeOver(&one);
    ASSERT_TRUE(two.wait(60000));
    markTakeOver(&two);
    EXPECT_EQ(sem1.available(), 1);
    EXPECT_EQ(sem2.available(), 1);
    EXPECT_FALSE(exists("res"));

    std::filesystem::create_directory("res");
    ASSERT_TRUE(analysis::rundir::writeCurProj(analysis::rundir::kCurProj, {kBefore}));
    startWorker(&two, tokens.semImg2); // one-line project: worker 2 has no picture
    sem2.acquire();
    markTakeOver(&sem2);
    std::string reason;
    EXPECT_TRUE(analysis::rundir::readErrorFile(analysis::rundir::workerFiles(2).error, reason));
    EXPECT_NE(reason.find("cur_proj"), std::string::npos) << reason;
    EXPECT_FALSE(exists(analysis::rundir::workerFiles(2).report));
    sem2.release();
    ASSERT_TRUE(two.wait(60000));
    markTakeOver(&two);
    EXPECT_EQ(sem2.available(), 1);
}

} // namespace

// Debian's Qt is not built for ThreadSanitizer: the pthread calls QThread makes inside the
// library (its own wait conditions) look unsynchronised. Ignore the calls made from inside
// libQt6Core; our own code, the workers' run() included, stays fully checked.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n";
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
