/*
 * Builds a fixed-layout page with two titled frames, each holding a picture label, above a
 * read-only text area. The constructor creates the widgets, then has languageChange fill in the
 * titles. Callers later supply the pictures through setPixmap and write the report straight into
 * the widget that getTxtZone returns.
 */
#include "ui/HistoPop.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QTextEdit>

HistoPop::HistoPop(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    histp1 = new QGroupBox(this);
    histp1->setObjectName(QStringLiteral("histp1"));
    histp1->setGeometry(30, 40, 280, 280);
    labHistp1 = new QLabel(histp1);
    labHistp1->setObjectName(QStringLiteral("labHistp1"));
    labHistp1->setGeometry(10, 20, 256, 256);
    histp1_2 = new QGroupBox(this);
    histp1_2->setObjectName(QStringLiteral("histp1_2"));
    histp1_2->setGeometry(340, 40, 280, 280);
    labHistp2 = new QLabel(histp1_2);
    labHistp2->setObjectName(QStringLiteral("labHistp2"));
    // The 256 x 256 label at (10, 20) ends at (266, 276), just inside its 280 x 280 frame.
    labHistp2->setGeometry(10, 20, 256, 256);
    result = new QTextEdit(this);
    result->setObjectName(QStringLiteral("result"));
    result->setGeometry(160, 360, 330, 112);

    QPalette pal = result->palette();
    pal.setColor(QPalette::Base, QColor(236, 233, 215));
    pal.setColor(QPalette::Window, QColor(236, 233, 215));
    result->setPalette(pal);
    result->setFrameShape(QFrame::NoFrame);
    // Read-only stops typing by the user; text appended by the program still gets in.
    result->setReadOnly(true);
    result->setUndoRedoEnabled(true);

    // Must follow the creation of the widgets, which it uses without checking, and precede any
    // picture, because QLabel::setText clears a label's pixmap.
    languageChange();
    resize(QSize(646, 489).expandedTo(minimumSizeHint()));
}

HistoPop::~HistoPop() = default;

void HistoPop::languageChange()
{
    setWindowTitle(QCoreApplication::translate("HistoPop", "Form1"));
    histp1->setTitle(QCoreApplication::translate("HistoPop", "Population avant pluies"));
    labHistp1->setText(QString());
    histp1_2->setTitle(QCoreApplication::translate("HistoPop", "Population après pluies"));
    labHistp2->setText(QString());
}

void HistoPop::setPixmap(const QPixmap& pixmap, unsigned int index)
{
    if (index == 0)
        labHistp1->setPixmap(pixmap);
    else if (index == 1)
        labHistp2->setPixmap(pixmap);
}

QTextEdit* HistoPop::getTxtZone()
{
    return result;
}
