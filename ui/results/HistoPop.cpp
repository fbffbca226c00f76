// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/HistoPop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPalette>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

HistoPop::HistoPop(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);

    const auto makeBox = [this](const char* boxName, const char* labelName, PictureLabel*& label) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(boxName));
        label = new PictureLabel(box, QSize(256, 256));
        label->setObjectName(QString::fromLatin1(labelName));
        auto* inside = new QVBoxLayout(box);
        inside->setContentsMargins(10, 6, 10, 4);
        inside->addWidget(label);
        return box;
    };
    histp1 = makeBox("histp1", "labHistp1", labHistp1);
    histp1_2 = makeBox("histp1_2", "labHistp2", labHistp2);
    result = new QTextEdit(this);
    result->setObjectName(QStringLiteral("result"));

    QPalette pal = result->palette();
    pal.setColor(QPalette::Base, QColor(236, 233, 215));
    pal.setColor(QPalette::Window, QColor(236, 233, 215));
    result->setPalette(pal);
    result->setFrameShape(QFrame::NoFrame);
    result->setReadOnly(true);
    result->setUndoRedoEnabled(true);
    result->setMinimumHeight(112);

    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(30);
    boxes->addWidget(histp1);
    boxes->addWidget(histp1_2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 12, 30, 12);
    layout->addLayout(boxes, 3);
    layout->addWidget(result, 1);

    connect(labHistp1, &PictureLabel::doubleClicked, this, [this] { emit pictureDoubleClicked(0); });
    connect(labHistp2, &PictureLabel::doubleClicked, this, [this] { emit pictureDoubleClicked(1); });

    languageChange();
    resize(QSize(646, 489).expandedTo(minimumSizeHint()));
}

HistoPop::~HistoPop() = default;

void HistoPop::languageChange()
{
    setWindowTitle(QCoreApplication::translate("HistoPop", "Form1"));
    writeTitles();
    labHistp1->setText(QString());
    labHistp2->setText(QString());
}

QString HistoPop::titleText(int index)
{
    return index == 0 ? QCoreApplication::translate("HistoPop", "Population avant pluies")
                      : QCoreApplication::translate("HistoPop", "Population après pluies");
}

void HistoPop::writeTitles()
{
    histp1->setTitle(titleText(0));
    histp1_2->setTitle(titleText(1));
}

void HistoPop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        writeTitles();
    QDialog::changeEvent(event);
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
