// SPDX-License-Identifier: GPL-3.0-or-later
// The body both worker threads share: one run of the chain with the worker's parameter table,
// its token given back on every path.
#pragma once

#include <functional>

#include "analysis/chain/ChainParams.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/results/Results.h"

class QSemaphore;

// What a worker runs with and what it leaves besides its files. The window sets `params`
// before starting the worker, and reads `figures` only while it holds the worker's token.
struct WorkerSlot {
    explicit WorkerSlot(int worker) : params(analysis::chain::workerParams(worker)) {}
    analysis::chain::ChainParams params;
    analysis::results::PictureResult figures;
    // Told each stage as it begins, and that the run is over (its token already given back),
    // on the worker's thread; set before the worker starts.
    std::function<void(analysis::chain::Stage)> onStage;
    std::function<void()> onFinished;
};

// Runs the worker on its line of ./res/cur_proj and writes its files into ./res/. `token` is
// held on the worker's behalf (see startWorker) and is released before this returns, whatever
// happens; a failure that escapes the chain (out of memory on a huge picture) is left in the
// worker's error file, where the window looks for it, and in slot.figures.
void runWorkerThread(QSemaphore* token, WorkerSlot& slot);
