// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/TiledPictureItem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

// Paints a picture from the tiles of a pyramid: paint() reads the zoom from the painter's
// transform, asks the pyramid for a level, and draws the tiles that meet the exposed area, scaled
// back to picture pixels. Both the size and the tiles come from pyramid_, which must therefore not
// be null. The flag set here makes Qt fill in the exact exposedRect; without it, paint() would be
// given the whole bounding rectangle.
TiledPictureItem::TiledPictureItem(std::shared_ptr<PicturePyramid> pyramid, QGraphicsItem* parent)
    : QGraphicsItem(parent), pyramid_(std::move(pyramid))
{
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

void TiledPictureItem::setPyramid(std::shared_ptr<PicturePyramid> pyramid)
{
    // Has to precede the swap, because the scene needs the old bounds, which boundingRect() takes
    // from pyramid_.
    prepareGeometryChange();
    pyramid_ = std::move(pyramid);
    update();
}

QRectF TiledPictureItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(pyramid_->size()));
}

void TiledPictureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const double zoom = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const int k = pyramid_->levelFor(zoom);
    lastLevel_ = k;
    const double scale = std::ldexp(1.0, k); // picture pixels per level pixel
    const QRectF exposed = option->exposedRect.intersected(boundingRect());
    if (exposed.isEmpty())
        return;
    // Magnified pixels stay sharp squares; reduced ones are smoothed.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, zoom * scale < 1.0);
    painter->save();
    painter->setClipRect(boundingRect(), Qt::IntersectClip);
    const double tileSpan = PicturePyramid::kTile * scale;
    // Floor and ceil give a half-open range: with a span of 512, an exposure from 600 to 1100
    // yields 1 and 3, so tiles 1 and 2 are drawn.
    const int tx0 = static_cast<int>(std::floor(exposed.left() / tileSpan));
    const int ty0 = static_cast<int>(std::floor(exposed.top() / tileSpan));
    const int tx1 = static_cast<int>(std::ceil(exposed.right() / tileSpan));
    const int ty1 = static_cast<int>(std::ceil(exposed.bottom() / tileSpan));
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) {
            QRect source;
            const QPixmap tile = pyramid_->tile(k, tx, ty, &source);
            if (tile.isNull())
                continue;
            // source is in level pixels, so at k = 2 a tile starting at 256 is drawn at 1024.
            const QRectF target(source.x() * scale, source.y() * scale, source.width() * scale,
                                source.height() * scale);
            painter->drawPixmap(target, tile, QRectF(tile.rect()));
        }
    painter->restore();
}
