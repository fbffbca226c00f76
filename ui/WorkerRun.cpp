#include "ui/WorkerRun.h"

#include <exception>
#include <string>

#include "analysis/DetectionChain.h"
#include "ui/Tokens.h"

void runWorkerThread(int worker, QSemaphore* token)
{
    TokenRelease release(token);
    try {
        // A failure to write (no ./res/, full disk) has nowhere to go but the missing files.
        chain::runWorker(chain::workerParams(worker));
    } catch (const std::exception& e) {
        try {
            chain::ChainResult failed;
            failed.error = std::string("the analysis failed: ") + e.what();
            chain::writeResults(failed, runfiles::workerFiles(worker));
        } catch (...) {
        }
    } catch (...) {
    }
}
