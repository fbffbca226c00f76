// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/HelpWindows.h"

#include "ui/help/AboutBox.h"
#include "ui/help/HelpWindow.h"

// Builds each help window on first request and reuses it afterwards; the QPointer members turn
// null when a window is destroyed, so the next request builds another.
HelpWindow* HelpWindows::guide() const
{
    return guide_;
}

AboutBox* HelpWindows::about() const
{
    return about_;
}

void HelpWindows::showGuide(const QString& section)
{
    if (!guide_)
        guide_ = new HelpWindow(parent_);
    guide_->showSection(section);
}

void HelpWindows::showAbout()
{
    if (!about_)
        about_ = new AboutBox(parent_);
    about_->show();
    about_->raise();
}
