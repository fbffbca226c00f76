/*
 * Shows four pictures and two arrows in labels at fixed positions, and keeps its own copy of each
 * picture so that it can be handed out again, for instance to the printing code. Storing and
 * fetching both go through slotLabel, which maps a slot number to its label and so decides which
 * numbers are valid.
 */
#include "ui/MyDialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>

MyDialog::MyDialog(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("MyDialog"));
    setModal(modal);
    setSizeGripEnabled(true);

    // An empty holder below the visible area, kept as designed.
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("Layout1"));
    holder->setGeometry(20, 570, 430, 33);
    Layout1 = new QHBoxLayout(holder);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setContentsMargins(0, 0, 0, 0);
    Layout1->setSpacing(6);

    const auto makeLabel = [this](const char* objectName, int x, int y, int w, int h) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setGeometry(x, y, w, h);
        return label;
    };
    pix21 = makeLabel("pix21", 20, 20, 286, 173);
    pix23 = makeLabel("pix23", 320, 20, 286, 173);
    pix24 = makeLabel("pix24", 320, 220, 286, 173);
    pix22 = makeLabel("pix22", 20, 220, 286, 173);
    fleche1 = makeLabel("fleche1", 310, 86, 22, 22);
    fleche2 = makeLabel("fleche2", 310, 320, 22, 22);

    // The order matters: languageChange sets empty text, which clears a QLabel's pixmap, so the
    // arrows that init places have to come second.
    languageChange();
    init();
}

MyDialog::~MyDialog() = default;

void MyDialog::languageChange()
{
    setWindowTitle(QCoreApplication::translate("MyDialog", "MyDialog"));
    for (QLabel* label : {pix21, pix23, pix24, pix22, fleche1, fleche2})
        label->setText(QString());
}

void MyDialog::init()
{
    // The working folder's arrow picture wins; the copy compiled in serves an installed program.
    QImage arrow(QStringLiteral("./images/fleche.png"));
    // The image is null when the file is absent or cannot be decoded; either case falls back to
    // the resource.
    if (arrow.isNull())
        arrow.load(QStringLiteral(":/graniva/images/fleche.png"));
    fleche1->setPixmap(QPixmap::fromImage(arrow));
    fleche2->setPixmap(QPixmap::fromImage(arrow));
}

// Doubles as the range check for pictures_: a null return keeps setImage and getPixmap from
// indexing outside its four entries.
QLabel* MyDialog::slotLabel(int index) const
{
    switch (index) {
    case 0: return pix21;
    case 1: return pix22;
    case 2: return pix23;
    case 3: return pix24;
    default: return nullptr;
    }
}

void MyDialog::setImage(const QPixmap& pixmap, int index)
{
    QLabel* label = slotLabel(index);
    if (!label)
        return;
    // A null pixmap is stored too, which empties the slot and makes getPixmap return null for it.
    pictures_[static_cast<size_t>(index)] = pixmap;
    label->setPixmap(pixmap);
}

const QPixmap* MyDialog::getPixmap(int index) const
{
    if (!slotLabel(index))
        return nullptr;
    const QPixmap& p = pictures_[static_cast<size_t>(index)];
    // The pointer leads into pictures_, so it must not outlive the page, and a later setImage on
    // the same slot changes what it shows.
    return p.isNull() ? nullptr : &p;
}
