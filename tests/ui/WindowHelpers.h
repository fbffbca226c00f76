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
#include "analysis/results/ResultBundle.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/window/Form1.h"
#include "ui/window/Texts.h"

// The status line the window shows, in the language in force, for one a test writes as the
// English interface has it: "Error when loading <file>: <reason>", "<project> loaded ",
// "Loading aborted", "Printing aborted", "Printing completed".
inline QString shownStatus(const QString& english)
{
    const QString error = QStringLiteral("Error when loading ");
    if (english.startsWith(error)) {
        const qsizetype colon = english.indexOf(QStringLiteral(": "), error.size());
        return texts::errorLoading(english.mid(error.size(), colon - error.size()),
                                   uilang::reasonText(english.mid(colon + 2).toStdString()));
    }
    if (english.endsWith(QStringLiteral(" loaded ")))
        return texts::loaded(english.chopped(8));
    if (english == QStringLiteral("Loading aborted"))
        return texts::loadingAborted();
    if (english == QStringLiteral("Printing aborted"))
        return texts::printingAborted();
    if (english == QStringLiteral("Printing completed"))
        return texts::printingCompleted();
    return english;
}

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

// A block of figures as the statistics area and the "Histogramme" page show it: its project
// first, then the figures, a blank line and the settings they were found with (in French).
inline QString shownBlock(const QString& figures, const QString& project = QStringLiteral("./VX_project/proj1.prj"),
                          const analysis::results::AnalysisParams& params = {})
{
    QString text = QStringLiteral("Projet : ") + project + QStringLiteral("\n") + figures + QStringLiteral("\n");
    for (const analysis::results::ReportLine& line :
         analysis::results::parameterLines(params, analysis::results::Language::French))
        text += QStringLiteral("\n") + QString::fromStdString(line.text);
    return text;
}

// The figures of a text that holds one block, as graniva-cli prints them: without the project
// line and the settings (a blank line and four lines).
inline QString blockFigures(const QString& shown)
{
    const QStringList lines = shown.split(QLatin1Char('\n'));
    return lines.mid(1, lines.size() - 1 - 5).join(QLatin1Char('\n'));
}

// The line that follows the blocks of a project no longer open.
inline const QString kPreviousProjectMark =
    QStringLiteral("Autre projet ouvert : les chiffres ci-dessus viennent du projet précédent.");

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
