// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in a graphics scene, one scene unit per picture pixel, drawn from the tiles of its
// pyramid at the level that suits the view's zoom, and only where it is exposed.
#pragma once

#include <QGraphicsItem>

#include <memory>

#include "ui/viewer/PicturePyramid.h"

class TiledPictureItem : public QGraphicsItem {
public:
    explicit TiledPictureItem(std::shared_ptr<PicturePyramid> pyramid, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    PicturePyramid& pyramid() { return *pyramid_; }
    void setPyramid(std::shared_ptr<PicturePyramid> pyramid);
    // The level the last paint drew from (for tests and the benchmark).
    int lastLevelDrawn() const { return lastLevel_; }

private:
    std::shared_ptr<PicturePyramid> pyramid_;
    int lastLevel_ = -1;
};
