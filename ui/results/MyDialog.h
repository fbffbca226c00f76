// SPDX-License-Identifier: GPL-3.0-or-later
// The "Evolution" page of the result dialog: four picture slots in two rows with an arrow
// between the two pictures of each row, each picture captioned, scaled to fit its slot with its
// aspect kept. A double-click on a picture asks for the viewer.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <array>

#include "ui/display/PictureLabel.h"

class QHBoxLayout;
class QLabel;

class MyDialog : public QDialog {
    Q_OBJECT
public:
    explicit MyDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~MyDialog() override;

    PictureLabel* pix21;
    PictureLabel* pix23;
    PictureLabel* pix24;
    PictureLabel* pix22;
    QLabel* fleche1;
    QLabel* fleche2;
    QHBoxLayout* Layout1;

    // Slot 0 top left, 1 bottom left, 2 top right, 3 bottom right; other indices are ignored.
    void setImage(const QPixmap& pixmap, int index);
    // The picture held by slot `index`, or null when it holds none or the index is outside 0-3.
    // Qt 6 labels hand out copies only, so the page keeps the pictures it shows.
    const QPixmap* getPixmap(int index) const;
    // The label of slot `index`, or null; and the caption above it.
    PictureLabel* slotLabel(int index) const;
    QLabel* slotCaption(int index) const;
    // The caption of slot `index` in the language in force.
    static QString captionText(int index);

    void init();

signals:
    void pictureDoubleClicked(int index);

protected slots:
    virtual void languageChange();

protected:
    void changeEvent(QEvent* event) override;

private:
    // The captions only: languageChange() also empties the picture labels.
    void writeCaptions();

    std::array<QPixmap, 4> pictures_;
    std::array<QLabel*, 4> captions_{};
};
