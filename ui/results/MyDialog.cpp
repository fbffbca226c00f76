// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/results/MyDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>

// Lays out four captioned pictures and two arrows, and keeps a copy of each pixmap next to the
// label that shows it. A slot index of 0 to 3 is the key to everything: slotLabel() maps it to a
// label, and setImage(), getPixmap() and the captions use the same number. Even slots are before
// rain, odd ones after; slots 0 and 1 are grey levels, 2 and 3 the regions. The constructor has to
// create the labels before the grid loop, which fetches them by slot.
MyDialog::MyDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("MyDialog"));
    setModal(modal);
    setSizeGripEnabled(true);

    // An empty holder below the visible area, kept as designed; the grid does not manage it.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("Layout1"));
    holder->setGeometry(20, 570, 430, 33);
    Layout1 = new QHBoxLayout(holder);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setContentsMargins(0, 0, 0, 0);
    Layout1->setSpacing(6);

    const auto makePicture = [this](const char* objectName) {
        auto* label = new PictureLabel(this, QSize(286, 173));
        label->setObjectName(QString::fromLatin1(objectName));
        return label;
    };
    const auto makeArrow = [this](const char* objectName) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setFixedSize(22, 22);
        return label;
    };
    // The numbers in these names do not follow the slots: pix22 is slot 1 and pix23 slot 2. Go
    // through slotLabel() to find a label by position.
    pix21 = makePicture("pix21");
    pix23 = makePicture("pix23");
    pix24 = makePicture("pix24");
    pix22 = makePicture("pix22");
    fleche1 = makeArrow("fleche1");
    fleche2 = makeArrow("fleche2");

    // Slot order: 0 top left, 1 bottom left, 2 top right, 3 bottom right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(20, 8, 20, 12);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(this);
        caption->setObjectName(QStringLiteral("caption%1").arg(i));
        caption->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        captions_[static_cast<size_t>(i)] = caption;
        // Captions take grid rows 0 and 2, each picture the row below, and column 1 is left for
        // the arrows. Slot 1 gives row 2, column 0; slot 2 gives row 0, column 2.
        const int row = i % 2 == 0 ? 0 : 2;
        const int column = i < 2 ? 0 : 2;
        grid->addWidget(caption, row, column);
        grid->addWidget(slotLabel(i), row + 1, column);
        // The slot number is captured by value, so the signal carries the slot that was clicked
        // and not the loop's final value.
        connect(slotLabel(i), &PictureLabel::doubleClicked, this, [this, i] { emit pictureDoubleClicked(i); });
    }
    grid->addWidget(fleche1, 1, 1, Qt::AlignCenter);
    grid->addWidget(fleche2, 3, 1, Qt::AlignCenter);
    // Spare room goes to the picture columns and rows; captions and arrows keep their size.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 1);

    languageChange();
    // Follows languageChange(), which resets the text of the arrow labels, so that the arrows are
    // put in last.
    init();
}

MyDialog::~MyDialog() = default;

void MyDialog::languageChange()
{
    setWindowTitle(QCoreApplication::translate("MyDialog", "MyDialog"));
    for (QLabel* label : {static_cast<QLabel*>(pix21), static_cast<QLabel*>(pix23), static_cast<QLabel*>(pix24),
                          static_cast<QLabel*>(pix22), fleche1, fleche2})
        label->setText(QString());
    writeCaptions();
}

QString MyDialog::captionText(int index)
{
    switch (index) {
    case 0: return tr("Avant pluies : niveaux de gris");
    case 1: return tr("Après pluies : niveaux de gris");
    case 2: return tr("Avant pluies : régions détectées");
    case 3: return tr("Après pluies : régions détectées");
    }
    // An index outside the four slots gives an empty caption.
    return {};
}

void MyDialog::writeCaptions()
{
    for (int i = 0; i < 4; ++i)
        captions_[static_cast<std::size_t>(i)]->setText(captionText(i));
}

void MyDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        writeCaptions();
    QDialog::changeEvent(event);
}

void MyDialog::init()
{
    // The working folder's arrow picture wins; the copy compiled in serves an installed program.
    QImage arrow(QStringLiteral("./images/fleche.png"));
    // A null image means that the file is absent or could not be read. The path is relative, so
    // the folder the program runs in decides.
    if (arrow.isNull())
        arrow.load(QStringLiteral(":/graniva/images/fleche.png"));
    fleche1->setPixmap(QPixmap::fromImage(arrow));
    fleche2->setPixmap(QPixmap::fromImage(arrow));
}

PictureLabel* MyDialog::slotLabel(int index) const
{
    switch (index) {
    case 0: return pix21;
    case 1: return pix22;
    case 2: return pix23;
    case 3: return pix24;
    default: return nullptr;
    }
}

QLabel* MyDialog::slotCaption(int index) const
{
    return index >= 0 && index < 4 ? captions_[static_cast<size_t>(index)] : nullptr;
}

void MyDialog::setImage(const QPixmap& pixmap, int index)
{
    QLabel* label = slotLabel(index);
    // This test also guards the array access below, as slotLabel() is null for an index outside 0
    // to 3.
    if (!label)
        return;
    // A null pixmap is accepted and empties the slot: getPixmap() then returns null for it.
    pictures_[static_cast<size_t>(index)] = pixmap;
    label->setPixmap(pixmap);
}

const QPixmap* MyDialog::getPixmap(int index) const
{
    if (!slotLabel(index))
        return nullptr;
    // The pointer leads into the page's own array, so it lasts as long as the page, but what it
    // points to changes with the next setImage() on that slot.
    const QPixmap& p = pictures_[static_cast<size_t>(index)];
    return p.isNull() ? nullptr : &p;
}
