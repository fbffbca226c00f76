// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/Tokens.h"

#include <QSemaphore>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
#define GRANIVA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRANIVA_TSAN 1
#endif
#endif

#ifdef GRANIVA_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
// The address only serves as the key that pairs this release with a later acquire; the object is
// not modified.
void markHandOver(const void* what) { __tsan_release(const_cast<void*>(what)); }
void markTakeOver(const void* what) { __tsan_acquire(const_cast<void*>(what)); }
#else
void markHandOver(const void*) {}
void markTakeOver(const void*) {}
#endif

void startWorker(QThread* worker, QSemaphore* token)
{
    // A run still under way holds the token; let it finish and give it back first.
    if (worker->isRunning())
        worker->wait();
    markTakeOver(worker);
    // Taken on the caller's thread but released on the worker's, which a semaphore allows and a
    // mutex would not.
    token->acquire();
    markTakeOver(token);
    worker->start();
}

TokenRelease::~TokenRelease()
{
    if (token_) {
        // Marked before the release, since a waiting thread may take the token immediately
        // afterwards.
        markHandOver(token_);
        token_->release();
    }
}
