// SPDX-License-Identifier: GPL-3.0-or-later
// The user guide: an HTML page compiled into the program, in French or English after the
// interface language, shown in a window of its own.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the guide at `anchor` ("index": its index; empty: its top) and brings it forward.
    void showSection(const QString& anchor);
    QTextBrowser* browser() const { return browser_; }

    static QUrl guideUrl(bool english);

protected:
    // The other language's guide replaces this one at the same place.
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QTextBrowser* browser_;
};
