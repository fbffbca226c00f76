// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the embedded icons (ui/icons/pictures/NAME.png) from the drawings in IconDrawings.cpp.
// PNG keeps every 0xAARRGGBB value as drawn, the colour under a transparent pixel included.
#include "IconDrawings.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>
#include <exception>

namespace {

// Writes one PNG per drawing into the folder named by the only argument. main walks the table in
// order, render turns a map into an image, and the drawing's name gives the file name. The first
// bad map or failed save ends the run with code 1, leaving the files already written in place.
QImage render(const icongen::IconDrawing& drawing)
{
    const auto argb = icongen::pixels(drawing);
    // Not the premultiplied format, which would lose the colour where alpha is 0.
    QImage image(icongen::kIconSize, icongen::kIconSize, QImage::Format_ARGB32);
    // The values lie row after row: x 3, y 2 reads entry 2 * 22 + 3 = 47.
    for (int y = 0; y < icongen::kIconSize; ++y)
        for (int x = 0; x < icongen::kIconSize; ++x)
            image.setPixel(x, y, argb[std::size_t(y * icongen::kIconSize + x)]);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "graniva_icongen");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    try {
        for (const icongen::IconDrawing& drawing : icongen::drawings()) {
            const QString path = folder.filePath(QString::fromUtf8(drawing.name) + QStringLiteral(".png"));
            if (!render(drawing).save(path, "PNG")) {
                std::fprintf(stderr, "graniva_icongen: cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "graniva_icongen: %s\n", e.what());
        return 1;
    }
    return 0;
}
