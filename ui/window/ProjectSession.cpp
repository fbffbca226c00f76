// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/ProjectSession.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QStatusBar>

#include "analysis/io/TextOut.h"
#include "analysis/rundir/RunFiles.h"
#include "ui/base/CorePath.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/WaitCursor.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectLoad.h"
#include "ui/window/StatusText.h"
#include "ui/window/Texts.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

namespace {

// Where picture 0 or 1 is previewed.
PictureLabel* previewLabel(Form1& window, int picture)
{
    return picture == 0 ? window.pix1 : window.pix2;
}

} // namespace

bool ProjectSession::projectLoaded() const
{
    return !window_.imagePath[0].isNull();
}

void ProjectSession::showFailure(const std::string& file, const std::string& reason, int ms)
{
    // The window's own width: the status bar has none yet at start-up.
    const int room = window_.width() - 40;
    QStatusBar* bar = window_.statusBar();
    bar->showMessage(loadingErrorText(file, reason, bar->fontMetrics(), room), ms);
}

bool ProjectSession::openProject(const std::string& projectPath, int failureMs)
{
    const ProjectLoad load =
        loadProject(projectPath, {previewLabel(window_, 0)->size(), previewLabel(window_, 1)->size()});
    if (!load.ok) {
        showFailure(load.failedFile, load.reason, failureMs);
        return false;
    }
    if (!takeProject(load, failureMs))
        return false;
    projectFile_ = projectPath;
    return true;
}

bool ProjectSession::takeProject(const ProjectLoad& load, int failureMs)
{
    // The workers read cur_proj when their run begins: none may still be about to.
    waitForWorkers();
    std::string why;
    if (!analysis::rundir::writeCurProj(analysis::rundir::kCurProj, {load.paths[0], load.paths[1]}, &why) &&
        QFileInfo(QString::fromLatin1(analysis::rundir::kRunDir)).isDir()) {
        showFailure(analysis::rundir::kCurProj, why, failureMs);
        return false;
    }
    picturePaths_ = load.paths;
    showPictures(load);
    analysis::rundir::removeResults(analysis::rundir::kRunDir);
    window_.lastResults.reset(); // they were the previous project's
    window_.processed = false;
    window_.forgetPreviousProject();
    return true;
}

void ProjectSession::showPictures(const ProjectLoad& load)
{
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        window_.imagePath[i] = QString::fromStdString(analysis::io::escapeInvalidUtf8(load.paths[k]));
        previewLabel(window_, i)->setPixmap(QPixmap::fromImage(load.previews[k]));
    }
}

bool ProjectSession::runDirectoryMissing()
{
    if (QFileInfo(QString::fromLatin1(analysis::rundir::kRunDir)).isDir())
        return false;
    window_.statusBar()->showMessage(QString::fromLatin1(texts::kRunDirMissing), 5000);
    return true;
}

void ProjectSession::waitForWorkers()
{
    WaitCursor wait;
    for (QThread* worker : {static_cast<QThread*>(window_.threadImg1), static_cast<QThread*>(window_.threadImg2)}) {
        worker->wait();
        markTakeOver(worker);
    }
}

void ProjectSession::startWorkers()
{
    // A worker still busy with the previous project is waited for before its restart; its
    // table changes only between runs.
    WaitCursor wait;
    waitForWorkers();
    window_.threadImg1->slot.params = window_.settings.params.pictures[0];
    window_.threadImg2->slot.params = window_.settings.params.pictures[1];
    startWorker(window_.threadImg1, window_.semImg1);
    startWorker(window_.threadImg2, window_.semImg2);
}

void ProjectSession::openAtStart()
{
    // Before anything of ours is written there: what a killed run left is removed.
    analysis::rundir::sweepTemporaryFiles(analysis::rundir::kRunDir);
    // Start-up happens before the window shows: a failure message stays until the next one.
    if (openProject(analysis::rundir::kDefaultProject, 0)) {
        runDirectoryMissing();
        startWorkers();
    }
}

void ProjectSession::openChosen()
{
    QString chosen = window_.modalDialogs->getOpenFileName(&window_, QString(), QString(),
                                                           QString::fromLatin1(texts::kProjectFilter));
    if (chosen.isEmpty()) {
        window_.statusBar()->showMessage(QString::fromLatin1(texts::kLoadingAborted), 5000);
        return;
    }
    chosen.remove(QLatin1Char('\n'));

    if (!openProject(corePath(chosen), 5000))
        return;

    window_.statusBar()->showMessage(chosen + QString::fromLatin1(texts::kLoaded), 5000);
    runDirectoryMissing();
    startWorkers();
}
