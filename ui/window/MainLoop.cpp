// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/MainLoop.h"

#include <QApplication>

#include <memory>

#include "ui/window/Form1.h"

// Shows the main window and runs the event loop; the unique_ptr destroys the window on return,
// while the caller's application object still exists.
int runMainWindow(QApplication& app, const std::function<void(Form1&)>& shown)
{
    auto window = std::make_unique<Form1>(nullptr, nullptr, Qt::Window);
    window->show();
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    if (shown)
        shown(*window);
    return app.exec();
}
