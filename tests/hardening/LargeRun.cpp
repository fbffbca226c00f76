// SPDX-License-Identifier: GPL-3.0-or-later
// graniva-large-run: the window's way of analysing a project, without the window, for memory
// measurements (tools/measure-large.sh). In a directory holding res/cur_proj it starts both
// workers with their tokens taken, waits for each token as the processing action does, and
// prints both reports.
#include <QSemaphore>

#include <cstdio>
#include <filesystem>
#include <string>

#include "analysis/rundir/RunFiles.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: graniva-large-run DIR  (DIR holds res/cur_proj)\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "graniva-large-run: cannot enter '%s': %s\n", argv[1], ec.message().c_str());
        return 2;
    }
    QSemaphore sem1(1), sem2(1);
    WorkerTokens tokens{&sem1, &sem2};
    ThreadImg1 one(&tokens);
    ThreadImg2 two(&tokens);
    startWorker(&one, &sem1);
    startWorker(&two, &sem2);
    int status = 0;
    for (int worker = 1; worker <= 2; ++worker) {
        QSemaphore& sem = worker == 1 ? sem1 : sem2;
        sem.acquire();
        analysis::rundir::Report r;
        std::string why;
        if (analysis::rundir::readReport(analysis::rundir::workerFiles(worker).report, r, &why)) {
            std::printf("worker %d: %d regions, biggest %d, radius %d, mean %d\n", worker, r.regions, r.biggest,
                        r.radius, r.mean);
        } else {
            std::string reason;
            analysis::rundir::readErrorFile(analysis::rundir::workerFiles(worker).error, reason);
            std::printf("worker %d: no report (%s) %s\n", worker, why.c_str(), reason.c_str());
            status = 1;
        }
        sem.release();
    }
    one.wait();
    two.wait();
    return status;
}
