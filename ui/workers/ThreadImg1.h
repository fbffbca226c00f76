// SPDX-License-Identifier: GPL-3.0-or-later
// Worker 1: the worker of picture 1 (line 1 of ./res/cur_proj, token form->semImg1). A type
// of its own so the window can declare it ahead.
#pragma once

#include "ui/workers/PictureWorker.h"

class ThreadImg1 : public PictureWorker {
public:
    explicit ThreadImg1(WorkerTokens* tokens, QObject* parent = nullptr) : PictureWorker(tokens, 1, parent) {}
};
