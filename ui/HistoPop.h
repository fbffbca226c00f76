// The "Histogramme" page of the result dialog: the two population histograms and the text area
// of the evolution report.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QPixmap;
class QTextEdit;

class HistoPop : public QDialog {
    Q_OBJECT
public:
    explicit HistoPop(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags fl = {});
    ~HistoPop() override;

    QGroupBox* histp1;
    QLabel* labHistp1;
    QGroupBox* histp1_2;
    QLabel* labHistp2;
    QTextEdit* result;

    // Index 0 is the first picture's histogram, 1 the second's; other indices are ignored.
    void setPixmap(const QPixmap& pixmap, unsigned int index);
    QTextEdit* getTxtZone();

protected slots:
    virtual void languageChange();
};
