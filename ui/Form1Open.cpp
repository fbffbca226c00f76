// Opening a project: its two pictures become the previews and the workers' input.
#include "ui/Form1.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>

#include "ui/ModalDialogs.h"
#include "ui/Texts.h"

void Form1::fileOpen()
{
    QString chosen = modalDialogs->getOpenFileName(this, QString(), QString(),
                                                   QString::fromLatin1(texts::kProjectFilter));
    processed = false;
    if (chosen.isEmpty()) {
        statusBar()->showMessage(QString::fromLatin1(texts::kLoadingAborted), 5000);
        return;
    }
    chosen.remove(QLatin1Char('\n'));

    QFile project(chosen);
    const bool opened = project.open(QIODevice::ReadOnly | QIODevice::Text);
    QFile curProj(QString::fromLatin1(texts::kCurProj));
    const bool curProjOpen =
        curProj.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);

    // A project that cannot be opened reads nothing: the previous paths are used again.
    QLabel* const previews[2] = {pix1, pix2};
    for (int i = 0; i < 2 && (!opened || !project.atEnd()); ++i) {
        if (opened) {
            QByteArray line = project.readLine();
            line.replace('\n', QByteArray());
            imagePath[i] = QFile::decodeName(line);
        }
        if (curProjOpen)
            curProj.write(QFile::encodeName(imagePath[i]) + '\n');
        if (!showPreview(imagePath[i], previews[i])) {
            statusBar()->showMessage(QString::fromLatin1(texts::kErrorLoading) + imagePath[i], 5000);
            runDirectoryMissing();
            return;
        }
    }
    project.close();
    curProj.close();

    statusBar()->showMessage(chosen + QString::fromLatin1(texts::kLoaded), 5000);
    runDirectoryMissing();
    startWorkers();
}
