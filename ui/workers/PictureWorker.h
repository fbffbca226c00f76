// SPDX-License-Identifier: GPL-3.0-or-later
// A worker thread: runs the detection chain on one picture of the current project (its line of
// ./res/cur_proj) with its own parameter table and leaves its result files in ./res/.
#pragma once

#include <QThread>

#include "ui/workers/Tokens.h"
#include "ui/workers/WorkerRun.h"

class PictureWorker : public QThread {
    Q_OBJECT
public:
    // `picture` is 1 or 2: the line of the project, the parameter table and the token
    // (form->semImg1 or form->semImg2) this worker uses.
    PictureWorker(WorkerTokens* form, int picture, QObject* parent = nullptr);
    ~PictureWorker() override;

    WorkerTokens* form;
    WorkerSlot slot;

protected:
    // Expects its token to be held for it (see startWorker) and gives it back on every path.
    void run() override;

private:
    int picture_;
};
