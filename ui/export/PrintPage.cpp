// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/export/PrintPage.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// Composes the printed result page in two stages. layOutResultPage measures and places everything
// without drawing: the head first, whose height decides where the rows start, then for each row
// two pictures and a column of figures. paintResultPage asks for that layout at the size of the
// painter's device and draws it. Both stages take their fonts from pageFont, which has to give the
// same font for measuring and for drawing or texts would no longer fit their boxes.
class Texts {
    Q_DECLARE_TR_FUNCTIONS(PrintPage)
};

// The page's text size: about 46 lines down a landscape page, whatever its resolution.
QFont pageFont(const QSizeF& page, bool bold = false, double scale = 1.0)
{
    QFont font;
    // Set in pixels from the page height, so device resolution plays no part: a page 2480 high
    // gets 54 px text and a 73 px title (scale 1.35), one 595 high gets 13 px. The floor of 6
    // keeps the size valid on a tiny page.
    font.setPixelSize(std::max(6, qRound(page.height() / 46.0 * scale)));
    font.setBold(bold);
    return font;
}

QFontMetricsF metricsOf(const QFont& font, const QPaintDevice* device)
{
    // QFontMetricsF wants a non-const device; it only reads its resolution.
    return device ? QFontMetricsF(font, const_cast<QPaintDevice*>(device)) : QFontMetricsF(font);
}

QString pictureName(int picture)
{
    return picture == 0 ? Texts::tr("Avant pluies") : Texts::tr("Après pluies");
}

QStringList figureLines(const PrintContent& c, int picture)
{
    const std::optional<analysis::rundir::Report>& r = c.figures[static_cast<std::size_t>(picture)];
    // Without a result a single line stands in for the figures, and the note on hand corrections
    // is left out too.
    if (!r)
        return {Texts::tr("pas de résultat")};
    QStringList lines{Texts::tr("Grains détectés : %1").arg(r->regions), Texts::tr("Plus gros grain : %1 px").arg(r->biggest),
                      Texts::tr("Rayon de la plus grosse région : %1 px").arg(r->radius),
                      Texts::tr("Surface moyenne des régions : %1 px").arg(r->mean)};
    if (c.edited[static_cast<std::size_t>(picture)])
        lines << Texts::tr("Grains corrigés à la main");
    return lines;
}

// Records a text with the box it covers, topLeft being the top of the line and not its baseline.
// The metrics must be those of the font later rebuilt from the bold flag and size.
PrintText placed(const QString& text, QPointF topLeft, const QFontMetricsF& fm, bool bold = false)
{
    const QRectF advance(topLeft, QSizeF(fm.horizontalAdvance(text), fm.height()));
    // Some fonts draw accents above their ascent (the serif font wine offers): the box holds the ink.
    const QRectF ink = fm.boundingRect(text).translated(topLeft.x(), topLeft.y() + fm.ascent());
    return PrintText{text, advance.united(ink), bold};
}

// The figures column: as wide as its longest line, at most a third of the page.
double figuresWidth(const PrintContent& c, const QFontMetricsF& fm, const QFontMetricsF& bold, double page)
{
    double w = 0;
    for (int i = 0; i < 2; ++i) {
        // The picture name is drawn bold above its figures, so it is measured with the bold
        // metrics.
        w = std::max(w, bold.horizontalAdvance(pictureName(i)));
        for (const QString& line : figureLines(c, i))
            w = std::max(w, fm.horizontalAdvance(line));
    }
    return std::min(w, page / 3);
}

// The title, then the project and the date on one line; returns where the pictures start.
double layOutHead(PrintLayout& l, const PrintContent& c, const QSizeF& page, const QPaintDevice* device, double margin)
{
    const QFontMetricsF titleFm = metricsOf(pageFont(page, true, 1.35), device);
    const QFontMetricsF fm = metricsOf(pageFont(page), device);
    const double width = page.width() - 2 * margin;
    const QString title = titleFm.elidedText(Texts::tr("Detection par chapeau haut de forme."), Qt::ElideRight, width);
    l.texts.push_back(placed(title, QPointF(margin, margin), titleFm, true));
    // placed leaves the size at 1.0; the painter needs the scale the title was measured with.
    l.texts.back().size = 1.35;
    const double y = margin + titleFm.height() + fm.height() * 0.2;
    const QString date = Texts::tr("Date : %1").arg(c.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    const double dateW = fm.horizontalAdvance(date);
    // The date is measured first and kept whole; the project gets what remains, less two line
    // heights between them. Eliding in the middle keeps both ends of a long name.
    const QString project = fm.elidedText(Texts::tr("Projet : %1").arg(c.project), Qt::ElideMiddle,
                                          std::max(1.0, width - dateW - fm.height() * 2));
    l.texts.push_back(placed(project, QPointF(margin, y), fm));
    l.texts.push_back(placed(date, QPointF(page.width() - margin - dateW, y), fm));
    return y + fm.height() * 1.6;
}

// Fills one cell, with the caption on top and the picture below. The metrics passed in must be the
// bold ones, since both texts placed here are marked bold.
void layOutPicture(PrintLayout& l, const PrintContent& c, int slot, const QRectF& cell, const QFontMetricsF& fm)
{
    const QString caption = fm.elidedText(c.captions[static_cast<std::size_t>(slot)], Qt::ElideRight, cell.width());
    l.texts.push_back(placed(caption, cell.topLeft(), fm, true));
    const QRectF room = cell.adjusted(0, fm.height() * 1.2, 0, 0);
    const QImage& picture = c.pictures[static_cast<std::size_t>(slot)];
    // The slot's rectangle stays empty, which is how paintResultPage knows to draw no picture
    // there.
    if (picture.isNull()) {
        const QString none = Texts::tr("pas d'image");
        l.texts.push_back(placed(none, QPointF(room.center().x() - fm.horizontalAdvance(none) / 2, room.top()), fm, true));
        return;
    }
    // Up or down to fill its place, aspect kept, centred under its caption.
    const QSizeF fit = QSizeF(picture.size()).scaled(room.size(), Qt::KeepAspectRatio);
    // A 2000 x 1500 picture in a room of 1000 x 600 becomes 800 x 600, starting 100 from the left
    // edge of the room.
    l.pictures[static_cast<std::size_t>(slot)] =
        QRectF(QPointF(room.center().x() - fit.width() / 2, room.top()), fit);
}

} // namespace

PrintLayout layOutResultPage(const PrintContent& c, const QSizeF& page, const QPaintDevice* device)
{
    PrintLayout l;
    const QFontMetricsF fm = metricsOf(pageFont(page), device);
    const QFontMetricsF bold = metricsOf(pageFont(page, true), device);
    const double margin = page.height() / 28.0, gap = fm.height();
    const double top = layOutHead(l, c, page, device, margin);
    const double figuresW = figuresWidth(c, fm, bold, page.width());
    // What is left after both margins, the figures and two gaps is shared by the two picture
    // columns. On a page 3508 x 2480 with figures 600 wide and a gap of 60, the margin is about 89
    // and each column about 1305.
    const double columnW = std::max(1.0, (page.width() - 2 * margin - figuresW - 2 * gap) / 2);
    // The start of the rows already includes the top margin, so only the bottom margin and the gap
    // between rows are taken off.
    const double rowH = std::max(1.0, (page.height() - margin - top - gap) / 2);
    for (int row = 0; row < 2; ++row) {
        const double y = top + row * (rowH + gap);
        // Row 0 holds the picture before rain (slots 0 and 2), row 1 the one after (1 and 3).
        for (int column = 0; column < 2; ++column)
            layOutPicture(l, c, row + 2 * column, QRectF(margin + column * (columnW + gap), y, columnW, rowH), bold);
        const double x = margin + 2 * (columnW + gap);
        // The same 1.2 line heights that layOutPicture leaves for a caption, so the figures start
        // level with the top of the pictures.
        double lineY = y + fm.height() * 1.2;
        l.texts.push_back(placed(bold.elidedText(pictureName(row), Qt::ElideRight, figuresW), QPointF(x, lineY), bold, true));
        for (const QString& line : figureLines(c, row)) {
            lineY += fm.height() * 1.3;
            l.texts.push_back(placed(fm.elidedText(line, Qt::ElideRight, figuresW), QPointF(x, lineY), fm));
        }
    }
    return l;
}

// Lays the page out afresh for this device, then draws pictures before texts; the caller's painter
// state is restored at the end.
void paintResultPage(QPainter& painter, const PrintContent& content)
{
    const QSizeF page(painter.device()->width(), painter.device()->height());
    const PrintLayout l = layOutResultPage(content, page, painter.device());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (std::size_t i = 0; i < 4; ++i)
        if (!l.pictures[i].isEmpty())
            painter.drawImage(l.pictures[i], content.pictures[i]);
    painter.setPen(Qt::black);
    for (const PrintText& t : l.texts) {
        painter.setFont(pageFont(page, t.bold, t.size));
        // The two extra pixels on each side absorb rounding between measuring and drawing; being
        // equal, they do not shift the centred text.
        painter.drawText(t.box.adjusted(-2, 0, 2, 0), Qt::AlignCenter, t.text);
    }
    painter.restore();
}
