// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's texts in French and English: the table of its menu texts, the language
// menu's two entries (which also install or remove the English catalogue, turning every other
// text of the interface), and the window's texts written again when the catalogue changes.
#pragma once

#include <QCoreApplication>

class Form1;
class MenuBarItems;
class ResultsPresenter;

class LanguageSwitcher {
    Q_DECLARE_TR_FUNCTIONS(Form1)
public:
    LanguageSwitcher(Form1& window, const MenuBarItems& menuItems, ResultsPresenter& presenter)
        : window_(window), menuItems_(menuItems), presenter_(presenter)
    {
    }

    void french();
    void english();
    // The catalogue was installed or removed: the texts outside the table, and the statistics.
    void retranslate();

private:
    void writeTexts(bool inFrench);

    Form1& window_;
    const MenuBarItems& menuItems_;
    ResultsPresenter& presenter_;
};
