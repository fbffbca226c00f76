// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the embedded icons, as the program gets them, enlarged on a checkerboard so the
// transparent parts show: graniva_iconsheet OUT.png
#include "EmbeddedImages.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

// Lays the embedded icons out in a grid, five to a row, each over grey squares with its name
// beneath, and saves the sheet. Names and pictures come from the same embedded set, and a name
// without a picture stops the run before anything is written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    constexpr int kScale = 12;
    // 264 pixels of picture and a margin of 8 on either side make 280.
    constexpr int kCell = 22 * kScale + 16;
    constexpr int kPerRow = 5;
    const QStringList names = embeddedImageNames();
    const int count = int(names.size());

    // The row count rounds up: 10 names give 14 / 5 = 2 rows, 11 give 3. Each row has 20 extra
    // pixels for the name.
    QImage sheet(kPerRow * kCell, (count + kPerRow - 1) / kPerRow * (kCell + 20),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        const QString& name = names[i];
        const QPixmap icon = fromMimeSource(name);
        if (icon.isNull()) {
            std::fprintf(stderr, "no picture for %s\n", qPrintable(name));
            return 1;
        }
        // Icon 7 falls in column 2, row 1, so its corner is at 568, 308.
        const QRect cell(i % kPerRow * kCell + 8, i / kPerRow * (kCell + 20) + 8, 22 * kScale,
                         22 * kScale);
        for (int y = 0; y < cell.height(); y += 6)
            for (int x = 0; x < cell.width(); x += 6)
                painter.fillRect(cell.x() + x, cell.y() + y, 6, 6,
                                 (x / 6 + y / 6) % 2 ? QColor(200, 200, 200) : QColor(240, 240, 240));
        painter.drawPixmap(cell, icon);
        painter.setPen(Qt::black);
        painter.drawText(QRect(cell.x(), cell.bottom() + 2, cell.width(), 18), Qt::AlignCenter, name);
    }
    // The painter must let go of the image before it is saved.
    painter.end();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
