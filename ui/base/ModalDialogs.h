// SPDX-License-Identifier: GPL-3.0-or-later
// The modal dialogs the main window shows, behind one interface so tests can answer them.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class ModalDialogs {
public:
    virtual ~ModalDialogs();

    // The chosen existing file, or an empty string when the user cancels.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    // A folder to write into, or an empty string when the user cancels.
    virtual QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) = 0;
    // A file name to write, or an empty string when the user cancels.
    virtual QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter) = 0;
    // A warning box with the given buttons; returns the index of the chosen button
    // (`escapeButton` when the box is closed with the escape key).
    virtual int warning(QWidget* parent, const QString& caption, const QString& text,
                        const QStringList& buttons, int defaultButton, int escapeButton) = 0;
    // The print dialog for `printer`; true when the user accepts it.
    virtual bool setupPrinter(QPrinter& printer, QWidget* parent) = 0;
};

// The real dialogs of the toolkit.
ModalDialogs& realModalDialogs();
