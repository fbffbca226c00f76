// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workers/PictureWorker.h"

PictureWorker::PictureWorker(WorkerTokens* f, int picture, QObject* parent)
    : QThread(parent), form(f), slot(picture), picture_(picture)
{
}

PictureWorker::~PictureWorker() = default;

void PictureWorker::run()
{
    runWorkerThread(picture_ == 1 ? form->semImg1 : form->semImg2, slot);
    markHandOver(this); // whoever waits for this thread may now destroy it
}
