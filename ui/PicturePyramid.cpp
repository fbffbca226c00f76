/*
 * Serves a large picture as small pixmaps at a resolution suited to the zoom. A caller picks a
 * level with levelFor and asks tile for the pieces in view; tile has level build any missing
 * halved copies, each from the one before, then cuts out the piece and caches it. Halved copies
 * stay for the object's lifetime, while tiles are evicted once their total cost passes the budget.
 */
#include "ui/PicturePyramid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// One output row from input rows a and b (b == a for an odd last row), for one-byte samples:
// means for pictures, maxima for masks.
template <bool Max>
void halveByteRow(const uchar* a, const uchar* b, uchar* out, int inWidth, int outWidth)
{
    for (int x = 0; x < outWidth; ++x) {
        const int x0 = 2 * x;
        // An odd width repeats its last column: with 5 input columns, output 2 reads column 4
        // twice.
        const int x1 = std::min(x0 + 1, inWidth - 1);
        if constexpr (Max)
            out[x] = std::max({a[x0], a[x1], b[x0], b[x1]});
        else
            out[x] = static_cast<uchar>((a[x0] + a[x1] + b[x0] + b[x1] + 2) / 4);
    }
}

void halveRgbRow(const QRgb* a, const QRgb* b, QRgb* out, int inWidth, int outWidth)
{
    for (int x = 0; x < outWidth; ++x) {
        const int x0 = 2 * x;
        const int x1 = std::min(x0 + 1, inWidth - 1);
        const QRgb p[4] = {a[x0], a[x1], b[x0], b[x1]};
        // Starting each sum at 2 rounds the division by 4 to nearest: 1, 2, 2, 2 gives 9 / 4 = 2,
        // not 1.
        int r = 2, g = 2, bl = 2;
        for (QRgb q : p) {
            r += qRed(q);
            g += qGreen(q);
            bl += qBlue(q);
        }
        out[x] = qRgb(r / 4, g / 4, bl / 4);
    }
}

QImage::Format kept(QImage::Format f)
{
    return f == QImage::Format_Grayscale8 || f == QImage::Format_Alpha8 ? f : QImage::Format_RGB32;
}

} // namespace

// Formats other than the two one-byte ones are read as 32-bit QRgb pixels, so the input must have
// such a layout; the constructor ensures this by converting to RGB32.
QImage halvePicture(const QImage& image)
{
    if (image.isNull())
        return {};
    const int w = image.width(), h = image.height();
    const int ow = (w + 1) / 2, oh = (h + 1) / 2;
    QImage out(ow, oh, image.format());
    if (out.isNull())
        return {};
    for (int y = 0; y < oh; ++y) {
        const int y0 = 2 * y, y1 = std::min(y0 + 1, h - 1);
        switch (image.format()) {
        case QImage::Format_Grayscale8:
            halveByteRow<false>(image.constScanLine(y0), image.constScanLine(y1), out.scanLine(y), w, ow);
            break;
        case QImage::Format_Alpha8:
            halveByteRow<true>(image.constScanLine(y0), image.constScanLine(y1), out.scanLine(y), w, ow);
            break;
        default:
            halveRgbRow(reinterpret_cast<const QRgb*>(image.constScanLine(y0)),
                        reinterpret_cast<const QRgb*>(image.constScanLine(y1)),
                        reinterpret_cast<QRgb*>(out.scanLine(y)), w, ow);
        }
    }
    return out;
}

PicturePyramid::PicturePyramid(const QImage& picture, QColor tint, qint64 tileBudgetBytes) : tint_(tint)
{
    const QImage::Format format = kept(picture.format());
    levels_.push_back(picture.format() == format ? picture : picture.convertToFormat(format));
    // Counts the halvings without making them, rounding up as halvePicture does. For 1000 x 600
    // the sizes go 500 x 300, then 250 x 150, so lastLevel_ is 2.
    for (QSize s = size(); std::max(s.width(), s.height()) > 256; s = QSize((s.width() + 1) / 2, (s.height() + 1) / 2))
        ++lastLevel_;
    // Cache costs are in KiB, with a minimum of 1.
    tiles_.setMaxCost(static_cast<qsizetype>(std::max<qint64>(tileBudgetBytes >> 10, 1)));
}

int PicturePyramid::levelFor(double zoom) const
{
    // Written as a negation so that NaN also gets level 0.
    if (!(zoom > 0) || zoom >= 1)
        return 0;
    // Zoom 0.3 gives log2(3.33) = 1.74, hence level 1. The small addend keeps exact powers such as
    // 0.25 from falling a level short through rounding.
    const int k = static_cast<int>(std::floor(std::log2(1.0 / zoom) + 1e-9));
    return std::clamp(k, 0, lastLevel_);
}

// Adding a level can reallocate levels_, so a reference obtained earlier, from base() too, may
// dangle after a call that builds one.
const QImage& PicturePyramid::level(int k)
{
    k = std::clamp(k, 0, lastLevel_);
    while (static_cast<int>(levels_.size()) <= k)
        levels_.push_back(halvePicture(levels_.back()));
    return levels_[static_cast<std::size_t>(k)];
}

QPixmap PicturePyramid::makeTile(const QImage& image, const QRect& rect) const
{
    if (image.format() != QImage::Format_Alpha8)
        return QPixmap::fromImage(image.copy(rect));
    // A mask becomes its tint with the mask as alpha (premultiplied).
    QImage out(rect.size(), QImage::Format_ARGB32_Premultiplied);
    const int r = tint_.red(), g = tint_.green(), b = tint_.blue();
    for (int y = 0; y < rect.height(); ++y) {
        const uchar* a = image.constScanLine(rect.y() + y) + rect.x();
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Premultiplied format needs colours scaled by alpha: a yellow tint under mask value 128
        // becomes (128, 128, 0) with alpha 128.
        for (int x = 0; x < rect.width(); ++x)
            o[x] = qRgba(r * a[x] / 255, g * a[x] / 255, b * a[x] / 255, a[x]);
    }
    return QPixmap::fromImage(std::move(out));
}

QPixmap PicturePyramid::tile(int k, int tx, int ty, QRect* source)
{
    const QImage& image = level(k);
    const QRect rect = QRect(tx * kTile, ty * kTile, kTile, kTile).intersected(image.rect());
    if (source)
        *source = rect;
    // Leaving here for tiles outside the level also keeps negative indices out of the key below,
    // where they would spill into other fields.
    if (rect.isEmpty())
        return {};
    const quint64 key = (static_cast<quint64>(k) << 48) | (static_cast<quint64>(ty) << 24) | static_cast<quint64>(tx);
    if (QPixmap* cached = tiles_.object(key))
        return *cached;
    QPixmap pixmap = makeTile(image, rect);
    const qint64 bytes = static_cast<qint64>(rect.width()) * rect.height() * std::max(1, pixmap.depth() / 8);
    // The cache owns what it is given and may delete it at once if it exceeds the budget, so the
    // result is a separate copy, cheap because QPixmap shares its data.
    const QPixmap copy = pixmap;
    tiles_.insert(key, new QPixmap(std::move(pixmap)), static_cast<qsizetype>(std::max<qint64>(bytes >> 10, 1)));
    return copy;
}

qint64 PicturePyramid::extraBytes() const
{
    qint64 bytes = 0;
    for (std::size_t k = 1; k < levels_.size(); ++k)
        bytes += levels_[k].sizeInBytes();
    // Costs were rounded to whole KiB, so the tile part is approximate.
    return bytes + (static_cast<qint64>(tiles_.totalCost()) << 10);
}
