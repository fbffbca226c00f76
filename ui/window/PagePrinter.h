// SPDX-License-Identifier: GPL-3.0-or-later
// The file menu's "Imprimer": the four result pictures on one landscape page, labelled, with the
// project, the date and the figures (PrintPage.h), after running
// the processing when the user agrees to it.
#pragma once

#include <QCoreApplication>

#include "ui/export/PrintPage.h"

class Form1;
class ProjectSession;
class QPrinter;
class ResultsPresenter;

class PagePrinter {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    PagePrinter(Form1& window, ResultsPresenter& presenter, const ProjectSession& session)
        : window_(window), presenter_(presenter), session_(session)
    {
    }

    void print();

private:
    // True when results are there to print, after asking to run the processing when needed.
    bool resultsReady();
    // The printer as the user set it up; false when they cancelled.
    bool setUp(QPrinter& printer);
    bool paintPage(QPrinter& printer);
    // The pictures, captions, project, date and figures of the results on screen.
    PrintContent printContent() const;

    Form1& window_;
    ResultsPresenter& presenter_;
    const ProjectSession& session_;
};
