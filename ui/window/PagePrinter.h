// SPDX-License-Identifier: GPL-3.0-or-later
// The file menu's "Imprimer": the four result pictures on one landscape page, after running
// the processing when the user agrees to it.
#pragma once

#include <QCoreApplication>

class Form1;
class QPrinter;
class ResultsPresenter;

class PagePrinter {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    PagePrinter(Form1& window, ResultsPresenter& presenter) : window_(window), presenter_(presenter) {}

    void print();

private:
    // True when results are there to print, after asking to run the processing when needed.
    bool resultsReady();
    // The printer as the user set it up; false when they cancelled.
    bool setUp(QPrinter& printer);
    bool paintPage(QPrinter& printer);

    Form1& window_;
    ResultsPresenter& presenter_;
};
