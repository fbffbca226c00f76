// SPDX-License-Identifier: GPL-3.0-or-later
// The help menu's windows: the user guide (at its top or at its index) and the about box, each
// made the first time it is asked for and shown again after.
#pragma once

#include <QPointer>
#include <QString>

class AboutBox;
class HelpWindow;
class QWidget;

class HelpWindows {
public:
    explicit HelpWindows(QWidget* parent) : parent_(parent) {}

    // The guide at `section` (empty: its top).
    void showGuide(const QString& section);
    void showAbout();

    // Null until asked for.
    HelpWindow* guide() const;
    AboutBox* about() const;

private:
    QWidget* parent_;
    QPointer<HelpWindow> guide_;
    QPointer<AboutBox> about_;
};
