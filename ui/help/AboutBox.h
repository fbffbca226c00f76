// SPDX-License-Identifier: GPL-3.0-or-later
// "About": the program's version, its licence and the libraries it runs on.
#pragma once

#include <QMessageBox>

class AboutBox : public QMessageBox {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    static QString version();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
};
