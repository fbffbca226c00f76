// SPDX-License-Identifier: GPL-3.0-or-later
// The help menu: the user guide at its top or at its index, and the about box.
#include "ui/window/Form1.h"

#include "ui/help/AboutBox.h"
#include "ui/help/HelpWindow.h"

HelpWindow* Form1::helpWindow() const
{
    return helpWindow_;
}

AboutBox* Form1::aboutBox() const
{
    return aboutBox_;
}

HelpWindow* Form1::openHelp()
{
    if (!helpWindow_)
        helpWindow_ = new HelpWindow(this);
    return helpWindow_;
}

void Form1::helpContents()
{
    openHelp()->showSection(QString());
}

void Form1::helpIndex()
{
    openHelp()->showSection(QStringLiteral("index"));
}

void Form1::helpAbout()
{
    if (!aboutBox_)
        aboutBox_ = new AboutBox(this);
    aboutBox_->show();
    aboutBox_->raise();
}
