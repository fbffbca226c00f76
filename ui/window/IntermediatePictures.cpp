// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/IntermediatePictures.h"

#include <QDir>
#include <QStatusBar>
#include <QThread>

#include "ui/i18n/UiLanguage.h"
#include "analysis/io/TextOut.h"
#include "analysis/results/PairRun.h"
#include "analysis/results/StageFiles.h"
#include "ui/base/CorePath.h"
#include "ui/base/ModalDialogs.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"
#include "ui/workers/Tokens.h"

// Runs both pictures through the chain again on a separate thread and writes their stage files
// into the chosen folder. saveAll fills jobData_ and starts the thread, the thread runs write and
// leaves its error text in jobData_, and the finished signal brings control back to done, which
// reports the outcome. A non-null job_ marks the work as busy, so jobData_ is not refilled until
// done has moved job_ to spent_.
IntermediatePictures::IntermediatePictures(Form1& window, const ProjectSession& session)
    : window_(window), session_(session)
{
}

IntermediatePictures::~IntermediatePictures()
{
    // The thread's function uses this object's jobData_, so it must end before the members go. A
    // done call still queued is dropped with job_, its receiver.
    if (job_) {
        job_->wait();
        markTakeOver(job_.get());
        markTakeOver(&jobData_);
    }
}

std::string IntermediatePictures::write(const Job& job)
{
    std::string why;
    analysis::rundir::ProjectPictures input;
    input.paths = job.paths;
    analysis::results::PairOptions options;
    options.keepStages = true;
    const std::array<analysis::chain::ChainResult, 2> runs = analysis::results::runPair(input, job.params, options);
    const std::string dir = corePath(job.folder);
    if (!QDir().mkpath(job.folder))
        why = "cannot create the folder '" + dir + "'";
    // Stops at the first failure, leaving its reason in why. Files are numbered from 1: k = 0 is
    // written as picture 1.
    for (int k = 0; k < 2 && why.empty(); ++k) {
        const analysis::chain::ChainResult& run = runs[static_cast<std::size_t>(k)];
        if (!run.ok)
            why = run.error;
        else
            analysis::results::writeStageFiles(run, k + 1, dir, why);
    }
    return why;
}

void IntermediatePictures::saveAll()
{
    QStatusBar* bar = window_.statusBar();
    if (!session_.projectLoaded()) {
        bar->showMessage(tr("Aucun projet ouvert : ouvrez d'abord un projet"), 5000);
        return;
    }
    if (busy()) {
        bar->showMessage(tr("Images intermédiaires en cours d'écriture dans %1").arg(jobData_.folder));
        return;
    }
    const QString folder = window_.modalDialogs->getExistingDirectory(
        &window_, tr("Enregistrer les images intermédiaires dans"), QString());
    if (folder.isEmpty()) {
        bar->showMessage(tr("Enregistrement abandonné"), 5000);
        return;
    }
    // Set before the thread starts, read by it only; its answer is read after it has ended.
    spent_.reset();
    // Paths and settings are copied, so changing the settings or the project meanwhile does not
    // reach the running job.
    jobData_ = Job{session_.picturePaths(), window_.settings.params, folder, {}};
    markHandOver(&jobData_);
    job_.reset(QThread::create([this] {
        markTakeOver(&jobData_);
        jobData_.error = write(jobData_);
        markHandOver(&jobData_);
        markHandOver(QThread::currentThread());
    }));
    // The QThread object belongs to the thread that created it, so as receiver it makes done run
    // there and not on the new thread.
    QObject::connect(job_.get(), &QThread::finished, job_.get(), [this] { done(); });
    bar->showMessage(tr("Images intermédiaires en cours d'écriture dans %1").arg(folder));
    job_->start();
}

void IntermediatePictures::done()
{
    // Destroying a QThread that is still running is fatal, hence the wait before job_ is handed
    // on.
    job_->wait(); // it has said it is finishing: only its last steps remain
    markTakeOver(job_.get());
    markTakeOver(&jobData_);
    // Destroyed with the next job or the window: this runs inside one of its events.
    spent_ = std::move(job_);
    QStatusBar* bar = window_.statusBar();
    const std::string& why = jobData_.error;
    if (!why.empty()) {
        const QString text = tr("Images intermédiaires non enregistrées : %1")
                                 .arg(uilang::reasonText(why));
        bar->showMessage(text);
        window_.modalDialogs->warning(&window_, tr("Images intermédiaires"), text, {tr("OK")}, 0, 0);
        return;
    }
    bar->showMessage(tr("Images intermédiaires enregistrées dans %1").arg(jobData_.folder), 5000);
}
