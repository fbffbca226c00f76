#include <QApplication>

#include "ui/Form1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window lives until the process ends; the workers are never stopped.
    auto* window = new Form1(nullptr, nullptr, Qt::Window);
    window->show();
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, &QCoreApplication::quit);
    return app.exec();
}
