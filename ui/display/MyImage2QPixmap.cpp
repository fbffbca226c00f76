// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/MyImage2QPixmap.h"

#include <QImage>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Multiplying by 0x010101 copies the grey level into red, green and blue, and the top byte makes
// it opaque: 128 becomes 0xFF808080.
QVector<QRgb> greyTable()
{
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = 0xFF000000u + static_cast<QRgb>(i) * 0x010101u;
    return table;
}

// Half size with the rounding of a 0.5 scale transform: 5 pixels give 3, 4 give 2.
QPixmap halved(const QImage& image)
{
    return QPixmap::fromImage(
        image.transformed(QTransform::fromScale(0.5, 0.5), Qt::SmoothTransformation));
}

} // namespace

QImage toQImage(const ImgCouleur& image)
{
    if (image.width <= 0 || image.height <= 0 || !image.data)
        return QImage();
    QImage out(image.width, image.height, QImage::Format_RGB32);
    // A failed allocation leaves a null image, which has no scan lines to write to.
    if (out.isNull())
        return QImage();
    const std::size_t w = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* src = image.data + static_cast<std::size_t>(y) * w;
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Format_RGB32 expects 0xFF in the top byte, so it is forced whatever the source holds:
        // 0x00123456 becomes 0xFF123456.
        std::transform(src, src + w, dst, [](std::uint32_t p) { return QRgb(p | 0xFF000000u); });
    }
    return out;
}

QImage toQImage(const GreyImage& image)
{
    if (image.width <= 0 || image.height <= 0 || !image.data)
        return QImage();
    QImage out(image.width, image.height, QImage::Format_Grayscale8);
    if (out.isNull())
        return QImage();
    const std::size_t w = static_cast<std::size_t>(image.width);
    // Copied row by row because QImage pads its lines to four bytes while the raster's rows are
    // packed: at width 5 the source advances by 5 bytes, the image by 8.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.data + static_cast<std::size_t>(y) * w, w);
    return out;
}

QPixmap MyImage2QPixmap(ImgCouleur* image)
{
    if (!image)
        return QPixmap();
    // Goes through the full-size conversion, whose null result for an empty raster becomes a null
    // pixmap.
    const QImage out = toQImage(*image);
    return out.isNull() ? QPixmap() : halved(out);
}

QPixmap MyImage2QPixmap(GreyImage* image)
{
    if (!image || image->width <= 0 || image->height <= 0 || !image->data)
        return QPixmap();
    QImage out(image->width, image->height, QImage::Format_Indexed8);
    if (out.isNull())
        return QPixmap();
    // Indexed8 pixels are only indices; this table gives each one its grey before the image is
    // scaled.
    out.setColorTable(greyTable());
    const std::size_t w = static_cast<std::size_t>(image->width);
    for (int y = 0; y < image->height; ++y)
        std::memcpy(out.scanLine(y), image->data + static_cast<std::size_t>(y) * w, w);
    return halved(out);
}

// Differs from the overload above only by taking a reference, yet keeps the full size: passing a
// pointer instead halves the picture.
QPixmap MyImage2QPixmap(GreyImage& image)
{
    if (image.width <= 0 || image.height <= 0 || !image.data)
        return QPixmap();
    // Wrapped without copying; the row stride is given, so any width works.
    const QImage wrapped(image.data, image.width, image.height, image.width,
                         QImage::Format_Indexed8);
    if (wrapped.isNull())
        return QPixmap();
    QImage withTable = wrapped;
    withTable.setColorTable(greyTable());
    // fromImage copies the pixels before the raster can go away.
    return QPixmap::fromImage(withTable);
}
