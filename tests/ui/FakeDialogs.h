// SPDX-License-Identifier: GPL-3.0-or-later
// Answers the window's modal dialogs without a person, and records what they were asked.
#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <functional>

#include "ui/base/ModalDialogs.h"

// Each override counts its call and returns an answer field that the test sets beforehand; the
// open-file, question and print overrides also keep some of what they were given. Counters add up
// over the object's life, while the other records hold only the latest call. Left unset, the file
// and folder answers are null strings, the question box returns 1 and printing is refused.
class FakeDialogs : public ModalDialogs {
public:
    // File dialog.
    QString fileAnswer;
    int fileCalls = 0;
    QString lastFilter;
    // Folder and save-file dialogs.
    QString folderAnswer;
    int folderCalls = 0;
    QString saveFileAnswer;
    int saveFileCalls = 0;
    // Question box.
    int warningAnswer = 1;
    int warningCalls = 0;
    QString lastCaption, lastText;
    QStringList lastButtons;
    // Both stay at -1 until warning() is called, so a recorded button 0 differs from no call yet.
    int lastDefault = -1, lastEscape = -1;
    // Print dialog: accept and where to print (a PDF file), or cancel.
    bool printAccept = false;
    QString pdfPath;
    int printCalls = 0;
    bool sawFullPage = false, sawLandscape = false, sawColour = false;

    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString& filter) override
    {
        ++fileCalls;
        lastFilter = filter;
        return fileAnswer;
    }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override
    {
        ++folderCalls;
        return folderAnswer;
    }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        ++saveFileCalls;
        return saveFileAnswer;
    }
    int warning(QWidget*, const QString& caption, const QString& text, const QStringList& buttons,
                int defaultButton, int escapeButton) override
    {
        ++warningCalls;
        lastCaption = caption;
        lastText = text;
        lastButtons = buttons;
        lastDefault = defaultButton;
        lastEscape = escapeButton;
        return warningAnswer;
    }
    bool setupPrinter(QPrinter& printer, QWidget*) override
    {
        ++printCalls;
        // Read before the branch below changes the printer, so these show the caller's setup even
        // when printing is refused.
        sawFullPage = printer.fullPage();
        sawLandscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        sawColour = printer.colorMode() == QPrinter::Color;
        // Qt takes an empty output file name as not printing to a file, so pdfPath must be set
        // whenever printAccept is true.
        if (printAccept) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdfPath);
        }
        return printAccept;
    }
};
