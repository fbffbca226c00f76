// The body both worker threads share: one run of the chain with the worker's parameter table,
// its token given back on every path.
#pragma once

class QSemaphore;

// Runs worker 1 or 2 on its line of ./res/cur_proj and writes its files into ./res/. `token` is
// held on the worker's behalf (see startWorker) and is released before this returns, whatever
// happens; a failure that escapes the chain (out of memory on a huge picture) is left in the
// worker's error file, where the window looks for it.
void runWorkerThread(int worker, QSemaphore* token);
