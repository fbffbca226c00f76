// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the arrow of the result dialog's "Evolution" page (22 x 22, pointing right, on a
// transparent ground) and writes it as PNG: make_fleche OUT.png
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fleche OUT.png\n");
        return 2;
    }
    QImage arrow(22, 22, QImage::Format_ARGB32);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Shaft from the left edge, head reaching the right edge.
    path.moveTo(2, 8.5);
    path.lineTo(11, 8.5);
    path.lineTo(11, 3);
    path.lineTo(20, 11);
    path.lineTo(11, 19);
    path.lineTo(11, 13.5);
    path.lineTo(2, 13.5);
    path.closeSubpath();
    p.setPen(QPen(QColor(20, 50, 110), 1.0));
    p.setBrush(QColor(49, 106, 197));
    p.drawPath(path);
    p.end();
    if (!arrow.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "make_fleche: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
