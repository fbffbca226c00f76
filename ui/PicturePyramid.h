// A picture kept for display at every zoom: the picture itself (level 0) and copies halved
// again and again (level k is 2^k times smaller, made on first use), each cut into tiles that
// become pixmaps only when shown and are dropped again past a memory budget. A 50 MP picture
// is then never turned into one full-size pixmap, nor scaled whole at each zoom step.
#pragma once

#include <QCache>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>

#include <vector>

class PicturePyramid {
public:
    // Grey (Format_Grayscale8) or colour (Format_RGB32) pictures; any other format is
    // converted to RGB32 first. A Format_Alpha8 picture is a mask: shown in `tint`, its alpha
    // the mask's, and halved by the maximum so that thin lines stay visible when zoomed out.
    explicit PicturePyramid(const QImage& picture, QColor tint = Qt::yellow, qint64 tileBudgetBytes = 96ll << 20);

    static constexpr int kTile = 512;

    QSize size() const { return levels_.front().size(); }
    const QImage& base() const { return levels_.front(); }

    // The level to draw at `zoom` screen pixels per picture pixel: the smallest copy that
    // still has at least one pixel per screen pixel.
    int levelFor(double zoom) const;
    // The last level, at most 256 pixels on its longer side.
    int lastLevel() const { return lastLevel_; }
    const QImage& level(int k);
    int levelsMade() const { return static_cast<int>(levels_.size()); }

    // Tile (tx, ty) of level k, as a pixmap; `source` is its rectangle in level k's pixels.
    QPixmap tile(int k, int tx, int ty, QRect* source = nullptr);

    // Bytes held besides the picture itself: the smaller levels and the tile pixmaps.
    qint64 extraBytes() const;

private:
    QImage halved(const QImage& image) const;
    QPixmap makeTile(const QImage& level, const QRect& rect) const;

    std::vector<QImage> levels_;
    int lastLevel_ = 0;
    QColor tint_;
    QCache<quint64, QPixmap> tiles_;
};

// 2 x 2 means (Grayscale8, RGB32) or maxima (Alpha8); an odd last row or column is taken alone.
QImage halvePicture(const QImage& image);
