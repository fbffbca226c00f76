// SPDX-License-Identifier: GPL-3.0-or-later
// Worker 2: the worker of picture 2 (line 2 of ./res/cur_proj, token form->semImg2). A type
// of its own so the window can declare it ahead.
#pragma once

#include "ui/workers/PictureWorker.h"

class ThreadImg2 : public PictureWorker {
public:
    explicit ThreadImg2(WorkerTokens* tokens, QObject* parent = nullptr) : PictureWorker(tokens, 2, parent) {}
};
