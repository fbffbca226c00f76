// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a project, at start-up and from the file menu: its two pictures become the previews
// and the workers' input, or, when any part of it cannot be used, nothing changes but the
// status bar.
#include "ui/window/Form1.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QStatusBar>
#include <QTextEdit>

#include "analysis/rundir/RunFiles.h"
#include "analysis/io/TextOut.h"
#include "ui/base/ModalDialogs.h"
#include "ui/base/CorePath.h"
#include "ui/window/ProjectLoad.h"
#include "ui/window/StatusText.h"
#include "ui/window/Texts.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"
#include "ui/base/WaitCursor.h"
#include "ui/results/dialog.h"

QSize Form1::previewBox(int picture) const
{
    return (picture == 0 ? pix1 : pix2)->size();
}

void Form1::showPreview(int picture, const QImage& preview)
{
    (picture == 0 ? pix1 : pix2)->setPixmap(QPixmap::fromImage(preview));
}

bool Form1::projectLoaded() const
{
    return !imagePath[0].isNull();
}

void Form1::showFailure(const std::string& file, const std::string& reason, int ms)
{
    // The window's own width: the status bar has none yet at start-up.
    const int room = width() - 40;
    statusBar()->showMessage(loadingErrorText(file, reason, statusBar()->fontMetrics(), room), ms);
}

bool Form1::openProject(const std::string& projectPath, int failureMs)
{
    const ProjectLoad load = loadProject(projectPath, {previewBox(0), previewBox(1)});
    if (!load.ok) {
        showFailure(load.failedFile, load.reason, failureMs);
        return false;
    }
    if (!takeProject(load, failureMs))
        return false;
    projectFile_ = projectPath;
    return true;
}

bool Form1::takeProject(const ProjectLoad& load, int failureMs)
{
    // The workers read cur_proj when their run begins: none may still be about to.
    waitForWorkers();
    std::string why;
    if (!runfiles::writeCurProj(runfiles::kCurProj, {load.paths[0], load.paths[1]}, &why) &&
        QFileInfo(QString::fromLatin1(runfiles::kRunDir)).isDir()) {
        showFailure(runfiles::kCurProj, why, failureMs);
        return false;
    }
    picturePaths_ = load.paths;
    for (int i = 0; i < 2; ++i) {
        const auto k = static_cast<std::size_t>(i);
        imagePath[i] = QString::fromStdString(textout::escapeInvalidUtf8(load.paths[k]));
        showPreview(i, load.previews[k]);
    }
    runfiles::removeResults(runfiles::kRunDir);
    lastResults.reset(); // they were the previous project's
    processed = false;
    return true;
}

bool Form1::runDirectoryMissing()
{
    if (QFileInfo(QString::fromLatin1(runfiles::kRunDir)).isDir())
        return false;
    statusBar()->showMessage(QString::fromLatin1(texts::kRunDirMissing), 5000);
    return true;
}

void Form1::waitForWorkers()
{
    WaitCursor wait;
    for (QThread* worker : {static_cast<QThread*>(threadImg1), static_cast<QThread*>(threadImg2)}) {
        worker->wait();
        markTakeOver(worker);
    }
}

void Form1::startWorkers()
{
    // A worker still busy with the previous project is waited for before its restart; its
    // table changes only between runs.
    WaitCursor wait;
    waitForWorkers();
    threadImg1->slot.params = settings.params.pictures[0];
    threadImg2->slot.params = settings.params.pictures[1];
    startWorker(threadImg1, semImg1);
    startWorker(threadImg2, semImg2);
}

void Form1::init()
{
    statText->setReadOnly(true);
    WaitCursor wait;

    // Before anything of ours is written there: what a killed run left is removed.
    runfiles::sweepTemporaryFiles(runfiles::kRunDir);
    // Start-up happens before the window shows: a failure message stays until the next one.
    if (openProject(runfiles::kDefaultProject, 0)) {
        runDirectoryMissing();
        startWorkers();
    }

    resultDialog = new dialog(this, QCoreApplication::translate("Form1", "Résultat").toLatin1().constData(),
                              false, {});
}

void Form1::fileOpen()
{
    QString chosen = modalDialogs->getOpenFileName(this, QString(), QString(),
                                                   QString::fromLatin1(texts::kProjectFilter));
    if (chosen.isEmpty()) {
        statusBar()->showMessage(QString::fromLatin1(texts::kLoadingAborted), 5000);
        return;
    }
    chosen.remove(QLatin1Char('\n'));

    if (!openProject(corePath(chosen), 5000))
        return;

    statusBar()->showMessage(chosen + QString::fromLatin1(texts::kLoaded), 5000);
    runDirectoryMissing();
    startWorkers();
}
