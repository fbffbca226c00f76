#include "workers/ThreadImg1.h"

#include <QSemaphore>

#include <exception>
#include <string>

#include "workers/DetectionChain.h"

ThreadImg1::ThreadImg1(WorkerTokens* f, QObject* parent) : QThread(parent), form(f) {}

ThreadImg1::~ThreadImg1() = default;

void ThreadImg1::run()
{
    runChain();
    markHandOver(this); // whoever waits for this thread may now destroy it
}

void ThreadImg1::runChain()
{
    TokenRelease release(form->semImg1);
    try {
        // A failure to write (no ./res/, full disk) has nowhere to go but the missing files.
        chain::runWorker(chain::workerParams(1));
    } catch (const std::exception& e) {
        // Out of memory on a huge picture: leave the reason where the window looks for it.
        try {
            chain::ChainResult failed;
            failed.error = std::string("the analysis failed: ") + e.what();
            chain::writeResults(failed, runfiles::workerFiles(1));
        } catch (...) {
        }
    } catch (...) {
    }
}
