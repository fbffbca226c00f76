// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedImages.h"

#include <QByteArray>

namespace {

MimeSourceFactory_Graniva* factory = nullptr;
long inflationCount = 0;

// The stored layout is 0xAARRGGBB little-endian whatever the host's byte order.
QImage decode(const EmbeddedImage& record)
{
    const QByteArray raw = qUncompress(record.data, qsizetype(record.compressed));
    ++inflationCount;
    if (record.depth != 32 || record.width <= 0 || record.height <= 0
        || raw.size() != qsizetype(record.width) * record.height * 4)
        return QImage();

    QImage image(record.width, record.height,
                 record.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const auto* in = reinterpret_cast<const unsigned char*>(raw.constData());
    for (int y = 0; y < record.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < record.width; ++x, in += 4) {
            QRgb argb = QRgb(in[0]) | QRgb(in[1]) << 8 | QRgb(in[2]) << 16 | QRgb(in[3]) << 24;
            line[x] = record.alpha ? argb : (argb | 0xFF000000u);
        }
    }
    return image;
}

struct StaticInitImages_Graniva {
    StaticInitImages_Graniva() { qInitImages_Graniva(); }
    ~StaticInitImages_Graniva() { qCleanupImages_Graniva(); }
    StaticInitImages_Graniva(const StaticInitImages_Graniva&) = delete;
    StaticInitImages_Graniva& operator=(const StaticInitImages_Graniva&) = delete;
};

// Exists only to register before main and to clean up at exit.
StaticInitImages_Graniva staticImages;

} // namespace

MimeSourceFactory_Graniva::~MimeSourceFactory_Graniva() = default;

long MimeSourceFactory_Graniva::inflations()
{
    return inflationCount;
}

const MimeSource* MimeSourceFactory_Graniva::data(const QString& name) const
{
    if (const MimeSource* stored = MimeSourceFactory::data(name))
        return stored;
    if (name.isNull())
        return nullptr;

    // Exact match only: no case folding, no trimming.
    const EmbeddedImage* match = nullptr;
    for (const EmbeddedImage* record = embed_image_vec; record->data != nullptr; ++record) {
        if (QString::fromUtf8(record->name) == name) {
            match = record;
            break;
        }
    }
    if (match == nullptr)
        return nullptr;

    const QImage image = decode(*match);
    if (image.isNull())
        return nullptr;
    // The store is this lookup's cache, hence the write from a const lookup.
    const_cast<MimeSourceFactory_Graniva*>(this)->setImage(name, image);
    return MimeSourceFactory::data(name);
}

void qInitImages_Graniva()
{
    if (factory != nullptr)
        return;
    factory = new MimeSourceFactory_Graniva;
    MimeSourceFactory::defaultFactory()->addFactory(factory);
}

void qCleanupImages_Graniva()
{
    if (factory == nullptr)
        return;
    MimeSourceFactory::defaultFactory()->removeFactory(factory);
    delete factory;
    factory = nullptr;
}
