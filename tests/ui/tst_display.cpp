// SPDX-License-Identifier: GPL-3.0-or-later
// Display conversion and the result dialog with its two pages.
#include <QColor>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "Fixture.h"
#include "ui/results/DistributionPage.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/charts/ChartWidget.h"
#include "ui/results/HistoPop.h"
#include "ui/results/MyDialog.h"
#include "ui/results/dialog.h"

// The first group of tests fills small rasters with known values, converts them with
// MyImage2QPixmap and reads the pixels back through QImage. A colour or grey raster passed by
// pointer gives a half-size picture, a grey raster passed as an object a full-size one. The second
// group builds the result dialog or a single page and checks its texts, its geometry and the
// pictures it holds. Where positions matter, the window is shown and events are processed first,
// because Qt applies layouts only then.
class TestDisplay : public QObject {
    Q_OBJECT
private slots:
    void conversionSizes_data();
    void conversionSizes();
    void emptyRastersGiveNullPixmaps();
    void greyFullSizeKeepsEveryPixel_data();
    void greyFullSizeKeepsEveryPixel();
    void halfSizeKeepsRowsAndColumns();
    void blackAndWhiteExtremes();
    void colourIsOpaqueAndKeepsItsChannels();

    void resultDialogFrame();
    void evolutionPageLayout();
    void evolutionSlots();
    void arrowsFromFileOrBuiltIn();
    void histogramPage();
};

namespace {

// Pixels lie row by row, so x, y is found at y * w + x. f is a plain function pointer, which only
// lambdas without captures convert to. The cast keeps the low byte, so the pattern itself has to
// stay within 0 to 255.
GreyImage greyPattern(int w, int h, int (*f)(int, int))
{
    GreyImage img(static_cast<unsigned>(w), static_cast<unsigned>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.data[y * w + x] = static_cast<unsigned char>(f(x, y));
    return img;
}

} // namespace

void TestDisplay::conversionSizes_data()
{
    QTest::addColumn<QString>("overload");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("colour 200x100") << "colour" << 200 << 100 << QSize(100, 50);
    // Halves round up: 5 / 2 = 2.5 gives 3 and 3 / 2 = 1.5 gives 2.
    QTest::newRow("colour odd 5x3 rounds") << "colour" << 5 << 3 << QSize(3, 2);
    QTest::newRow("grey half 200x100") << "greyHalf" << 200 << 100 << QSize(100, 50);
    // Rounding down would give 0x0 here, a null pixmap.
    QTest::newRow("grey half 1x1") << "greyHalf" << 1 << 1 << QSize(1, 1);
    QTest::newRow("grey full 256x256") << "greyFull" << 256 << 256 << QSize(256, 256);
    // QImage starts each row on a 4-byte boundary, so 7 grey bytes may be followed by a padding
    // byte. Copying the raster as one block would then skew the rows; copying row by row does not.
    QTest::newRow("grey full width not a multiple of 4") << "greyFull" << 7 << 3 << QSize(7, 3);
}

void TestDisplay::conversionSizes()
{
    QFETCH(QString, overload);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, expected);
    QPixmap p;
    if (overload == "colour") {
        ImgCouleur c(static_cast<unsigned>(w), static_cast<unsigned>(h));
        p = MyImage2QPixmap(&c);
    } else {
        GreyImage g(static_cast<unsigned>(w), static_cast<unsigned>(h), 0);
        // The argument's type picks the overload: the address gives the half-size conversion, the
        // object the full-size one.
        p = overload == "greyHalf" ? MyImage2QPixmap(&g) : MyImage2QPixmap(g);
    }
    QCOMPARE(p.size(), expected);
}

// The three calls must each return a null pixmap for a default-built raster, so that isNull() is
// enough to tell that there is no picture.
void TestDisplay::emptyRastersGiveNullPixmaps()
{
    ImgCouleur c;
    GreyImage g;
    QVERIFY(MyImage2QPixmap(&c).isNull());
    QVERIFY(MyImage2QPixmap(&g).isNull());
    QVERIFY(MyImage2QPixmap(g).isNull());
}

void TestDisplay::greyFullSizeKeepsEveryPixel_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::newRow("256x256 histogram size") << 256 << 256;
    QTest::newRow("odd width 13x5") << 13 << 5;
}

void TestDisplay::greyFullSizeKeepsEveryPixel()
{
    QFETCH(int, w);
    QFETCH(int, h);
    // The level rises by 3 per column and by 7 per row, so a picture shifted by one pixel either
    // way no longer matches. Pixel 2,1 for example has 6 + 7 = 13.
    GreyImage g = greyPattern(w, h, [](int x, int y) { return (x * 3 + y * 7) % 256; });
    const QImage out = MyImage2QPixmap(g).toImage();
    QCOMPARE(out.size(), QSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = (x * 3 + y * 7) % 256;
            // The message is built only on a mismatch, since the larger row alone has 65536 pixels
            // to go through.
            if (out.pixel(x, y) != qRgb(v, v, v))
                QFAIL(qPrintable(QString("pixel %1,%2 is %3, expected grey %4")
                                     .arg(x).arg(y).arg(out.pixel(x, y), 0, 16).arg(v)));
        }
}

void TestDisplay::halfSizeKeepsRowsAndColumns()
{
    // Constant 2x2 blocks: the half-size picture shows one block per pixel, so a row or column
    // mix-up (a transposed or misaligned copy) shows as a wrong value.
    const auto level = [](int bx, int by) { return (bx * 17 + by * 41) % 256; };
    const int w = 40, h = 24;
    GreyImage g(w, h);
    ImgCouleur c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division gives the four pixels of a block one value: pixels 4 and 5 of rows
            // 2 and 3 belong to block 2,1, whose level is 2 * 17 + 41 = 75.
            const int v = level(x / 2, y / 2);
            g.data[y * w + x] = static_cast<unsigned char>(v);
            // Packed as 0x00RRGGBB, with a different function of v in each channel so that swapped
            // channels show: v = 75 gives red 75, green 180 and blue 37.
            c.data[y * w + x] = static_cast<std::uint32_t>((v << 16) | ((255 - v) << 8) | (v / 2));
        }
    const QImage grey = MyImage2QPixmap(&g).toImage();
    const QImage colour = MyImage2QPixmap(&c).toImage();
    QCOMPARE(grey.size(), QSize(w / 2, h / 2));
    QCOMPARE(colour.size(), QSize(w / 2, h / 2));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            const int v = level(x, y);
            const QColor gp = grey.pixelColor(x, y);
            const QColor cp = colour.pixelColor(x, y);
            // One level of difference is allowed for rounding while the picture is scaled.
            // Neighbouring blocks differ by far more, so a misplaced pixel still fails.
            QVERIFY2(qAbs(gp.red() - v) <= 1 && gp.red() == gp.blue(),
                     qPrintable(QString("grey %1,%2").arg(x).arg(y)));
            QVERIFY2(qAbs(cp.red() - v) <= 1 && qAbs(cp.green() - (255 - v)) <= 1 &&
                         qAbs(cp.blue() - v / 2) <= 1,
                     qPrintable(QString("colour %1,%2").arg(x).arg(y)));
        }
}

void TestDisplay::blackAndWhiteExtremes()
{
    for (unsigned char level : {static_cast<unsigned char>(0), static_cast<unsigned char>(255)}) {
        GreyImage g(8, 8, level);
        const QRgb want = level ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        // The half-size picture is 4x4, so 2,2 lies inside it; 5,5 on the next line exists only at
        // full size. The comparison is exact, so black may not drift to 1 nor white to 254.
        QCOMPARE(MyImage2QPixmap(&g).toImage().pixel(2, 2), want);
        QCOMPARE(MyImage2QPixmap(g).toImage().pixel(5, 5), want);
    }
}

void TestDisplay::colourIsOpaqueAndKeepsItsChannels()
{
    ImgCouleur c(6, 6);
    for (int i = 0; i < 36; ++i)
        c.data[i] = 0x7F123456u; // stray top byte: must not become transparency
    const QImage out = MyImage2QPixmap(&c).toImage();
    // 6x6 halves to 3x3 and 1,1 is its middle. All the source pixels are alike, so scaling has
    // nothing to mix and the channels must come back exactly.
    QCOMPARE(out.pixel(1, 1), qRgba(0x12, 0x34, 0x56, 0xFF));
}

void TestDisplay::resultDialogFrame()
{
    // A null name has to fall back to the dialog's own object name; the second dialog below shows
    // that a given name is kept.
    dialog d(nullptr, nullptr, false, {});
    QCOMPARE(d.objectName(), QString::fromUtf8("Résultat"));
    QCOMPARE(d.windowTitle(), QString::fromUtf8("Résultat"));
    // The accented letter takes two bytes in UTF-8, so text decoded as Latin-1 would count 9
    // characters instead of 8.
    QCOMPARE(d.windowTitle().size(), 8);
    QVERIFY(!d.isModal());
    QVERIFY(!d.isVisible());
    QCOMPARE(d.tabs->count(), 3);
    QCOMPARE(d.tabs->tabText(0), QString("Evolution"));
    QCOMPARE(d.tabs->tabText(1), QString("Histogramme"));
    QCOMPARE(d.tabs->tabText(2), QString("Distribution"));
    QCOMPARE(d.tabs->widget(0), static_cast<QWidget*>(d.evolutionPage));
    QCOMPARE(d.tabs->widget(1), static_cast<QWidget*>(d.histogramPage));
    QCOMPARE(d.tabs->widget(2), static_cast<QWidget*>(d.distributionPage));
    // The pages must sit below the dialog in the parent chain, because Qt deletes child widgets
    // along with their parent.
    QVERIFY(d.isAncestorOf(d.evolutionPage));
    QVERIFY(d.isAncestorOf(d.histogramPage));

    dialog named(nullptr, "given", false, {});
    QCOMPARE(named.objectName(), QString("given"));

    // At least the designed 640 x 500, and large enough that no page cuts off its widgets.
    d.show();
    // Until the window is exposed, the widgets' geometry need not be what the user will see.
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.width() >= 640 && d.height() >= 500);
    // The layout of a page behind another tab may still be pending. Making the page current and
    // processing events brings its geometry up to date before it is read.
    d.tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    for (QWidget* w : {static_cast<QWidget*>(d.histogramPage->result),
                       static_cast<QWidget*>(d.histogramPage->histp1_2)})
        QVERIFY2(d.histogramPage->rect().contains(w->geometry()), qPrintable(w->objectName()));
    d.tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    // These are the two pictures of the right column, the lower one in the corner, so they would
    // be the first to be cut off by a page that is too small.
    for (QWidget* w : {d.evolutionPage->pix23, d.evolutionPage->pix24})
        QVERIFY2(d.evolutionPage->rect().contains(w->geometry()), qPrintable(w->objectName()));

    // The OK button closes the dialog.
    auto* box = d.findChild<QDialogButtonBox*>();
    QVERIFY(box);
    box->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!d.isVisible());
}

void TestDisplay::evolutionPageLayout()
{
    dialog d(nullptr, nullptr, false, {});
    MyDialog& page = *d.evolutionPage;
    QCOMPARE(page.objectName(), QString("MyDialog"));
    QCOMPARE(page.windowTitle(), QString("MyDialog"));
    for (const char* name : {"pix21", "pix23", "pix24", "pix22", "fleche1", "fleche2"}) {
        auto* label = page.findChild<QLabel*>(name);
        QVERIFY2(label, name);
        QCOMPARE(label->parentWidget(), static_cast<QWidget*>(&page));
        // isNull() is stricter than isEmpty(): an empty text that had been set would fail.
        QVERIFY(label->text().isNull());
        // With scaled contents on, QLabel would stretch a picture to the label's shape and lose
        // its proportions.
        QVERIFY(!label->hasScaledContents());
    }
    // Indexed by slot: 0 and 1 are the left column from top to bottom, 2 and 3 the right one. The
    // captions thus go down the columns, not along the rows.
    const QString captions[4] = {"Avant pluies : niveaux de gris", QStringLiteral("Après pluies : niveaux de gris"),
                                 QStringLiteral("Avant pluies : régions détectées"),
                                 QStringLiteral("Après pluies : régions détectées")};
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(page.slotCaption(i)->text(), captions[i]);
        // Each caption sits right above its picture.
        const QRect picture = page.slotLabel(i)->geometry(), caption = page.slotCaption(i)->geometry();
        QVERIFY(caption.bottom() < picture.top() && picture.top() - caption.bottom() < 12);
        // The caption need not be centred, but it has to span the middle of its picture.
        QVERIFY(caption.left() <= picture.center().x() && picture.center().x() <= caption.right());
    }

    // At the designed 640 x 500 and larger, the pictures grow and each arrow stays between the
    // two columns, level with its row.
    int previousWidth = 0;
    // The sizes have to stay in ascending order, since each pass requires pix21 to be wider than
    // in the pass before.
    for (const QSize size : {QSize(640, 500), QSize(1000, 760), QSize(1400, 1000)}) {
        d.resize(size);
        QCoreApplication::processEvents();
        QVERIFY(page.pix21->width() > previousWidth);
        previousWidth = page.pix21->width();
        const struct { QLabel* arrow; QLabel* left; QLabel* right; } rows[] = {
            {page.fleche1, page.pix21, page.pix23}, {page.fleche2, page.pix22, page.pix24}};
        for (const auto& r : rows) {
            const QRect a = r.arrow->geometry();
            // QRect::right() is the last column inside the rectangle, so a strict comparison means
            // that the widgets share no column of pixels.
            QVERIFY(r.left->geometry().right() < a.left() && a.right() < r.right->geometry().left());
            // One pixel of tolerance, because the centre of a rectangle with an even height is
            // rounded to a whole pixel.
            QVERIFY(qAbs(a.center().y() - r.left->geometry().center().y()) <= 1);
            QCOMPARE(r.left->size(), r.right->size());
        }
        QVERIFY(page.pix21->geometry().bottom() < page.slotCaption(1)->geometry().top());
    }
    // The designed slot size is where the layout starts from.
    QCOMPARE(page.pix21->sizeHint(), QSize(286, 173));
}

void TestDisplay::evolutionSlots()
{
    MyDialog page;
    // Covers the four empty slots as well as the indices just outside them, -1 and 4: all have to
    // answer with a null pointer.
    for (int i = -1; i <= 4; ++i)
        QVERIFY2(page.getPixmap(i) == nullptr, qPrintable(QString::number(i)));

    // Slot index -> label: 0 top left, 1 bottom left, 2 top right, 3 bottom right.
    QLabel* const expected[4] = {page.pix21, page.pix22, page.pix23, page.pix24};
    for (int i = 0; i < 4; ++i) {
        // The widths 10 to 13 tell the pictures apart, so the check can say which slot received
        // which one.
        QPixmap p(10 + i, 20);
        p.fill(Qt::red);
        page.setImage(p, i);
        QCOMPARE(expected[i]->pixmap().size(), QSize(10 + i, 20));
        QVERIFY(page.getPixmap(i) != nullptr);
        QCOMPARE(page.getPixmap(i)->size(), QSize(10 + i, 20));
        // Filling slot i must leave the later slots empty; a picture sent to two labels would be
        // caught here.
        for (int j = i + 1; j < 4; ++j)
            QVERIFY(expected[j]->pixmap().isNull());
    }

    // Out-of-range indices are ignored.
    QPixmap other(5, 5);
    other.fill(Qt::blue);
    page.setImage(other, 4);
    page.setImage(other, -1);
    // The blue picture is 5 wide, so finding the widths 10 to 13 again proves that it replaced
    // none of them.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(page.getPixmap(i)->width(), 10 + i);

    // A picture bigger than its label is kept whole and shown scaled down to fit.
    QPixmap big(600, 400);
    big.fill(Qt::green);
    page.setImage(big, 0);
    page.pix21->resize(286, 173);
    QCOMPARE(page.pix21->pixmap().size(), QSize(600, 400));
    QCOMPARE(page.getPixmap(0)->size(), QSize(600, 400));
    // The height sets the scale: 173 / 400 = 0.4325 is less than 286 / 600 = 0.4767. The width
    // becomes 600 * 0.4325 = 259.5, rounded to 260.
    QCOMPARE(page.pix21->displayRect().size(), QSize(260, 173));
}

void TestDisplay::arrowsFromFileOrBuiltIn()
{
    // Both sides of the later comparisons are converted to ARGB32, because QImage equality depends
    // on the pixel format as well as on the picture.
    const QImage shipped = QImage(QStringLiteral(GRANIVA_SOURCE_DIR "/images/fleche.png"))
                               .convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!shipped.isNull());
    {
        Fixture fx; // the working folder's own picture wins over the one compiled in
        QImage own(10, 12, QImage::Format_ARGB32);
        own.fill(Qt::red);
        QVERIFY(own.save(QStringLiteral("images/fleche.png")));
        // The page is built after the picture was saved, and no other call follows before the
        // check, so the arrows have to be loaded during construction.
        MyDialog page;
        QCOMPARE(page.fleche1->pixmap().size(), QSize(10, 12));
        QCOMPARE(page.fleche2->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                 own);
    }
    // No picture, or one that cannot be read: the arrow compiled in, the same as the shipped file.
    for (const QByteArray& content : {QByteArray(), QByteArray("not a PNG")}) {
        Fixture fx;
        // The removal has to succeed, which means that the Fixture must have put an arrow picture
        // there.
        QVERIFY(QFile::remove(QStringLiteral("images/fleche.png")));
        // Empty content stands for no file at all; the other value leaves a file that is present
        // but does not decode.
        if (!content.isEmpty())
            Fixture::writeText(QStringLiteral("images/fleche.png"), content);
        MyDialog page;
        QCOMPARE(page.fleche1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), shipped);
        QCOMPARE(page.fleche2->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), shipped);
    }
}

void TestDisplay::histogramPage()
{
    HistoPop page;
    QCOMPARE(page.windowTitle(), QString("Form1"));
    QCOMPARE(page.histp1->title(), QString("Population avant pluies"));
    const QString after = page.histp1_2->title();
    QCOMPARE(after, QString::fromUtf8("Population après pluies"));
    // Together with the next line this proves the decoding: "Population " takes indices 0 to 10
    // and "apr" 11 to 13, so the accented letter is a single character at 14.
    QCOMPARE(after.size(), 23);
    QCOMPARE(after.at(14), QChar(0xE8));
    QCOMPARE(page.chart(0)->parentWidget(), static_cast<QWidget*>(page.histp1));
    QCOMPARE(page.chart(1)->parentWidget(), static_cast<QWidget*>(page.histp1_2));
    // There are two charts, and an index past them gives a null pointer instead of an invalid
    // read.
    QCOMPARE(page.chart(2), nullptr);
    // The two boxes side by side, the text area under both, at the designed size and larger.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    for (const QSize size : {QSize(646, 489), QSize(1100, 800)}) {
        page.resize(size);
        QCoreApplication::processEvents();
        QVERIFY(page.histp1->geometry().right() < page.histp1_2->geometry().left());
        QCOMPARE(page.histp1->geometry().top(), page.histp1_2->geometry().top());
        QVERIFY(page.result->geometry().top() > page.histp1->geometry().bottom());
        QVERIFY(page.result->height() >= 112);
        QVERIFY(page.chart(0)->width() >= 240 && page.chart(0)->height() >= 200);
    }
    page.hide();
    QVERIFY(page.result->isReadOnly());
    QVERIFY(page.result->isUndoRedoEnabled());
    QCOMPARE(page.result->frameShape(), QFrame::NoFrame);
    QCOMPARE(page.result->palette().color(QPalette::Base), QColor(236, 233, 215));
    QCOMPARE(page.getTxtZone(), page.result);
    QVERIFY(page.width() >= 646 && page.height() >= 489);

    // Before any result both charts wait; then each shows its picture's population.
    QVERIFY(page.chart(0)->chart().empty() && page.chart(1)->chart().empty());
    analysis::results::PairResult pair;
    pair.pictures[0].histogram[0] = 40;
    pair.pictures[0].histogram[2] = 3;
    pair.pictures[1].histogram[1] = 7;
    page.setResults(pair);
    // Classes 0 and 2 are filled and class 1 is empty, which gives two bars and not three: a class
    // without regions gets no bar.
    QCOMPARE(page.chart(0)->chart().series.at(0).bars.size(), std::size_t(2));
    // Class 0 is empty for this picture, so its first bar is that of class 1.
    QCOMPARE(page.chart(1)->chart().series.at(0).bars.at(0).value, 7.0);
}

QTEST_MAIN(TestDisplay)
#include "tst_display.moc"
