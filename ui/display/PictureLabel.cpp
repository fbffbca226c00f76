// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/PictureLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

// The smaller of the two ratios decides, so neither side overflows; small pictures are enlarged
// too. A 400 x 200 picture in a 100 x 100 area gets scale 0.25 and becomes 100 x 50, placed 25
// below the top.
QRect fittedRect(QSize picture, const QRect& area)
{
    if (picture.isEmpty() || area.isEmpty())
        return {};
    const double scale = std::min(static_cast<double>(area.width()) / picture.width(),
                                  static_cast<double>(area.height()) / picture.height());
    // A very thin picture could round to nothing; at least one pixel keeps it visible.
    const int w = std::max(1, static_cast<int>(std::lround(picture.width() * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(picture.height() * scale)));
    return QRect(area.x() + (area.width() - w) / 2, area.y() + (area.height() - h) / 2, w, h);
}

PictureLabel::PictureLabel(QWidget* parent, QSize startSize) : QLabel(parent), startSize_(startSize)
{
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize PictureLabel::sizeHint() const
{
    // Fixed, so that setting a large pixmap does not make the layout grow.
    return startSize_;
}

QSize PictureLabel::minimumSizeHint() const
{
    // A label would ask for its whole pixmap; a picture may be shown as small as this.
    return QSize(48, 32);
}

QRect PictureLabel::displayRect() const
{
    const QPixmap p = pixmap();
    return p.isNull() ? QRect() : fittedRect(p.deviceIndependentSize().toSize(), contentsRect());
}

// Returns a reference to the cached copy, which the next call may replace. The copy is made again
// when the source pixmap changes or the target's size in device pixels does: 100 x 50 at a ratio
// of 2 needs 200 x 100. The aspect is ignored because the target already has it, and the exact
// size is what the cache test compares.
const QPixmap& PictureLabel::scaledFor(const QRect& target) const
{
    const QPixmap source = pixmap();
    const qreal dpr = devicePixelRatioF();
    const QSize device(static_cast<int>(std::lround(target.width() * dpr)),
                       static_cast<int>(std::lround(target.height() * dpr)));
    if (scaledKey_ != source.cacheKey() || scaled_.size() != device) {
        scaled_ = source.size() == device
                      ? source
                      : source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Makes the copy cover the target in the label's coordinates; otherwise it would be drawn
        // too large on a high-density screen.
        scaled_.setDevicePixelRatio(dpr);
        scaledKey_ = source.cacheKey();
    }
    return scaled_;
}

void PictureLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // This override replaces QLabel's own painting, so the frame has to be drawn here.
    drawFrame(&painter);
    const QRect target = displayRect();
    if (target.isEmpty()) {
        // No picture: the label's own text, if any.
        if (!text().isEmpty())
            style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                                  isEnabled(), text(), foregroundRole());
        return;
    }
    painter.drawPixmap(target.topLeft(), scaledFor(target));
}

void PictureLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Without a picture there is nothing to view, so no signal is sent; the base class gets the
    // event either way.
    if (!pixmap().isNull() && event->button() == Qt::LeftButton)
        emit doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}
