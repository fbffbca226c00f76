// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program's main window in the working directory and chooses the quit entry at once,
// while the workers are normally still busy. The quit entry must leave the event loop, and the
// window be destroyed with its workers stopped, before the line below is printed.
#include <QAction>
#include <QApplication>
#include <QTimer>

#include <iostream>

#include "ui/window/Form1.h"
#include "ui/window/MainLoop.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int code = runMainWindow(app, [](Form1& window) {
        QTimer::singleShot(0, window.fileExitAction, &QAction::trigger);
    });
    std::cout << "left cleanly" << std::endl;
    return code;
}
