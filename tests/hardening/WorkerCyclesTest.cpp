// SPDX-License-Identifier: GPL-3.0-or-later
// Both QThread workers driven the way the window drives them: a processing action right after a
// start must see this start's results, never the last ones, and two hundred start / collect
// cycles in one process must neither deadlock, race, leak nor grow.
#include <gtest/gtest.h>

#include <QSemaphore>

#include <cstdio>
#include <fstream>

#include "HardeningSupport.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/rundir/RunFiles.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GRANIVA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GRANIVA_SANITIZED 1
#endif
#endif

namespace {

using namespace hardening;

// Resident memory of this process in bytes (Linux), or -1.
long long residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = -1;
    if (!(statm >> pages >> resident))
        return -1;
    return resident * 4096;
}

class WorkerCycles : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        fs::current_path(dir.str());
        fs::create_directory("res");
        pictures[0] = dir.write("a.ppm", grainsPpm(64, 0));
        pictures[1] = dir.write("b.ppm", grainsPpm(80, 1));
        for (int p = 0; p < 2; ++p)
            for (int w = 1; w <= 2; ++w)
                expected[p][w - 1] = analysis::chain::runFile(pictures[p], analysis::chain::workerParams(w)).report();
        ASSERT_NE(expected[0][0], expected[1][0]) << "the two pictures must give different reports";
        ASSERT_NE(expected[0][1], expected[1][1]);
        tokens.semImg1 = &sem1;
        tokens.semImg2 = &sem2;
    }
    void TearDown() override { fs::current_path(previous); }

    // What the processing action does for one worker: take its token, read and delete its four
    // files; the figures must be those of `picture`.
    void collect(int worker, int picture, QSemaphore& sem)
    {
        sem.acquire();
        markTakeOver(&sem);
        const analysis::rundir::WorkerFiles f = analysis::rundir::workerFiles(worker);
        std::string why;
        const int size = picture == 0 ? 64 : 80;
        EXPECT_TRUE(readWorkerResults(f, size, size, why)) << why;
        analysis::rundir::Report report;
        EXPECT_TRUE(analysis::rundir::readReport(f.report, report, &why)) << why;
        EXPECT_EQ(report, expected[picture][worker - 1]) << "worker " << worker << " gave figures of the other picture";
        EXPECT_FALSE(fs::exists(f.error));
        for (const std::string* p : {&f.report, &f.grey, &f.regions, &f.population})
            analysis::rundir::removeFile(*p);
    }

    void cycle(int round)
    {
        const int first = round % 2, second = 1 - first;
        ASSERT_TRUE(analysis::rundir::writeCurProj(analysis::rundir::kCurProj, {pictures[first], pictures[second]}));
        startWorker(&one, &sem1);
        startWorker(&two, &sem2);
        collect(1, first, sem1);
        collect(2, second, sem2);
        sem1.release();
        sem2.release();
    }

    void finish()
    {
        ASSERT_TRUE(one.wait(60000)) << "worker 1 never ended";
        markTakeOver(&one);
        ASSERT_TRUE(two.wait(60000)) << "worker 2 never ended";
        markTakeOver(&two);
        EXPECT_EQ(sem1.available(), 1);
        EXPECT_EQ(sem2.available(), 1);
    }

    Scratch dir;
    fs::path previous;
    std::string pictures[2];
    analysis::rundir::Report expected[2][2];
    QSemaphore sem1{1}, sem2{1};
    WorkerTokens tokens;
    ThreadImg1 one{&tokens};
    ThreadImg2 two{&tokens};
};

TEST_F(WorkerCycles, ActionRightAfterAStartWaitsForThatStartsResults)
{
    // Results of picture b are on disk; each start swaps the pictures, and the action comes
    // at once, before the workers have had time to begin.
    ASSERT_TRUE(analysis::rundir::writeCurProj(analysis::rundir::kCurProj, {pictures[1], pictures[0]}));
    startWorker(&one, &sem1);
    startWorker(&two, &sem2);
    sem1.acquire();
    markTakeOver(&sem1);
    sem2.acquire();
    markTakeOver(&sem2);
    sem1.release();
    sem2.release();
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        cycle(round);
    }
    finish();
}

TEST_F(WorkerCycles, TwoHundredStartAndCollectCyclesStayFlat)
{
    long long afterWarmUp = -1;
    for (int round = 0; round < 200; ++round) {
        cycle(round);
        if (HasFailure())
            break;
        if (round == 19)
            afterWarmUp = residentBytes();
    }
    finish();
    const long long atEnd = residentBytes();
    std::printf("resident memory after 20 cycles: %lld bytes, after 200: %lld bytes\n", afterWarmUp, atEnd);
#ifndef GRANIVA_SANITIZED
    // Sanitizers keep freed memory aside on purpose; LeakSanitizer checks leaks at exit there.
    if (afterWarmUp > 0 && atEnd > 0) {
        EXPECT_LT(atEnd - afterWarmUp, 8ll << 20) << "memory grew over 180 cycles";
    }
#endif
}

} // namespace
