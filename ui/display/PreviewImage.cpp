// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/display/PreviewImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/PictureDecoder.h"

// Turns a decoded picture into a display-size image in at most two reductions. decodePreview
// decodes the file, asks previewSize for the target and hands both to previewImage, which goes
// through blockMeans for a much larger picture and through wholeImage otherwise, then leaves the
// last smooth scaling to Qt. An empty size or a null image is how a failing step tells its caller,
// and decodePreview turns that into a reason in words.
QSize previewSize(QSize picture, QSize box)
{
    if (picture.isEmpty())
        return {};
    // The box is raised to 1 x 1 first, so an empty box still gives a size. A 4000 x 3000 picture
    // in an 800 x 800 box gives 1066 x 800. The final bounds act on each side alone: 100000 x 10
    // in 100 x 100 scales to 1000000 x 100 and comes back as 4096 x 100, no longer in proportion.
    const QSize size = picture.scaled(box.expandedTo(QSize(1, 1)), Qt::KeepAspectRatioByExpanding);
    // A picture of extreme proportions would otherwise ask for a preview of gigabytes.
    return size.expandedTo(QSize(1, 1)).boundedTo(QSize(kMaxPreviewSide, kMaxPreviewSide));
}

namespace {

QRgb opaque(std::uint32_t rgb)
{
    // Format_RGB32 expects 0xFF in the top byte, whatever the source pixel holds there.
    return static_cast<QRgb>(rgb | 0xFF000000u);
}

// The picture as a QImage, pixel for pixel (small pictures only).
QImage wholeImage(const ImgCouleur& picture)
{
    QImage out(picture.width, picture.height, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const auto w = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        // Source rows are packed, exactly width pixels apart; the offset is computed in size_t so
        // a large picture cannot overflow int.
        const std::uint32_t* src = picture.data + static_cast<std::size_t>(y) * w;
        std::transform(src, src + w, reinterpret_cast<QRgb*>(out.scanLine(y)), opaque);
    }
    return out;
}

// The mean of each k x k block of whole pixels; the last row and column of blocks take what is
// left of the picture.
QImage blockMeans(const ImgCouleur& picture, int k)
{
    // Rounded up, so 10 pixels with k = 4 make 3 blocks, the last only 2 wide.
    const int outW = (picture.width + k - 1) / k, outH = (picture.height + k - 1) / k;
    QImage out(outW, outH, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const auto w = static_cast<std::size_t>(picture.width);
    // Red, green and blue sums for one row of blocks, cleared and reused for each; the source is
    // thus read row by row in memory order.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(outW) * 3);
    for (int by = 0; by < outH; ++by) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y0 = by * k, y1 = std::min(picture.height, y0 + k);
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* row = picture.data + static_cast<std::size_t>(y) * w;
            for (int bx = 0; bx < outW; ++bx) {
                std::uint64_t* s = &sums[static_cast<std::size_t>(bx) * 3];
                const int x1 = std::min(picture.width, (bx + 1) * k);
                for (int x = bx * k; x < x1; ++x) {
                    s[0] += (row[x] >> 16) & 0xFFu;
                    s[1] += (row[x] >> 8) & 0xFFu;
                    s[2] += row[x] & 0xFFu;
                }
            }
        }
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(by));
        for (int bx = 0; bx < outW; ++bx) {
            const int x0 = bx * k, x1 = std::min(picture.width, x0 + k);
            // Counts the pixels really summed, so edge blocks are not darkened; it is at least 1
            // because the block counts are rounded up just far enough. Adding n / 2 rounds to
            // nearest: a sum of 7 over 4 pixels gives 2, not 1.
            const std::uint64_t n = static_cast<std::uint64_t>(x1 - x0) * static_cast<std::uint64_t>(y1 - y0);
            const std::uint64_t* s = &sums[static_cast<std::size_t>(bx) * 3];
            dst[bx] = qRgb(static_cast<int>((s[0] + n / 2) / n), static_cast<int>((s[1] + n / 2) / n),
                           static_cast<int>((s[2] + n / 2) / n));
        }
    }
    return out;
}

} // namespace

QImage previewImage(const ImgCouleur& picture, QSize size)
{
    // The empty-size test also keeps the divisions below from dividing by zero.
    if (picture.width <= 0 || picture.height <= 0 || !picture.data || size.isEmpty())
        return {};
    // Half the smaller ratio, so the block means stay at least twice the target size and the
    // smooth scaling still has detail to work on. 8000 x 6000 to 1066 x 800 gives ratios 7 and 7,
    // k = 3 and means of 2667 x 2000. Below a ratio of 4, k is under 2 and the picture is copied
    // whole.
    const int k = std::min(picture.width / size.width(), picture.height / size.height()) / 2;
    const QImage reduced = k >= 2 ? blockMeans(picture, k) : wholeImage(picture);
    if (reduced.isNull())
        return {};
    return reduced.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool decodePreview(const std::string& path, QSize box, QImage& preview, std::string& why)
{
    ImgCouleur picture;
    if (!decodePicture(path.c_str(), picture, &why))
        return false;
    QImage image = previewImage(picture, previewSize(QSize(picture.width, picture.height), box));
    if (image.isNull()) {
        why = "'" + path + "' cannot be shown (out of memory)";
        return false;
    }
    // Assigned only once everything has succeeded, so a failure leaves the caller's preview alone.
    preview = std::move(image);
    return true;
}
