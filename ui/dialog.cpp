#include "ui/dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/HistoPop.h"
#include "ui/MyDialog.h"

dialog::dialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name)
                       : QCoreApplication::translate("dialog", "Résultat"));
    setModal(modal);
    setWindowTitle(QCoreApplication::translate("dialog", "Résultat"));
    resize(640, 500);

    evolutionPage = new MyDialog(this, nullptr, false, {});
    histogramPage = new HistoPop(this, nullptr, false, {});

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    tabs->addTab(evolutionPage, QStringLiteral("Evolution"));
    tabs->addTab(histogramPage, QStringLiteral("Histogramme"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

dialog::~dialog() = default;
