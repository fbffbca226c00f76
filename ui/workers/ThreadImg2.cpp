// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/ThreadImg2.h"

#include "ui/workers/WorkerRun.h"

ThreadImg2::ThreadImg2(WorkerTokens* f, QObject* parent) : QThread(parent), form(f) {}

ThreadImg2::~ThreadImg2() = default;

void ThreadImg2::run()
{
    runWorkerThread(form->semImg2, slot);
    markHandOver(this); // whoever waits for this thread may now destroy it
}
