// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/WorkerRuns.h"

#include <QFileInfo>
#include <QSemaphore>
#include <QStatusBar>

#include "ui/i18n/UiLanguage.h"
#include "analysis/io/TextOut.h"
#include "analysis/rundir/RunFiles.h"
#include "ui/window/Form1.h"
#include "ui/window/StageProgress.h"
#include "ui/workers/RunFolder.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"
#include "ui/workers/Tokens.h"

WorkerRuns::WorkerRuns(Form1& window) : QObject(&window), window_(window)
{
    connect(window.stageProgress, &StageProgress::finished, this, &WorkerRuns::finished);
}

PictureWorker* WorkerRuns::thread(int worker) const
{
    return worker == 1 ? static_cast<PictureWorker*>(window_.threadImg1) : window_.threadImg2;
}

QSemaphore* WorkerRuns::token(int worker) const
{
    return worker == 1 ? window_.semImg1 : window_.semImg2;
}

bool WorkerRuns::restartPending(int worker) const
{
    return pending_[at(worker)];
}

void WorkerRuns::start()
{
    cancelledByUser_ = false;
    for (int w = 1; w <= 2; ++w) {
        PictureWorker* worker = thread(w);
        if (worker->isRunning()) {
            worker->slot.cancel = true;
            pending_[at(w)] = true;
        } else {
            startNow(w);
        }
    }
}

void WorkerRuns::startNow(int worker)
{
    // The thread is idle, or past the end it reported: its slot is the window's again.
    PictureWorker* thread = this->thread(worker);
    markTakeOver(thread); // its last run handed the slot over as it ended
    pending_[at(worker)] = false;
    thread->slot.cancel = false;
    thread->slot.params = window_.settings.params.pictures[at(worker)];
    thread->slot.runDir = window_.runFolder().dir();
    ++started_[at(worker)];
    startWorker(thread, token(worker));
}

bool WorkerRuns::cancel()
{
    bool stopped = false;
    for (int w = 1; w <= 2; ++w) {
        stopped = stopped || pending_[at(w)] || thread(w)->isRunning();
        pending_[at(w)] = false;
        thread(w)->slot.cancel = true;
    }
    if (!stopped)
        return false;
    // A run that ended before it saw the request has left files: they go as well.
    analysis::rundir::removeResults(window_.runFolder().dir());
    cancelledByUser_ = true;
    return true;
}

void WorkerRuns::stopAndWait()
{
    for (int w = 1; w <= 2; ++w) {
        pending_[at(w)] = false;
        thread(w)->slot.cancel = true;
    }
    for (int w = 1; w <= 2; ++w) {
        thread(w)->wait();
        markTakeOver(thread(w)); // the sanitizer cannot see Qt's own hand-over in wait()
    }
}

void WorkerRuns::finished(int worker)
{
    const std::size_t k = at(worker);
    ++ended_[k];
    // An end reported after the thread was started again belongs to an older run: the slot is
    // the running one's.
    if (ended_[k] != started_[k])
        return;
    if (pending_[k]) {
        startNow(worker);
        return;
    }
    reportWriteError(worker);
}

void WorkerRuns::reportWriteError(int worker)
{
    const std::string& why = thread(worker)->slot.writeError;
    // Without a run folder the status bar already says so, and every write fails for that.
    if (why.empty() || !QFileInfo(QFile::decodeName(window_.runFolder().dir().c_str())).isDir())
        return;
    const QString picture = worker == 1 ? tr("avant pluies") : tr("après pluies");
    window_.statusBar()->showMessage(
        tr("Résultats non écrits (%1) : %2").arg(picture, uilang::reasonText(why)));
}
