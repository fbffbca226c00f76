#include "workers/Tokens.h"

#include <QSemaphore>
#include <QThread>

void startWorker(QThread* worker, QSemaphore* token)
{
    // A run still under way holds the token; let it finish and give it back first.
    if (worker->isRunning())
        worker->wait();
    token->acquire();
    worker->start();
}

TokenRelease::~TokenRelease()
{
    if (token_)
        token_->release();
}
