// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help/HelpWindow.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/i18n/UiLanguage.h"

// Shows the guide page of the current interface language in a top-level window. The constructor
// loads the page, showSection() reloads it at a requested anchor, and a language change swaps it
// for the other guide, all three taking the address from guideUrl().
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("helpWindow"));
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 720);
    browser_->setSource(guideUrl(uilang::english()));
    setWindowTitle(tr("graniva - guide d'utilisation"));
}

QUrl HelpWindow::guideUrl(bool english)
{
    return QUrl(english ? QStringLiteral("qrc:/graniva/help/guide_en.html")
                        : QStringLiteral("qrc:/graniva/help/guide_fr.html"));
}

void HelpWindow::showSection(const QString& anchor)
{
    QUrl url = guideUrl(uilang::english());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    show();
    raise();
    activateWindow();
    // Set after show(): scrolling to an anchor needs the laid-out page.
    browser_->setSource(url);
    // Scrolls explicitly, because the reader may have moved away from the anchor, or from the top,
    // since the page was last loaded.
    if (!anchor.isEmpty())
        browser_->scrollToAnchor(anchor);
    else
        browser_->verticalScrollBar()->setValue(0);
}

void HelpWindow::retranslate()
{
    setWindowTitle(tr("graniva - guide d'utilisation"));
    QUrl url = guideUrl(uilang::english());
    // The fragment is taken from the page now displayed, so guide_fr.html#index becomes
    // guide_en.html#index. This relies on both guides using the same anchor names; without a
    // fragment the new guide is loaded with no anchor.
    url.setFragment(browser_->source().fragment());
    browser_->setSource(url);
}

void HelpWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
