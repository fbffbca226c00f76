// The result dialog: a non-modal dialog with the "Evolution" and "Histogramme" pages and an OK
// button that closes it.
#pragma once

#include <QDialog>

class HistoPop;
class MyDialog;
class QTabWidget;

class dialog : public QDialog {
    Q_OBJECT
public:
    explicit dialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
    ~dialog() override;

    MyDialog* evolutionPage;
    HistoPop* histogramPage;
    QTabWidget* tabs;
};
