// SPDX-License-Identifier: GPL-3.0-or-later
// Starts the main window in the working directory and chooses the quit entry at once, while
// the workers are normally still busy; the process must end through exit(0).
#include <QAction>
#include <QApplication>
#include <QTimer>

#include "ui/window/Form1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    auto* window = new Form1(nullptr, nullptr, Qt::Window);
    window->show();
    QTimer::singleShot(0, window->fileExitAction, &QAction::trigger);
    app.exec();
    return 3; // only reached if the quit entry did not end the process
}
