#include "workers/ThreadImg2.h"

#include <QSemaphore>

#include <exception>
#include <string>

#include "workers/DetectionChain.h"

ThreadImg2::ThreadImg2(WorkerTokens* f, QObject* parent) : QThread(parent), form(f) {}

ThreadImg2::~ThreadImg2() = default;

void ThreadImg2::run()
{
    runChain();
    markHandOver(this); // whoever waits for this thread may now destroy it
}

void ThreadImg2::runChain()
{
    TokenRelease release(form->semImg2);
    try {
        // A failure to write (no ./res/, full disk) has nowhere to go but the missing files.
        chain::runWorker(chain::workerParams(2));
    } catch (const std::exception& e) {
        // Out of memory on a huge picture: leave the reason where the window looks for it.
        try {
            chain::ChainResult failed;
            failed.error = std::string("the analysis failed: ") + e.what();
            chain::writeResults(failed, runfiles::workerFiles(2));
        } catch (...) {
        }
    } catch (...) {
    }
}
