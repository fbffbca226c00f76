// SPDX-License-Identifier: GPL-3.0-or-later
// Building the main window in a fixture and laying out result files for the processing action.
#pragma once

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "Fixture.h"
#include "FakeDialogs.h"
#include "WindowProbe.h"
#include "ui/window/Form1.h"

// Builds the window (which starts the workers) and returns what it printed on standard output.
inline std::unique_ptr<Form1> makeWindow(FakeDialogs& fake, std::string* printed = nullptr)
{
    std::ostringstream out;
    std::streambuf* old = std::cout.rdbuf(out.rdbuf());
    auto form = std::make_unique<Form1>();
    std::cout.rdbuf(old);
    probe(*form).answerDialogsWith(fake);
    if (printed)
        *printed = out.str();
    return form;
}

inline void waitWorkers(Form1& form)
{
    probe(form).worker(1)->wait();
    probe(form).worker(2)->wait();
}

// Replaces whatever the workers left in res/ (cur_proj excepted).
inline void clearResults()
{
    for (const QString& name : Fixture::runFiles())
        if (name != QLatin1String("cur_proj"))
            QFile::remove(QStringLiteral("res/") + name);
}

// One worker's result files: a report (null: none), pictures of the given size.
inline void writeWorkerResults(int worker, const QByteArray& report, int w = 40, int h = 30)
{
    const QString n = QString::number(worker);
    if (!report.isNull())
        Fixture::writeText(QStringLiteral("res/rapport") + n, report);
    Fixture::writeGrey(QStringLiteral("res/imgPop") + n + QStringLiteral(".ppm"), 256, 256,
                       worker == 1 ? 200 : 100);
    Fixture::writeGrey(QStringLiteral("res/sousf") + QString::number(worker - 1) +
                           QStringLiteral(".ppm"),
                       w, h, 120);
    Fixture::writeColour(QStringLiteral("res/sousf") + QString::number(worker + 1) +
                             QStringLiteral(".ppm"),
                         w, h, worker == 1 ? 0xFF0000u : 0x0000FFu);
}
