// SPDX-License-Identifier: GPL-3.0-or-later
// The body both worker threads share: one run of the chain with the worker's parameter table,
// its token given back on every path.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "analysis/chain/ChainParams.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/results/Results.h"
#include "analysis/rundir/RunFiles.h"

class QSemaphore;

// What a worker runs with and what it leaves besides its files. The window sets `params`,
// `runDir` and the callbacks before starting the worker, and reads `figures`, `writeError` and
// `cancelled` only once the run is over (its token taken, or its end reported).
struct WorkerSlot {
    explicit WorkerSlot(int worker) : params(analysis::chain::workerParams(worker)) {}
    analysis::chain::ChainParams params;
    // The run directory (with its trailing '/'): cur_proj is read there and the files written there.
    std::string runDir = analysis::rundir::kRunDir;
    analysis::results::PictureResult figures;
    // Why the run's files could not be written (a full disk, say); empty when they were.
    std::string writeError;
    // The run stopped on request and left no result file.
    bool cancelled = false;
    // Set from any thread to stop the run at the next step of the chain; cleared by the window
    // before each start.
    std::atomic<bool> cancel{false};
    // Told each stage as it begins, and that the run is over (its token already given back),
    // on the worker's thread; set before the worker starts.
    std::function<void(analysis::chain::Stage)> onStage;
    std::function<void()> onFinished;
};

// Runs the worker on its line of <runDir>cur_proj and writes its files into runDir. `token` is
// held on the worker's behalf (see startWorker) and is released before this returns, whatever
// happens; a failure that escapes the chain (out of memory on a huge picture) is left in the
// worker's error file, where the window looks for it, and in slot.figures. A run cancelled
// through slot.cancel removes the worker's result files, whichever step it had reached.
void runWorkerThread(QSemaphore* token, WorkerSlot& slot);
