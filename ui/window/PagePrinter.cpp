// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/PagePrinter.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QStatusBar>

#include "analysis/io/TextOut.h"
#include "ui/base/ModalDialogs.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"
#include "ui/window/Form1.h"
#include "ui/window/ProjectSession.h"
#include "ui/window/ResultsPresenter.h"
#include "ui/window/Texts.h"

// Prints the current results as a single page. print goes through resultsReady, which may run the
// processing first, then setUp for the user's printer choices, then paintPage, which draws what
// printContent gathers from the result dialog, the session and the last results. A refusal in
// resultsReady ends it without a status message from print; a failure in the later steps shows the
// aborted message.
bool PagePrinter::resultsReady()
{
    if (window_.processed)
        return true;
    const int answer = window_.modalDialogs->warning(
        &window_, tr("Impression"), tr("Lancer le traitement du projet ?"), {tr("Lancer"), tr("Abandonner")}, 0, 1);
    if (answer != 0)
        return false;
    presenter_.proceed();
    return window_.processed; // no project: the processing action has said so
}

bool PagePrinter::setUp(QPrinter& printer)
{
    // Set before the dialog opens, so these defaults do not overwrite what the user chooses there.
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    return window_.modalDialogs->setupPrinter(printer, &window_);
}

PrintContent PagePrinter::printContent() const
{
    const dialog* results = window_.resultDialog;
    PrintContent content;
    for (int slot = 0; slot < 4; ++slot) {
        // Slots 0 and 1 are the grey pictures, 2 and 3 the regions. Slot 3 gives 3 % 2 = 1, the
        // regions of the second picture.
        const int picture = slot % 2;
        // The full-size picture when the dialog has it, else the one the page shows.
        const QImage& full = slot < 2 ? results->resultGrey(picture) : results->resultRegions(picture);
        const QPixmap* shown = results->evolutionPage->getPixmap(slot);
        // With neither a full-size nor a shown picture, the slot gets a null image.
        content.pictures[static_cast<std::size_t>(slot)] = !full.isNull() ? full : shown ? shown->toImage() : QImage();
        content.captions[static_cast<std::size_t>(slot)] = MyDialog::captionText(slot);
    }
    content.project = QString::fromStdString(analysis::io::escapeInvalidUtf8(session_.projectFile()));
    content.when = QDateTime::currentDateTime();
    // Figures are copied only for pictures whose analysis succeeded; the others keep the defaults
    // of PrintContent.
    if (window_.lastResults)
        for (std::size_t i = 0; i < 2; ++i)
            if (window_.lastResults->pictures[i].ok()) {
                content.figures[i] = window_.lastResults->pictures[i].report;
                content.edited[i] = window_.lastResults->pictures[i].edits.has_value();
            }
    return content;
}

bool PagePrinter::paintPage(QPrinter& printer)
{
    QPainter painter;
    // begin fails when the printer cannot be opened, for example on an output file that cannot be
    // written.
    if (!painter.begin(&printer))
        return false;
    paintResultPage(painter, printContent());
    painter.end();
    return true;
}

void PagePrinter::print()
{
    if (!resultsReady())
        return;
    QPrinter printer(QPrinter::PrinterResolution);
    QStatusBar* bar = window_.statusBar();
    if (!setUp(printer)) {
        bar->showMessage(texts::printingAborted(), 2000);
        return;
    }
    bar->showMessage(texts::printing());
    if (!paintPage(printer)) {
        bar->showMessage(texts::printingAborted(), 2000);
        return;
    }
    bar->showMessage(texts::printingCompleted(), 2000);
}
