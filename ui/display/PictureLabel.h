// SPDX-License-Identifier: GPL-3.0-or-later
// A label that shows its pixmap scaled to fit, centred, with its aspect kept: never stretched,
// never cut. It is a QLabel, so setPixmap(), pixmap() and clear() work as on any label; a
// double-click asks for the picture viewer.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QSize>

class PictureLabel : public QLabel {
    Q_OBJECT
public:
    // `startSize` is the size the label asks for in its layout.
    explicit PictureLabel(QWidget* parent = nullptr, QSize startSize = QSize(256, 256));

    // Where the picture is drawn, in the label's coordinates; empty without a picture.
    QRect displayRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const QPixmap& scaledFor(const QRect& target) const;

    QSize startSize_;
    // The last scaled copy, so repaints do not scale a large picture again.
    mutable QPixmap scaled_;
    mutable qint64 scaledKey_ = 0;
};

// The rectangle of `picture` scaled to fit `area` with its aspect kept, centred in it.
QRect fittedRect(QSize picture, const QRect& area);
