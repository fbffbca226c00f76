// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the question before an unprocessed print, the print dialog, the page's layout and
// drawing in both languages, and a PDF printed end to end.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

#include "WindowHelpers.h"
#include "ui/results/MyDialog.h"
#include "ui/export/PrintPage.h"
#include "ui/i18n/UiLanguage.h"
#include "ui/results/dialog.h"

// Checks printing at two levels. The lower level paints a page into an image and compares its
// pixels with the boxes the layout function returns; the upper level drives the real window with
// faked dialogs and looks at call counts, the status bar and the PDF written. The window tests
// build their own fixture, fakes and window, setting the fake answers before the action that asks
// for them. The display language is shared between tests, so the one that switches it puts French
// back for the texts compared later.
class TestPrint : public QObject {
    Q_OBJECT
private slots:
    // QtTest ties this to pageLayout by the _data suffix and runs that test once per row; renaming
    // one without the other breaks the pairing.
    void pageLayout_data();
    void pageLayout();
    void pageTextsFollowTheLanguage();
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

} // namespace

namespace {

// The image carries its resolution as well as its size, because the layout is given it as paint
// device and fonts sized in points depend on the dots per metre. At 72 dpi the page is 842 x 595
// pixels, at 300 dpi 3508 x 2480.
QImage a4Landscape(int dpi)
{
    QImage page(qRound(297 / 25.4 * dpi), qRound(210 / 25.4 * dpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    page.fill(Qt::white);
    return page;
}

// Grey, dark pixels: letters (the pictures are light and coloured).
bool isLetter(QRgb p)
{
    // The limit of 160 lies below the test pictures' colours: the darkest, (150, 150, 255), has a
    // qGray of 166. The two difference checks also drop dark pixels that have a tint. A picture
    // colour added to pageLayout must stay out of this range, or its pixels would be reported as
    // stray ink.
    return qGray(p) < 160 && qAbs(qRed(p) - qGreen(p)) < 16 && qAbs(qGreen(p) - qBlue(p)) < 16;
}

// Pictures, captions, project, date and figures as the window hands them over.
PrintContent sampleContent()
{
    PrintContent c;
    // Even slots belong to the picture before rain and odd ones to the one after; the first two
    // are grey levels, the last two detected regions. So slot 2 reads "Avant pluies : régions
    // détectées". The expected texts and the sizes in pageLayout rely on this order.
    for (std::size_t i = 0; i < 4; ++i) {
        c.pictures[i] = solid(Qt::gray).toImage();
        c.captions[i] = QStringLiteral("%1 : %2").arg(i % 2 == 0 ? QStringLiteral("Avant pluies") : QString::fromUtf8("Après pluies"),
                                                      i < 2 ? QStringLiteral("niveaux de gris") : QString::fromUtf8("régions détectées"));
    }
    c.project = QStringLiteral("VX_project/proj1.prj");
    c.when = QDateTime(QDate(2026, 5, 4), QTime(10, 30));
    // In order: grains detected, largest grain, radius of the largest region, mean region area, as
    // the texts expected in pageTextsFollowTheLanguage show.
    c.figures[0] = analysis::rundir::Report{1002, 5981, 43, 128};
    c.figures[1] = analysis::rundir::Report{462, 6005, 43, 237};
    return c;
}

// Finds the bounding box of the pixels that have exactly this colour, and their number. Pixels
// blended with the white paper at an edge do not match, so callers must allow for a thin border.
// The number shows holes that the box alone would hide. If nothing matches, the box is null and
// the count 0.
QRect paintedBox(const QImage& page, QRgb colour, qint64* count)
{
    QRect box;
    *count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == colour) {
                box |= QRect(x, y, 1, 1);
                ++*count;
            }
    return box;
}

} // namespace

void TestPrint::pageLayout_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("first");  // the size of picture 1's results
    QTest::addColumn<QSize>("second"); // and of picture 2's
    QTest::newRow("small pair, 72 dpi") << 72 << QSize(286, 173) << QSize(286, 173);
    // Four pictures this small cover 1950 pixels of a page of about 8.7 million, so the share
    // demanded in pageLayout is met only if the layout enlarges them.
    QTest::newRow("tiny pair, 300 dpi") << 300 << QSize(30, 20) << QSize(25, 15);
    // The name gives the size of the source pictures; the columns hold the results' size, half of
    // it each way.
    QTest::newRow("4000 x 3000 pair, 72 dpi") << 72 << QSize(2000, 1500) << QSize(2000, 1500);
    QTest::newRow("4000 x 3000 pair, 300 dpi") << 300 << QSize(2000, 1500) << QSize(2000, 1500);
    QTest::newRow("landscape then portrait, 300 dpi") << 300 << QSize(2000, 1500) << QSize(1500, 2000);
    QTest::newRow("large then small, 150 dpi") << 150 << QSize(3000, 2000) << QSize(143, 86);
    QTest::newRow("very wide strips, 150 dpi") << 150 << QSize(3000, 300) << QSize(3000, 300);
}

void TestPrint::pageLayout()
{
    QFETCH(int, dpi);
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    // Each picture has a colour of its own, so paintedBox can tell them apart on the finished
    // page.
    const QColor colours[4] = {QColor(255, 150, 150), QColor(150, 255, 150), QColor(150, 150, 255),
                               QColor(255, 255, 120)};
    const QSize sizes[4] = {first, second, first, second};
    PrintContent content = sampleContent();
    for (std::size_t i = 0; i < 4; ++i)
        content.pictures[i] = solid(colours[i], sizes[i].width(), sizes[i].height()).toImage();
    QImage page = a4Landscape(dpi);
    {
        // The inner block ends the painter before the page's pixels are read.
        QPainter painter(&page);
        paintResultPage(painter, content);
    }
    // The layout is worked out for the same content, size and device as the painting, so its boxes
    // can serve as the reference for the pixels.
    const PrintLayout layout = layOutResultPage(content, page.size(), &page);
    const QRectF paper(page.rect());

    // Each picture whole, where the layout put it, aspect kept, apart from the others; together
    // they fill a good share of the page, not a corner of it.
    double pictureArea = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const QRectF& at = layout.pictures[i];
        const QString what =
            QString("picture %1 at %2,%3 %4x%5").arg(i).arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
        QVERIFY2(paper.contains(at), qPrintable(what + " is not inside the page"));
        const double aspect = double(sizes[i].width()) / sizes[i].height();
        // One percent is left for rounding: a 2000 x 1500 picture, aspect 1.333, may come out
        // between about 1.320 and 1.347.
        QVERIFY2(qAbs(at.width() / at.height() - aspect) < 0.01 * aspect, qPrintable(what + " lost its aspect"));
        for (std::size_t j = 0; j < i; ++j)
            QVERIFY2(!at.intersects(layout.pictures[j]), qPrintable(what + " covers another picture"));
        qint64 count = 0;
        const QRect painted = paintedBox(page, colours[i].rgb(), &count);
        // QRect::right() and bottom() name the last pixel inside, while QRectF gives the edge
        // itself, hence the + 1: a box from 10 and 100 wide ends at 109 in the first and at 110 in
        // the second. The 1.5 pixels absorb the rounding of fractional boxes.
        QVERIFY2(qAbs(painted.left() - at.left()) <= 1.5 && qAbs(painted.right() + 1 - at.right()) <= 1.5 &&
                     qAbs(painted.top() - at.top()) <= 1.5 && qAbs(painted.bottom() + 1 - at.bottom()) <= 1.5,
                 qPrintable(what + QString(" painted at %1,%2 %3x%4")
                                       .arg(painted.x()).arg(painted.y()).arg(painted.width()).arg(painted.height())));
        // One pixel on each side may be blended with the paper and is not demanded: a painted box
        // of 100 x 50 needs at least 98 x 48 = 4704 pixels of the exact colour.
        QVERIFY2(count >= qint64(painted.width() - 2) * (painted.height() - 2), qPrintable(what + " is not whole"));
        pictureArea += at.width() * at.height();
    }
    const double share = pictureArea / (paper.width() * paper.height());
    // Only the first size is looked at, which suffices because the strip row uses the same size
    // twice: 3000 > 5 * 300 holds there, while 2000 > 5 * 1500 does not.
    const bool strips = sizes[0].width() > 5 * sizes[0].height();
    // (Strips ten times as wide as high fill their width only.)
    QVERIFY2(share > (strips ? 0.04 : 0.3), qPrintable(QString("the pictures cover %1 of the page").arg(share)));

    // The texts: inside the page, none over another or over a picture; with the pictures they
    // reach across the whole page.
    QRectF used;
    for (std::size_t k = 0; k < layout.texts.size(); ++k) {
        const PrintText& t = layout.texts[k];
        QVERIFY2(!t.text.isEmpty() && paper.contains(t.box), qPrintable(t.text));
        // Comparing with the earlier texts only still covers each pair once. Boxes that merely
        // share an edge do not intersect, so texts may touch.
        for (std::size_t j = 0; j < k; ++j)
            QVERIFY2(!t.box.intersects(layout.texts[j].box), qPrintable(t.text + " covers " + layout.texts[j].text));
        for (const QRectF& at : layout.pictures)
            QVERIFY2(!t.box.intersects(at), qPrintable(t.text + " covers a picture"));
        used |= t.box;
    }
    for (const QRectF& at : layout.pictures)
        used |= at;
    QVERIFY2(used.width() > 0.9 * paper.width() && used.height() > (strips ? 0.4 : 0.75) * paper.height(),
             qPrintable(QString("the page's content spans %1 x %2").arg(used.width()).arg(used.height())));

    // Each picture right under its caption.
    for (std::size_t i = 0; i < 4; ++i) {
        // The caption is looked up by its exact text, so the layout must pass captions on
        // unchanged and the four must differ from one another.
        const auto caption = std::find_if(layout.texts.begin(), layout.texts.end(),
                                          [&](const PrintText& t) { return t.text == content.captions[i]; });
        QVERIFY2(caption != layout.texts.end(), qPrintable(content.captions[i]));
        const QRectF& at = layout.pictures[i];
        // The gap between caption and picture must be smaller than the caption is high. Sideways
        // they need only overlap, so the alignment is left open.
        QVERIFY(caption->box.bottom() <= at.top() && at.top() - caption->box.bottom() < caption->box.height());
        QVERIFY(caption->box.left() < at.right() && caption->box.right() > at.left());
    }

    // The letters drawn are where the layout put texts.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (isLetter(page.pixel(x, y))) {
                // The pixel's centre is tested. The two pixels of margin let strokes and their
                // smoothed edges reach slightly beyond the text's box.
                const QPointF p(x + 0.5, y + 0.5);
                const bool inText = std::any_of(layout.texts.begin(), layout.texts.end(), [&](const PrintText& t) {
                    return t.box.adjusted(-2, -2, 2, 2).contains(p);
                });
                QVERIFY2(inText, qPrintable(QString("ink at %1,%2 outside every text").arg(x).arg(y)));
            }
}

void TestPrint::pageTextsFollowTheLanguage()
{
    PrintContent content = sampleContent();
    // A null picture and absent figures are valid content: the layout must then say "no picture"
    // and "no result" in the current language instead of leaving a gap.
    content.pictures[3] = QImage();
    content.figures[1].reset();
    const QImage page = a4Landscape(100);
    for (const bool english : {false, true}) {
        QVERIFY(uilang::useEnglish(english));
        QStringList texts;
        for (const PrintText& t : layOutResultPage(content, page.size(), &page).texts)
            texts << t.text;
        const QStringList expected =
            english ? QStringList{"Detection by top-hat.", "Project: VX_project/proj1.prj", "Date: 2026-05-04 10:30",
                                  "Before rain", "Grains detected: 1002", "Largest grain: 5981 px",
                                  "Radius of the largest region: 43 px", "Mean region area: 128 px", "After rain",
                                  "no result", "no picture"}
                    : QStringList{"Detection par chapeau haut de forme.", "Projet\u00a0: VX_project/proj1.prj",
                                  "Date\u00a0: 2026-05-04 10:30", "Avant pluies", QString::fromUtf8("Grains détectés\u00a0: 1002"),
                                  "Plus gros grain\u00a0: 5981 px", QString::fromUtf8("Rayon de la plus grosse région\u00a0: 43 px"),
                                  QString::fromUtf8("Surface moyenne des régions\u00a0: 128 px"),
                                  QString::fromUtf8("Après pluies"), QString::fromUtf8("pas de résultat"), "pas d'image"};
        // Only the presence of these texts is checked, not their order, nor that there are no
        // others. The captions, for one, come from the content and are not listed.
        for (const QString& e : expected)
            QVERIFY2(texts.contains(e), qPrintable(e + " not in: " + texts.join(" | ")));
    }
    // The loop ends in English; the window tests after this one compare French texts.
    QVERIFY(uilang::useEnglish(false));
}

void TestPrint::abandonPrintsNothing()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    // The files are listed only after the background workers are done, so that the comparison at
    // the end sees changes made by the print action alone.
    waitWorkers(*f);
    const QStringList files = Fixture::runFiles();
    // The answer is the index of the button: 1 is "Abandonner", which is also what Escape gives,
    // while 0, "Lancer", is the default.
    fake.warningAnswer = 1;
    win.trigger(WindowAction::Print);
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.lastCaption, QString("Impression"));
    QCOMPARE(fake.lastText, QString("Lancer le traitement du projet\u00a0?"));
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
    // The fake's counters add up over the whole test, so an unchanged number further down means
    // that the dialog did not come again.
    QCOMPARE(fake.warningCalls, 1);
    QVERIFY(win.processed());
    QVERIFY(win.resultsShown());
    QVERIFY(win.resultPicture(3));
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QCOMPARE(fake.printCalls, 1);
    QVERIFY(fake.sawFullPage && fake.sawLandscape && fake.sawColour);
    QCOMPARE(f->statusBar()->currentMessage(), shownStatus("Printing aborted"));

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
    // Still 3: abandoning at the question must end the action before the print dialog.
    QCOMPARE(fake.printCalls, 3);
}

void TestPrint::paintingCannotBegin()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    auto f = makeWindow(fake);
    // Processing beforehand keeps the question away, so the test goes straight to the print
    // dialog.
    f->traitementProcederAction_activated();
    fake.printAccept = true;
    // The dialog is accepted, but the file's folder does not exist, so the printer cannot open its
    // output. The user must then see the same status as after a cancelled dialog.
    fake.pdfPath = fx.path("no/such/folder/page.pdf");
    f->filePrint();
    QCOMPARE(fake.warningCalls, 0);
    QCOMPARE(f->statusBar()->currentMessage(), shownStatus("Printing aborted"));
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
    QCOMPARE(f->statusBar()->currentMessage(), shownStatus("Printing completed"));

    QFile pdf(fake.pdfPath);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // Latin-1 turns each byte into one character, so the binary streams in the file cannot upset
    // the conversion and the expressions can search the whole of it.
    const QString text = QString::fromLatin1(bytes);
    // The lookahead leaves out the /Pages node of the page tree, so only page objects count and
    // there must be exactly one.
    QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 1);
    const QRegularExpressionMatch box = QRegularExpression(
        QStringLiteral("/MediaBox\\s*\\[\\s*([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)\\s+([-\\d.]+)"))
                                            .match(text);
    QVERIFY(box.hasMatch());
    // The media box lists two opposite corners, x then y, so the sides are differences: [0 0 842
    // 595] gives 842 x 595, a landscape page.
    const double w = box.captured(3).toDouble() - box.captured(1).toDouble();
    const double h = box.captured(4).toDouble() - box.captured(2).toDouble();
    QVERIFY2(w > h, qPrintable(QString("media box %1 x %2 is not landscape").arg(w).arg(h)));
    // The four pictures go in as images.
    QVERIFY(text.count(QRegularExpression(QStringLiteral("/Subtype\\s*/Image"))) >= 1);

    // The page says what it shows: the captions, the project, each picture's figures.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) missing: the page's text is not checked");
    QProcess pdftotext;
    // The "-" sends the text to standard output instead of a file beside the PDF.
    pdftotext.start(QStringLiteral("pdftotext"), {fake.pdfPath, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString words = QString::fromUtf8(pdftotext.readAllStandardOutput());
    const WindowProbe win(*f);
    // The expected grain counts are taken from the window's own last results, so the test follows
    // the analysis and needs no fixed figures.
    QVERIFY(win.lastResults());
    for (const QString& expected :
         {QString::fromUtf8("Avant pluies : niveaux de gris"), QString::fromUtf8("Après pluies : régions détectées"),
          QStringLiteral("Projet : "), QStringLiteral("proj1.prj"),
          QString::fromUtf8("Grains détectés : %1").arg(win.lastResults()->pictures[0].report.regions),
          QString::fromUtf8("Grains détectés : %1").arg(win.lastResults()->pictures[1].report.regions)})
        QVERIFY2(words.contains(expected), qPrintable(expected + " not in:\n" + words));
}

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
