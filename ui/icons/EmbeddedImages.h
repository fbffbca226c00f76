// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The action icons carried inside the program. The collection registers itself with the
// default MimeSourceFactory before main and unregisters at exit; callers only use
// fromMimeSource("fileopen") and the like.
#include "MimeSourceFactory.h"

struct EmbeddedImage {
    int width;
    int height;
    int depth;
    const unsigned char* data;   // 4-byte big-endian inflated length, then a zlib stream
    unsigned long compressed;    // length of data in bytes
    int numColors;
    const unsigned int* colorTable;
    bool alpha;
    const char* name;            // UTF-8; null in the record that ends the table
};

// Ten pictures, then a record whose fields are all zero. Generated: ui/icons/EmbeddedImagesData.cpp.
extern const EmbeddedImage embed_image_vec[];

class MimeSourceFactory_Graniva : public MimeSourceFactory {
public:
    MimeSourceFactory_Graniva() = default;
    ~MimeSourceFactory_Graniva() override;

    // Inflates the named picture on its first request and keeps it in this factory.
    const MimeSource* data(const QString& name) const override;

    // How many blobs all instances have inflated so far; lets tests see the cache at work.
    static long inflations();
};

// Registers one collection with the default factory; does nothing when one is registered.
void qInitImages_Graniva();
// Unregisters and deletes the collection; does nothing when none is registered.
void qCleanupImages_Graniva();
