// SPDX-License-Identifier: GPL-3.0-or-later
#include "MimeSourceFactory.h"

#include <algorithm>

// Looks pictures up by name through a tree of factories. data() tries the factory's own store,
// then asks each sub-factory in turn through the same virtual call, so a subclass can produce
// pictures on demand. fromMimeSource() is the entry point that turns the answer into a pixmap.
MimeSourceFactory::~MimeSourceFactory() = default;

MimeSourceFactory* MimeSourceFactory::defaultFactory()
{
    // A function-local object, so that registrations made during static initialisation of
    // other files find it constructed, and it outlives their exit-time clean-up.
    static MimeSourceFactory instance;
    return &instance;
}

const MimeSource* MimeSourceFactory::data(const QString& name) const
{
    if (const auto it = store_.find(name); it != store_.end())
        return it->second.get();
    for (const MimeSourceFactory* sub : factories_)
        if (const MimeSource* found = sub->data(name))
            return found;
    return nullptr;
}

void MimeSourceFactory::setImage(const QString& name, const QImage& image)
{
    // Both branches destroy any earlier entry, so pointers data() returned for this name become
    // invalid.
    if (image.isNull())
        store_.erase(name);
    else
        store_[name] = std::make_unique<MimeSource>(image);
}

void MimeSourceFactory::addFactory(MimeSourceFactory* factory)
{
    // A factory listed under itself would make data() recurse without end for an unknown name.
    if (factory == nullptr || factory == this)
        return;
    if (std::find(factories_.begin(), factories_.end(), factory) == factories_.end())
        factories_.push_back(factory);
}

void MimeSourceFactory::removeFactory(MimeSourceFactory* factory)
{
    // Only the pointer is dropped. Call this before deleting a sub-factory, since data()
    // dereferences every listed pointer.
    factories_.erase(std::remove(factories_.begin(), factories_.end(), factory), factories_.end());
}

QPixmap fromMimeSource(const QString& name, const MimeSourceFactory* factory)
{
    if (factory == nullptr)
        factory = MimeSourceFactory::defaultFactory();
    const MimeSource* source = factory->data(name);
    if (source == nullptr)
        return QPixmap();
    return QPixmap::fromImage(source->image());
}
