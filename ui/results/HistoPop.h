// SPDX-License-Identifier: GPL-3.0-or-later
// The "Histogramme" page of the result dialog: the two population histograms, each in its
// titled box and scaled to fit it with its aspect kept, and the text area of the evolution
// report under them.
#pragma once

#include <QDialog>

#include "ui/display/PictureLabel.h"

class QGroupBox;
class QPixmap;
class QTextEdit;

class HistoPop : public QDialog {
    Q_OBJECT
public:
    explicit HistoPop(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~HistoPop() override;

    QGroupBox* histp1;
    PictureLabel* labHistp1;
    QGroupBox* histp1_2;
    PictureLabel* labHistp2;
    QTextEdit* result;

    // Index 0 is the first picture's histogram, 1 the second's; other indices are ignored.
    void setPixmap(const QPixmap& pixmap, unsigned int index);
    QTextEdit* getTxtZone();
    // The title above histogram `index` in the language in force.
    static QString titleText(int index);

signals:
    void pictureDoubleClicked(int index);

protected slots:
    virtual void languageChange();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The titles only: languageChange() also empties the picture labels.
    void writeTitles();
};
