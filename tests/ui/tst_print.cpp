// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the question before an unprocessed print, the print dialog, the page drawing and a
// PDF printed end to end.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include "WindowHelpers.h"
#include "ui/results/MyDialog.h"
#include "ui/export/PrintPage.h"
#include "ui/results/dialog.h"

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void pageGeometry();
    void largePicturesFitThePage_data();
    void largePicturesFitThePage();
    void abandonPrintsNothing();
    void questionAndPrintDialogBranches();
    void paintingCannotBegin();
    void pdfEndToEnd();
};

namespace {

QPixmap solid(QColor c, int w = 286, int h = 173)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

bool isInk(QRgb p)
{
    return qGray(p) < 160;
}

} // namespace

void TestPrint::pageGeometry()
{
    const QPixmap p0 = solid(Qt::red), p1 = solid(Qt::green), p2 = solid(Qt::blue),
                  p3 = solid(Qt::yellow);
    QImage page(1100, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        paintResultPage(painter, {&p0, &p1, &p2, &p3});
    }
    struct Probe { QPoint at; QRgb colour; };
    const QRgb white = qRgb(255, 255, 255);
    const Probe probes[] = {
        {{10, 10}, qRgb(255, 0, 0)},     {{295, 182}, qRgb(255, 0, 0)},
        {{9, 10}, white},                {{10, 9}, white},
        {{10, 183}, white},              {{10, 192}, white},
        {{10, 193}, qRgb(0, 255, 0)},    {{295, 365}, qRgb(0, 255, 0)},
        {{10, 366}, white},
        {{296, 10}, white},              {{305, 10}, white},
        {{306, 10}, qRgb(0, 0, 255)},    {{591, 182}, qRgb(0, 0, 255)},
        {{306, 192}, white},
        {{306, 193}, qRgb(255, 255, 0)}, {{591, 365}, qRgb(255, 255, 0)},
        {{592, 193}, white},
    };
    for (const Probe& pr : probes)
        QVERIFY2(page.pixel(pr.at) == pr.colour,
                 qPrintable(QString("pixel %1,%2 is %3").arg(pr.at.x()).arg(pr.at.y())
                                .arg(page.pixel(pr.at), 8, 16)));

    // The title: right of the pictures, starting at x 597, one line on a base line at y 10.
    int minX = page.width(), maxX = -1, minY = page.height(), maxY = -1;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 592; x < page.width(); ++x)
            if (isInk(page.pixel(x, y))) {
                minX = qMin(minX, x);
                maxX = qMax(maxX, x);
                minY = qMin(minY, y);
                maxY = qMax(maxY, y);
            }
    QVERIFY2(minX >= 597 && minX <= 599, qPrintable(QString("title starts at x %1").arg(minX)));
    QVERIFY2(maxX > minX + 100, "the title is a line of text");
    QVERIFY2(minY < 0 + 10 && maxY < 16, qPrintable(QString("title rows %1..%2").arg(minY).arg(maxY)));
    // The capital D sits on the base line: its lowest ink is the row just above y 10.
    int dBottom = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 597; x < 600; ++x)
            if (isInk(page.pixel(x, y)))
                dBottom = y;
    QVERIFY2(dBottom == 9 || dBottom == 10, qPrintable(QString("D ends at row %1").arg(dBottom)));
}

void TestPrint::largePicturesFitThePage_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("first");  // the shown size of picture 1's results (half the picture)
    QTest::addColumn<QSize>("second"); // and of picture 2's
    QTest::newRow("4000 x 3000 pair, 72 dpi") << 72 << QSize(2000, 1500) << QSize(2000, 1500);
    QTest::newRow("4000 x 3000 pair, 300 dpi") << 300 << QSize(2000, 1500) << QSize(2000, 1500);
    QTest::newRow("4000 x 3000 pair, 600 dpi") << 600 << QSize(2000, 1500) << QSize(2000, 1500);
    QTest::newRow("landscape then portrait, 300 dpi") << 300 << QSize(2000, 1500) << QSize(1500, 2000);
    QTest::newRow("large then small, 150 dpi") << 150 << QSize(3000, 2000) << QSize(143, 86);
}

namespace {

QImage a4Landscape(int dpi)
{
    QImage page(qRound(297 / 25.4 * dpi), qRound(210 / 25.4 * dpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);
    return page;
}

// Grey, dark pixels: the title's letters (the pictures are light and coloured).
bool isLetter(QRgb p)
{
    return qGray(p) < 160 && qAbs(qRed(p) - qGreen(p)) < 16 && qAbs(qGreen(p) - qBlue(p)) < 16;
}

QRect letters(const QImage& image, int* count)
{
    QRect box;
    *count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (isLetter(row[x])) {
                box |= QRect(x, y, 1, 1);
                ++*count;
            }
    }
    return box;
}

} // namespace

void TestPrint::largePicturesFitThePage()
{
    QFETCH(int, dpi);
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    const QColor colours[4] = {QColor(255, 150, 150), QColor(150, 255, 150), QColor(150, 150, 255),
                               QColor(255, 255, 120)};
    const QSize sizes[4] = {first, second, first, second};
    QPixmap pictures[4];
    for (int i = 0; i < 4; ++i)
        pictures[i] = solid(colours[i], sizes[i].width(), sizes[i].height());
    QImage page = a4Landscape(dpi);
    {
        QPainter painter(&page);
        paintResultPage(painter, {&pictures[0], &pictures[1], &pictures[2], &pictures[3]});
    }
    const QRect paper = page.rect();

    for (int i = 0; i < 4; ++i) {
        QRect box;
        qint64 count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixel(x, y) == colours[i].rgb()) {
                    box |= QRect(x, y, 1, 1);
                    ++count;
                }
        const QString what = QString("picture %1 at %2,%3 %4x%5").arg(i).arg(box.x()).arg(box.y())
                                 .arg(box.width()).arg(box.height());
        QVERIFY2(paper.adjusted(1, 1, -1, -1).contains(box), qPrintable(what + " is not inside the page"));
        QVERIFY2(count == qint64(box.width()) * box.height(), qPrintable(what + " is not whole"));
        const double aspect = double(sizes[i].width()) / sizes[i].height();
        QVERIFY2(qAbs(double(box.width()) / box.height() - aspect) < 0.02 * aspect,
                 qPrintable(what + " lost its aspect"));
        if (sizes[i].width() < 200)
            QCOMPARE(box.size(), sizes[i]); // a picture that fits keeps one pixel per pixel
    }

    // The title: all of its letters, inside the page.
    int onPage = 0, alone = 0;
    const QRect title = letters(page, &onPage);
    QImage blank = a4Landscape(dpi);
    {
        QPainter painter(&blank);
        painter.drawText(blank.width() / 4, blank.height() / 2, QStringLiteral("Detection par chapeau haut de forme."));
    }
    letters(blank, &alone);
    QVERIFY(alone > 100);
    QVERIFY2(paper.adjusted(1, 1, -1, -1).contains(title),
             qPrintable(QString("title at %1,%2 %3x%4").arg(title.x()).arg(title.y()).arg(title.width()).arg(title.height())));
    QVERIFY2(qAbs(onPage - alone) <= alone / 50, qPrintable(QString("%1 letter pixels of %2").arg(onPage).arg(alone)));
}

void TestPrint::abandonPrintsNothing()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    waitWorkers(*f);
    const QStringList files = Fixture::runFiles();
    fake.warningAnswer = 1;
    win.trigger(WindowAction::Print);
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.lastCaption, QString("Impression"));
    QCOMPARE(fake.lastText, QString("Lancer le traitement du projet ?"));
    QCOMPARE(fake.lastButtons, QStringList({"Lancer", "Abandonner"}));
    QCOMPARE(fake.lastDefault, 0);
    QCOMPARE(fake.lastEscape, 1);
    QCOMPARE(fake.printCalls, 0);
    QVERIFY(f->statusBar()->currentMessage().isEmpty());
    QVERIFY(!win.processed());
    QVERIFY(!win.resultsShown());
    QCOMPARE(Fixture::runFiles(), files);
}

void TestPrint::questionAndPrintDialogBranches()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);

    // "Lancer" runs the processing action first, then the print dialog comes (cancelled here).
    fake.warningAnswer = 0;
    fake.printAccept = false;
    f->filePrint();
    QCOMPARE(fake.warningCalls, 1);
    QVERIFY(win.processed());
    QVERIFY(win.resultsShown());
    QVERIFY(win.resultPicture(3));
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QCOMPARE(fake.printCalls, 1);
    QVERIFY(fake.sawFullPage && fake.sawLandscape && fake.sawColour);
    QCOMPARE(f->statusBar()->currentMessage(), QString("Printing aborted"));

    // Processed: no question.
    f->filePrint();
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.printCalls, 2);

    // A cancelled open changes nothing: the results are still those of the pictures shown.
    fake.fileAnswer = QString();
    f->fileOpen();
    f->filePrint();
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.printCalls, 3);

    // A project opened clears the results flag: the question comes again.
    fake.fileAnswer = fx.path("VX_project/proj1.prj");
    f->fileOpen();
    QVERIFY(!win.processed());
    fake.warningAnswer = 1;
    f->filePrint();
    QCOMPARE(fake.warningCalls, 2);
    QCOMPARE(fake.printCalls, 3);
}

void TestPrint::paintingCannotBegin()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    f->traitementProcederAction_activated();
    fake.printAccept = true;
    fake.pdfPath = fx.path("no/such/folder/page.pdf");
    f->filePrint();
    QCOMPARE(fake.warningCalls, 0);
    QCOMPARE(f->statusBar()->currentMessage(), QString("Printing aborted"));
    QVERIFY(!QFile::exists(fake.pdfPath));
}

void TestPrint::pdfEndToEnd()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    fake.warningAnswer = 0;
    fake.printAccept = true;
    fake.pdfPath = fx.path("page.pdf");
    f->filePrint();
    QCOMPARE(f->statusBar()->currentMessage(), QString("Printing completed"));

    QFile pdf(fake.pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    const QString text = QString::fromLatin1(bytes);
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 1);
    const QRegularExpressionMatch box = QRegularExpression(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"))
                                            .match(text);
    QVERIFY(box.hasMatch());
    const double w = box.captured(3).toDouble() - box.captured(1).toDouble();
    const double h = box.captured(4).toDouble() - box.captured(2).toDouble();
    QVERIFY2(w > h, qPrintable(QString("media box %1 x %2 is not landscape").arg(w).arg(h)));
    // The four pictures go in as images.
    QVERIFY(text.count(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))) >= 1);
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
