// SPDX-License-Identifier: GPL-3.0-or-later
// A picture kept for display at every zoom: the picture itself (level 0) and copies reduced 2^k
// times (level k), each made on first use straight from the finest level already made, and
// cut into tiles that become pixmaps only when shown and are dropped again past a memory
// budget. A 50 MP picture is then never turned into one full-size pixmap, nor scaled whole at
// each zoom step, and the first frame costs one pass over the picture into a small level.
#pragma once

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <memory>
#include <vector>

class PicturePyramid {
public:
    static constexpr qint64 kTileBudget = 48ll << 20;
    static constexpr int kTile = 512;

    // A grey (Format_Grayscale8) or colour (Format_RGB32) picture; other formats are
    // converted to RGB32 first.
    explicit PicturePyramid(const QImage& picture, qint64 tileBudgetBytes = kTileBudget);
    // The grain outlines of a region picture (RGB32), drawn in `tint`. They are never made at
    // full size: level 0 is worked out tile by tile, the other levels from the region picture.
    static std::shared_ptr<PicturePyramid> outlinesOf(const QImage& regions, QColor tint,
                                                      qint64 tileBudgetBytes = kTileBudget);

    QSize size() const { return size_; }

    // The level to draw at `zoom` screen pixels per picture pixel: the smallest copy that
    // still has at least one pixel per screen pixel.
    int levelFor(double zoom) const;
    // The last level, at most 256 pixels on its longer side.
    int lastLevel() const { return lastLevel_; }
    // Level k (1 .. lastLevel, or 0 for a picture), made if needed.
    const QImage& level(int k);
    int levelsMade() const;

    // Tile (tx, ty) of level k, as a pixmap; `source` is its rectangle in level k's pixels.
    QPixmap tile(int k, int tx, int ty, QRect* source = nullptr);

    // Bytes held besides the picture itself: the smaller levels and the tile pixmaps.
    qint64 extraBytes() const;

private:
    PicturePyramid(const QImage& source, bool outlines, QColor tint, qint64 tileBudgetBytes);
    QSize levelSize(int k) const;
    QImage makeLevel(int k);
    QPixmap makeTile(int k, const QRect& rect);

    QImage source_; // the picture, or the region picture of the outlines
    bool outlines_ = false;
    QColor tint_;
    QSize size_;
    int lastLevel_ = 0;
    std::vector<QImage> levels_; // [k]: null until made; [0] the picture (none for outlines)
    QCache<quint64, QPixmap> tiles_;
};

// Means of factor x factor blocks (Grayscale8 or RGB32; factor a power of two), halves rounded
// up; blocks cut by the right or bottom edge are the means of the pixels they hold.
QImage reducePicture(const QImage& image, int factor);
