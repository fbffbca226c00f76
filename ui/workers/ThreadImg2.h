// SPDX-License-Identifier: GPL-3.0-or-later
// Worker 2: runs the detection chain on picture 2 of the current project (line 2 of
// ./res/cur_proj) with its own parameter table and leaves its result files in ./res/.
#pragma once

#include <QThread>

#include "ui/workers/Tokens.h"
#include "ui/workers/WorkerRun.h"

class ThreadImg2 : public QThread {
    Q_OBJECT
public:
    explicit ThreadImg2(WorkerTokens* form, QObject* parent = nullptr);
    ~ThreadImg2() override;

    WorkerTokens* form;
    WorkerSlot slot{2};

protected:
    // Expects its token (form->semImg2) to be held for it (see startWorker) and gives it back
    // on every path.
    void run() override;
};
