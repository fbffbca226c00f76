// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/viewer/PicturePyramid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "ui/viewer/GrainOutlines.h"

namespace {

// Grey stays at one byte per pixel; the rest becomes RGB32, the only other layout the reducing
// code reads.
QImage::Format kept(QImage::Format f)
{
    return f == QImage::Format_Grayscale8 ? f : QImage::Format_RGB32;
}

// Sums a row into per-block accumulators: one for grey, three for colour.
void addGreyRow(const uchar* row, int w, int shift, std::uint32_t* sum)
{
    for (int x = 0; x < w; ++x)
        sum[x >> shift] += row[x];
}

// The sums are 32 bits wide, which holds blocks up to factor 4096: 4096 x 4096 x 255 is still
// below 2^32.
void addRgbRow(const QRgb* row, int w, int shift, std::uint32_t* sum)
{
    for (int x = 0; x < w; ++x) {
        std::uint32_t* s = sum + 3 * (x >> shift);
        s[0] += qRed(row[x]);
        s[1] += qGreen(row[x]);
        s[2] += qBlue(row[x]);
    }
}

QImage tinted(const QImage& mask, QColor tint)
{
    QImage out(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const int r = tint.red(), g = tint.green(), b = tint.blue();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* a = mask.constScanLine(y);
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        // The format is premultiplied, so each colour is scaled by the mask: 255 gives the full
        // tint, 0 a fully transparent pixel.
        for (int x = 0; x < mask.width(); ++x)
            o[x] = qRgba(r * a[x] / 255, g * a[x] / 255, b * a[x] / 255, a[x]);
    }
    return out;
}

} // namespace

QImage reducePicture(const QImage& image, int factor)
{
    // Only powers of two are taken, because pixels are assigned to blocks by a shift. A null
    // result stands for bad input as well as for failed memory.
    if (image.isNull() || factor < 1 || !std::has_single_bit(static_cast<unsigned>(factor)))
        return {};
    const int shift = std::countr_zero(static_cast<unsigned>(factor));
    const int w = image.width(), h = image.height();
    const int ow = (w + factor - 1) / factor, oh = (h + factor - 1) / factor;
    const bool grey = image.format() == QImage::Format_Grayscale8;
    QImage out(ow, oh, image.format());
    if (out.isNull())
        return {};
    const int channels = grey ? 1 : 3;
    std::vector<std::uint32_t> sum(static_cast<std::size_t>(ow * channels));
    // One output row at a time: its source rows are summed into the accumulators, which are then
    // divided, so the source is read once from top to bottom.
    for (int oy = 0; oy < oh; ++oy) {
        std::fill(sum.begin(), sum.end(), 0u);
        const int y0 = oy * factor, y1 = std::min(y0 + factor, h);
        for (int y = y0; y < y1; ++y)
            grey ? addGreyRow(image.constScanLine(y), w, shift, sum.data())
                 : addRgbRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), w, shift, sum.data());
        uchar* o = out.scanLine(oy);
        for (int ox = 0; ox < ow; ++ox) {
            // The number of pixels really in the block. With w = 10 and factor 4, block 2 covers
            // columns 8 and 9, so over four rows n is 8, not 16.
            const std::uint32_t n = static_cast<std::uint32_t>((std::min((ox + 1) * factor, w) - ox * factor) * (y1 - y0));
            const std::uint32_t* s = sum.data() + channels * ox;
            // Adding n / 2 before the division rounds to nearest: a sum of 10 over 4 pixels is 2.5
            // and gives (10 + 2) / 4 = 3.
            if (grey)
                o[ox] = static_cast<uchar>((s[0] + n / 2) / n);
            else
                reinterpret_cast<QRgb*>(o)[ox] = qRgb(static_cast<int>((s[0] + n / 2) / n), static_cast<int>((s[1] + n / 2) / n),
                                                      static_cast<int>((s[2] + n / 2) / n));
        }
    }
    return out;
}

PicturePyramid::PicturePyramid(const QImage& source, bool outlines, QColor tint, qint64 tileBudgetBytes)
    : source_(source), outlines_(outlines), tint_(tint), size_(source.size())
{
    // 1000 x 600 goes to 500 x 300, then 250 x 150, so the last level is 2. Halving with rounding
    // up each time gives the same sizes as levelSize(), which divides once by 2^k.
    for (QSize s = size_; std::max(s.width(), s.height()) > 256; s = QSize((s.width() + 1) / 2, (s.height() + 1) / 2))
        ++lastLevel_;
    levels_.resize(static_cast<std::size_t>(lastLevel_) + 1);
    // For outlines level 0 stays null, and makeTile() works it out from source_.
    if (!outlines_)
        levels_[0] = source_;
    // Tile costs are counted in KiB: the default budget of 48 MiB becomes 49152. The minimum of 1
    // keeps a tiny budget from becoming zero.
    tiles_.setMaxCost(static_cast<qsizetype>(std::max<qint64>(tileBudgetBytes >> 10, 1)));
}

PicturePyramid::PicturePyramid(const QImage& picture, qint64 tileBudgetBytes)
    : PicturePyramid(picture.format() == kept(picture.format()) ? picture : picture.convertToFormat(kept(picture.format())),
                     false, QColor(), tileBudgetBytes)
{
}

std::shared_ptr<PicturePyramid> PicturePyramid::outlinesOf(const QImage& regions, QColor tint, qint64 tileBudgetBytes)
{
    const QImage rgb = regions.format() == QImage::Format_RGB32 ? regions : regions.convertToFormat(QImage::Format_RGB32);
    // Uses new because std::make_shared cannot reach the private constructor.
    return std::shared_ptr<PicturePyramid>(new PicturePyramid(rgb, true, tint, tileBudgetBytes));
}

int PicturePyramid::levelFor(double zoom) const
{
    // Written as a negation so that NaN also gives level 0, as do zero and negative zooms.
    if (!(zoom > 0) || zoom >= 1)
        return 0;
    // Zoom 0.3 gives log2(3.33) = 1.74 and so level 1; 0.25 gives level 2. The small addend keeps
    // an exact power of two from falling a level through rounding.
    const int k = static_cast<int>(std::floor(std::log2(1.0 / zoom) + 1e-9));
    return std::clamp(k, 0, lastLevel_);
}

QSize PicturePyramid::levelSize(int k) const
{
    const int f = 1 << k;
    return QSize((size_.width() + f - 1) / f, (size_.height() + f - 1) / f);
}

int PicturePyramid::levelsMade() const
{
    return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const QImage& l) { return !l.isNull(); }));
}

QImage PicturePyramid::makeLevel(int k)
{
    // Outlines are marked from the region picture each time; averaging a finer level would fade
    // thin lines.
    if (outlines_)
        return reducedOutlines(source_, 1 << k);
    // From the finest level already made: one pass over it.
    int j = k - 1;
    // Walks down from k - 1 to the nearest level made, stopping at level 0 at the latest, which a
    // picture has from the start. For level 3 with level 1 present, the factor is 4.
    while (levels_[static_cast<std::size_t>(j)].isNull())
        --j;
    return reducePicture(levels_[static_cast<std::size_t>(j)], 1 << (k - j));
}

// The reference stays good because levels_ is not resized after construction.
const QImage& PicturePyramid::level(int k)
{
    k = std::clamp(k, outlines_ ? 1 : 0, lastLevel_);
    QImage& l = levels_[static_cast<std::size_t>(k)];
    if (l.isNull())
        l = makeLevel(k);
    return l;
}

QPixmap PicturePyramid::makeTile(int k, const QRect& rect)
{
    if (!outlines_) {
        // The tile read in place: the pixmap makes the one copy.
        const QImage& l = level(k);
        const int depth = l.depth() / 8;
        // This QImage only points into the level's memory. It needs the level's own bytesPerLine
        // to step from row to row, as a tile is usually narrower than the level.
        return QPixmap::fromImage(QImage(l.constScanLine(rect.y()) + rect.x() * depth, rect.width(), rect.height(),
                                         l.bytesPerLine(), l.format()));
    }
    QImage mask;
    if (k == 0) {
        mask = QImage(rect.size(), QImage::Format_Alpha8);
        for (int y = 0; y < rect.height(); ++y)
            outlineRow(source_, rect.y() + y, rect.x(), rect.x() + rect.width(), mask.scanLine(y));
    } else {
        mask = level(k).copy(rect);
    }
    return QPixmap::fromImage(tinted(mask, tint_));
}

QPixmap PicturePyramid::tile(int k, int tx, int ty, QRect* source)
{
    k = std::clamp(k, 0, lastLevel_);
    // Edge tiles are cut short: in a level 1000 wide, tile 1 covers columns 512 to 999, 488 in
    // all. Tiles wholly outside come out empty and return a null pixmap.
    const QRect rect = QRect(tx * kTile, ty * kTile, kTile, kTile).intersected(QRect(QPoint(0, 0), levelSize(k)));
    if (source)
        *source = rect;
    if (rect.isEmpty())
        return {};
    // Level, row and column get separate bit ranges, so two tiles do not share a key. Negative
    // indices have already left with the empty rectangle.
    const quint64 key = (static_cast<quint64>(k) << 48) | (static_cast<quint64>(ty) << 24) | static_cast<quint64>(tx);
    if (QPixmap* cached = tiles_.object(key))
        return *cached;
    QPixmap pixmap = makeTile(k, rect);
    const qint64 bytes = static_cast<qint64>(rect.width()) * rect.height() * std::max(1, pixmap.depth() / 8);
    // Taken before the insert, because the cache owns what it is given and deletes it at once if
    // it costs more than the whole budget. The copy shares the pixel data.
    const QPixmap copy = pixmap;
    tiles_.insert(key, new QPixmap(std::move(pixmap)), static_cast<qsizetype>(std::max<qint64>(bytes >> 10, 1)));
    return copy;
}

qint64 PicturePyramid::extraBytes() const
{
    qint64 bytes = 0;
    // Starts at 1 to leave out the picture itself; levels not yet made count as 0 bytes. Tile
    // costs are turned back from KiB, so that part is approximate.
    for (std::size_t k = 1; k < levels_.size(); ++k)
        bytes += levels_[k].sizeInBytes();
    return bytes + (static_cast<qint64>(tiles_.totalCost()) << 10);
}
