/*
 * Builds the result window: two pages in tabs above an OK button that accepts the dialog. The
 * constructor creates the pages, hands them to the tab widget, then sets each page's minimum size
 * from the widgets it shows. roomFor works that size out from current geometries, so the pages
 * must have placed their widgets in their own constructors. Qt's parent links delete the pages,
 * tabs and buttons with the dialog.
 */
#include "ui/dialog.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <initializer_list>

#include "ui/HistoPop.h"
#include "ui/MyDialog.h"

namespace {

QSize roomFor(std::initializer_list<QWidget*> widgets)
{
    QRect used;
    for (QWidget* w : widgets)
        used = used.united(w->geometry());
    constexpr int margin = 12;
    // Measured from the page's origin, so the space left of and above the widgets counts too.
    // QRect::right() is the last pixel inside, hence the 1: a widget at x = 10, 100 wide, ends at
    // 109 and asks for 122.
    return QSize(used.right() + 1 + margin, used.bottom() + 1 + margin);
}

} // namespace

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
    // The pages place their widgets by hand; they ask for the room those widgets take, so the
    // dialog grows past 640 x 500 where needed instead of cutting off the report's last lines.
    evolutionPage->setMinimumSize(roomFor({evolutionPage->pix21, evolutionPage->pix22,
                                                          evolutionPage->pix23, evolutionPage->pix24}));
    histogramPage->setMinimumSize(roomFor({histogramPage->histp1, histogramPage->histp1_2,
                                                          histogramPage->result}));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

dialog::~dialog() = default;
