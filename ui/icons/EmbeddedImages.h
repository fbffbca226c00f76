// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The action icons carried inside the program: PNG files compiled in as Qt resources
// (ui/icons/pictures, drawn by tools/icongen). The collection registers itself with the
// default MimeSourceFactory before main and unregisters at exit; callers only use
// fromMimeSource("fileopen") and the like.
#include "MimeSourceFactory.h"

#include <QStringList>

// The names of the pictures, from the files :/graniva/icons/NAME.png, sorted.
QStringList embeddedImageNames();

class MimeSourceFactory_Graniva : public MimeSourceFactory {
public:
    MimeSourceFactory_Graniva() = default;
    ~MimeSourceFactory_Graniva() override;

    // Decodes the named picture on its first request and keeps it in this factory.
    const MimeSource* data(const QString& name) const override;

    // How many pictures all instances have decoded so far; lets tests see the cache at work.
    static long inflations();
};

// Registers one collection with the default factory; does nothing when one is registered.
void qInitImages_Graniva();
// Unregisters and deletes the collection; does nothing when none is registered.
void qCleanupImages_Graniva();
