// The "Evolution" page of the result dialog: four picture slots in two rows with an arrow
// between the two pictures of each row.
#pragma once

#include <QDialog>
#include <QPixmap>

#include <array>

class QHBoxLayout;
class QLabel;

class MyDialog : public QDialog {
    Q_OBJECT
public:
    explicit MyDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~MyDialog() override;

    QLabel* pix21;
    QLabel* pix23;
    QLabel* pix24;
    QLabel* pix22;
    QLabel* fleche1;
    QLabel* fleche2;
    QHBoxLayout* Layout1;

    // Slot 0 top left, 1 bottom left, 2 top right, 3 bottom right; other indices are ignored.
    void setImage(const QPixmap& pixmap, int index);
    // The picture held by slot `index`, or null when it holds none or the index is outside 0-3.
    // Qt 6 labels hand out copies only, so the page keeps the pictures it shows.
    const QPixmap* getPixmap(int index) const;

    void init();

protected slots:
    virtual void languageChange();

private:
    QLabel* slotLabel(int index) const;
    std::array<QPixmap, 4> pictures_;
};
