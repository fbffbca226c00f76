// Printing the four result pictures on one landscape page.
#include "ui/Form1.h"
#include "ui/PrintPage.h"

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QStatusBar>

#include "ui/ModalDialogs.h"
#include "ui/MyDialog.h"
#include "ui/Texts.h"
#include "ui/dialog.h"

// The translations accumulate, so each drawPixmap at (10, 10) lands elsewhere. With four 300 x 200
// pictures, slots 0 to 3 go to (10, 10), (10, 220), (320, 10) and (320, 220), and the title's
// baseline starts at (625, 10). An empty slot counts as 0 x 0 and draws nothing, so its neighbours
// move closer.
void paintResultPage(QPainter& painter, const std::array<const QPixmap*, 4>& pictures)
{
    static const QPixmap none;
    const auto at = [&](int i) -> const QPixmap& {
        const QPixmap* p = pictures[static_cast<size_t>(i)];
        return p ? *p : none;
    };
    const int w0 = at(0).width(), h0 = at(0).height();
    const int w2 = at(2).width(), h2 = at(2).height();

    painter.save();
    painter.drawPixmap(10, 10, at(0));
    painter.translate(0, h0 + 10);
    painter.drawPixmap(10, 10, at(1));
    painter.translate(w0 + 10, -(h0 + 10));
    painter.drawPixmap(10, 10, at(2));
    painter.translate(0, h2 + 10);
    painter.drawPixmap(10, 10, at(3));
    painter.translate(w2 + 15, -h2);
    painter.drawText(0, 0, QString::fromLatin1(texts::kPrintTitle));
    painter.restore();
}

void Form1::filePrint()
{
    if (!processed) {
        const int answer = modalDialogs->warning(
            this, QStringLiteral("Impression"), QStringLiteral("Lancer le traitement du projet ?"),
            {QStringLiteral("Lancer"), QStringLiteral("Abandonner")}, 0, 1);
        if (answer != 0)
            return;
        traitementProcederAction_activated();
    }

    // The page settings come before setupPrinter, which receives a printer already set to
    // landscape and may still change it or refuse.
    QPrinter printer(QPrinter::PrinterResolution);
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setColorMode(QPrinter::Color);
    if (!modalDialogs->setupPrinter(printer, this)) {
        statusBar()->showMessage(QString::fromLatin1(texts::kPrintingAborted), 2000);
        return;
    }
    statusBar()->showMessage(QString::fromLatin1(texts::kPrinting));

    QPainter painter;
    if (!painter.begin(&printer)) {
        statusBar()->showMessage(QString::fromLatin1(texts::kPrintingAborted), 2000);
        return;
    }
    // The pointers refer to pixmaps the page itself holds, so no slot may be replaced until
    // painting is over.
    const MyDialog* page = resultDialog->evolutionPage;
    paintResultPage(painter, {page->getPixmap(0), page->getPixmap(1), page->getPixmap(2),
                              page->getPixmap(3)});
    // Ending the painter finishes the print job, so completion is announced only afterwards.
    painter.end();
    statusBar()->showMessage(QString::fromLatin1(texts::kPrintingCompleted), 2000);
}
