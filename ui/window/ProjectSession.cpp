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
#include "ui/window/Form1.h"
#include "ui/window/ProjectLoad.h"
#include "ui/window/StatusText.h"
#include "ui/window/Texts.h"
#include "ui/window/WorkerRuns.h"
#include "ui/workers/RunFolder.h"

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
    // No waiting for the workers: a run still on the previous project is asked to stop when the
    // new runs start, writes nothing, and the new run on this worker begins after it.
    const RunFolder& folder = window_.runFolder();
    std::string why;
    if (!analysis::rundir::writeCurProj(folder.curProj(), {load.paths[0], load.paths[1]}, &why) &&
        QFileInfo(QFile::decodeName(folder.dir().c_str())).isDir()) {
        showFailure(folder.curProj(), why, failureMs);
        return false;
    }
    picturePaths_ = load.paths;
    showPictures(load);
    analysis::rundir::removeResults(folder.dir());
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
    if (QFileInfo(QFile::decodeName(window_.runFolder().dir().c_str())).isDir())
        return false;
    window_.statusBar()->showMessage(texts::runDirMissing(), 5000);
    return true;
}

void ProjectSession::startWorkers()
{
    window_.workerRuns().start();
}

void ProjectSession::openAtStart()
{
    // Before anything of ours is written there: what a killed run left is removed.
    analysis::rundir::sweepTemporaryFiles(window_.runFolder().dir());
    // Start-up happens before the window shows: a failure message stays until the next one.
    if (openProject(analysis::rundir::kDefaultProject, 0)) {
        runDirectoryMissing();
        startWorkers();
    }
}

void ProjectSession::openChosen()
{
    QString chosen = window_.modalDialogs->getOpenFileName(&window_, QString(), QString(),
                                                           texts::projectFilter());
    if (chosen.isEmpty()) {
        window_.statusBar()->showMessage(texts::loadingAborted(), 5000);
        return;
    }
    chosen.remove(QLatin1Char('\n'));

    if (!openProject(corePath(chosen), 5000))
        return;

    window_.statusBar()->showMessage(texts::loaded(chosen), 5000);
    runDirectoryMissing();
    startWorkers();
}
