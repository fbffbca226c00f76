// SPDX-License-Identifier: GPL-3.0-or-later
// Worker 1: runs the detection chain on picture 1 of the current project (line 1 of
// ./res/cur_proj) with its own parameter table and leaves its result files in ./res/.
#pragma once

#include <QThread>

#include "ui/workers/Tokens.h"
#include "ui/workers/WorkerRun.h"

class ThreadImg1 : public QThread {
    Q_OBJECT
public:
    explicit ThreadImg1(WorkerTokens* form, QObject* parent = nullptr);
    ~ThreadImg1() override;

    WorkerTokens* form;
    WorkerSlot slot{1};

protected:
    // Expects its token (form->semImg1) to be held for it (see startWorker) and gives it back
    // on every path.
    void run() override;
};
