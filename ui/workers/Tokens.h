// SPDX-License-Identifier: GPL-3.0-or-later
// The workers' busy tokens. The window derives from WorkerTokens, so `form->semImg1` reads as
// everywhere else; tests can hand the workers a plain WorkerTokens.
#pragma once

class QSemaphore;
class QThread;

struct WorkerTokens {
    QSemaphore* semImg1 = nullptr;
    QSemaphore* semImg2 = nullptr;
};

// Starts a worker with its token already held on its behalf, so whoever takes the token next
// (the processing action) waits for this run even if the thread has not begun yet. A worker
// that still runs is waited for first. The worker gives the token back at the end of run().
// Workers must be started through this function only.
void startWorker(QThread* worker, QSemaphore* token);

// ThreadSanitizer cannot see Qt's own locks (Debian's Qt is not built for it): these mark the
// hand-overs it would otherwise miss, a token given back / taken and a run ended / waited for.
// They do nothing in other builds.
void markHandOver(const void* what);
void markTakeOver(const void* what);

// Gives a token back when it goes out of scope, on every path out of run().
class TokenRelease {
public:
    explicit TokenRelease(QSemaphore* token) : token_(token) {}
    ~TokenRelease();
    TokenRelease(const TokenRelease&) = delete;
    TokenRelease& operator=(const TokenRelease&) = delete;

private:
    QSemaphore* token_;
};
