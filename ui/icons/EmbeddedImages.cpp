// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedImages.h"

#include <QDir>

namespace {

MimeSourceFactory_Graniva* factory = nullptr;
long inflationCount = 0;

QString folder()
{
    return QStringLiteral(":/graniva/icons");
}

QImage decode(const QString& name)
{
    ++inflationCount;
    const QImage image(folder() + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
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

QStringList embeddedImageNames()
{
    QStringList names = QDir(folder()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (QString& name : names)
        name.chop(4);
    return names;
}

MimeSourceFactory_Graniva::~MimeSourceFactory_Graniva() = default;

long MimeSourceFactory_Graniva::inflations()
{
    return inflationCount;
}

const MimeSource* MimeSourceFactory_Graniva::data(const QString& name) const
{
    if (const MimeSource* stored = MimeSourceFactory::data(name))
        return stored;
    // Exact match against the listed names only: no case folding, no trimming, and no path
    // that could be read in the folder or out of it ("./print", "../images/fleche").
    if (name.isNull() || !embeddedImageNames().contains(name))
        return nullptr;

    const QImage image = decode(name);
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
