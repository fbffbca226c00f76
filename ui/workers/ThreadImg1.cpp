// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/ThreadImg1.h"

#include "ui/workers/WorkerRun.h"

ThreadImg1::ThreadImg1(WorkerTokens* f, QObject* parent) : QThread(parent), form(f) {}

ThreadImg1::~ThreadImg1() = default;

void ThreadImg1::run()
{
    runWorkerThread(form->semImg1, slot);
    markHandOver(this); // whoever waits for this thread may now destroy it
}
