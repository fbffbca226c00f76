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
    // Line feeds are taken out wherever they occur, so readProject and the status message both get
    // a one-line name.
    chosen.remove(QLatin1Char('\n'));

    // A project that cannot be read ends the action here, so the workers start only after
    // readProject has succeeded.
    if (!readProject(chosen, 5000, true)) {
        runDirectoryMissing();
        return;
    }

    statusBar()->showMessage(chosen + QString::fromLatin1(texts::kLoaded), 5000);
    runDirectoryMissing();
    startWorkers();
}
