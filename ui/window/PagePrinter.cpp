// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window/PagePrinter.h"
#include "ui/export/PrintPage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QPrinter>
#include <QStatusBar>

#include <algorithm>

#include "ui/base/ModalDialogs.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"
#include "ui/window/Form1.h"
#include "ui/window/ResultsPresenter.h"
#include "ui/window/Texts.h"

namespace {

constexpr int kEdge = 10; // the pictures' distance from the paper's edges

// The most room one picture may take: two columns and two rows of pictures, then the title.
QSize pictureSlot(QSize page, int titleWidth)
{
    const int w = (page.width() - kEdge - 10 - 15 - titleWidth - kEdge) / 2;
    const int h = (page.height() - kEdge - 10 - kEdge) / 2;
    return QSize(std::max(w, 1), std::max(h, 1));
}

QPixmap fitted(const QPixmap* picture, QSize slot)
{
    if (!picture)
        return QPixmap();
    if (picture->width() <= slot.width() && picture->height() <= slot.height())
        return *picture;
    return picture->scaled(slot, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

void paintResultPage(QPainter& painter, const std::array<const QPixmap*, 4>& pictures)
{
    const QString title = QString::fromLatin1(texts::kPrintTitle);
    const QFontMetrics metrics = painter.fontMetrics();
    const QSize page(painter.device()->width(), painter.device()->height());
    const QSize slot = pictureSlot(page, metrics.horizontalAdvance(title));
    std::array<QPixmap, 4> shown;
    for (std::size_t i = 0; i < 4; ++i)
        shown[i] = fitted(pictures[i], slot);
    const int w0 = shown[0].width(), h0 = shown[0].height();
    const int w2 = shown[2].width(), h2 = shown[2].height();
    // The base line stays 10 pixels down unless the font is taller than that (a printer's
    // resolution), when it moves down just enough to keep the letters on the paper.
    const int baseline = std::max(kEdge, 1 - metrics.tightBoundingRect(title).top());

    painter.save();
    painter.drawPixmap(10, 10, shown[0]);
    painter.translate(0, h0 + 10);
    painter.drawPixmap(10, 10, shown[1]);
    painter.translate(w0 + 10, -(h0 + 10));
    painter.drawPixmap(10, 10, shown[2]);
    painter.translate(0, h2 + 10);
    painter.drawPixmap(10, 10, shown[3]);
    painter.translate(w2 + 15, -h2);
    painter.drawText(0, baseline - kEdge, title);
    painter.restore();
}

bool PagePrinter::resultsReady()
{
    if (window_.processed)
        return true;
    const int answer = window_.modalDialogs->warning(
        &window_, tr("Impression"), tr("Lancer le traitement du projet ?"), {tr("Lancer"), tr("Abandonner")}, 0, 1);
    if (answer != 0)
        return false;
    presenter_.proceed();
    return window_.processed; // no project: the processing action has said so
}

bool PagePrinter::setUp(QPrinter& printer)
{
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    return window_.modalDialogs->setupPrinter(printer, &window_);
}

bool PagePrinter::paintPage(QPrinter& printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const MyDialog* page = window_.resultDialog->evolutionPage;
    paintResultPage(painter, {page->getPixmap(0), page->getPixmap(1), page->getPixmap(2), page->getPixmap(3)});
    painter.end();
    return true;
}

void PagePrinter::print()
{
    if (!resultsReady())
        return;
    QPrinter printer(QPrinter::PrinterResolution);
    QStatusBar* bar = window_.statusBar();
    if (!setUp(printer)) {
        bar->showMessage(QString::fromLatin1(texts::kPrintingAborted), 2000);
        return;
    }
    bar->showMessage(QString::fromLatin1(texts::kPrinting));
    if (!paintPage(printer)) {
        bar->showMessage(QString::fromLatin1(texts::kPrintingAborted), 2000);
        return;
    }
    bar->showMessage(QString::fromLatin1(texts::kPrintingCompleted), 2000);
}
