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
#include "ui/MyDialog.h"
#include "ui/PrintPage.h"
#include "ui/dialog.h"

class TestPrint : public QObject {
    Q_OBJECT
private slots:
    void pageGeometry();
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

void TestPrint::abandonPrintsNothing()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    waitWorkers(*f);
    const QStringList files = Fixture::runFiles();
    fake.warningAnswer = 1;
    f->filePrintAction->trigger();
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.lastCaption, QString("Impression"));
    QCOMPARE(fake.lastText, QString("Lancer le traitement du projet ?"));
    QCOMPARE(fake.lastButtons, QStringList({"Lancer", "Abandonner"}));
    QCOMPARE(fake.lastDefault, 0);
    QCOMPARE(fake.lastEscape, 1);
    QCOMPARE(fake.printCalls, 0);
    QVERIFY(f->statusBar()->currentMessage().isEmpty());
    QVERIFY(!f->processed);
    QVERIFY(!f->resultDialog->isVisible());
    QCOMPARE(Fixture::runFiles(), files);
}

void TestPrint::questionAndPrintDialogBranches()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);

    // "Lancer" runs the processing action first, then the print dialog comes (cancelled here).
    fake.warningAnswer = 0;
    fake.printAccept = false;
    f->filePrint();
    QCOMPARE(fake.warningCalls, 1);
    QVERIFY(f->processed);
    QVERIFY(f->resultDialog->isVisible());
    QVERIFY(f->resultDialog->evolutionPage->getPixmap(3));
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QCOMPARE(fake.printCalls, 1);
    QVERIFY(fake.sawFullPage && fake.sawLandscape && fake.sawColour);
    QCOMPARE(f->statusBar()->currentMessage(), QString("Printing aborted"));

    // Processed: no question.
    f->filePrint();
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.printCalls, 2);

    // A cancelled open clears the results flag: the question comes again.
    fake.fileAnswer = QString();
    f->fileOpen();
    fake.warningAnswer = 1;
    f->filePrint();
    QCOMPARE(fake.warningCalls, 2);
    QCOMPARE(fake.printCalls, 2);

    // So does a project opened.
    fake.fileAnswer = fx.path("VX_project/proj1.prj");
    f->fileOpen();
    f->processed = true; // as if gathered, to see that the open clears it
    f->fileOpen();
    QVERIFY(!f->processed);
    f->filePrint();
    QCOMPARE(fake.warningCalls, 3);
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
