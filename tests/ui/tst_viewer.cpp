// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer: its pyramid of halved copies, the grain outlines, the grain under a click,
// and zoom, fit and 1:1 on a 50 MP picture.
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <vector>

#include "analysis/measure/Grains.h"
#include "analysis/results/GrainsCsv.h"
#include "image/ImgCouleur.h"
#include "morpho/Stat.h"
#include "ui/viewer/GrainOutlines.h"
#include "ui/display/MyImage2QPixmap.h"
#include "ui/viewer/PicturePyramid.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/viewer/TiledPictureItem.h"
#include "ui/viewer/ZoomView.h"

class TestViewer : public QObject {
    Q_OBJECT
private slots:
    void halving_data();
    void halving();
    void levelForZoom();
    void outlinesAreTheRegionBorders();
    void overlayDrawsTheOutlines();
    void clickedGrain_data();
    void clickedGrain();
    void bigPictureFitOneToOneAndWheel();
    void readout();
};

namespace {

// A picture drawn as text: '.' background, any other character a grain pixel (one letter per
// region, so the fixture reads as a map).
QStringList kRegionsMap = {
    "..............",
    ".AAAAAAAA.....",
    ".A......A..C..",
    ".A.BBB..A.CCC.",
    ".A.BBB..A..C..",
    ".A......A.....",
    ".AAAAAAAA.DD..",
    "..........DD..",
    "E............E",
};

GreyImage maskOf(const QStringList& map)
{
    GreyImage mask(static_cast<unsigned>(map[0].size()), static_cast<unsigned>(map.size()), 0);
    for (int y = 0; y < map.size(); ++y)
        for (int x = 0; x < map[y].size(); ++x)
            mask.data[y * map[0].size() + x] = map[y][x] == '.' ? 0 : 255;
    return mask;
}

// The region picture and the grains the analysis makes of a mask (lone pixels are no grains).
struct Analysed {
    QImage regions;
    std::vector<analysis::measure::Grain> grains;
};

Analysed analyse(const QStringList& map)
{
    GreyImage mask = maskOf(map);
    Stat stat;
    std::vector<RegionMoments> moments;
    const ImgCouleur regions = ImgCouleur::Colorisation(mask, stat, &moments);
    return {toQImage(regions), analysis::measure::measureGrains(moments)};
}

QImage greyOf(QSize size, int level)
{
    QImage g(size, QImage::Format_Grayscale8);
    g.fill(level);
    return g;
}

// Viewport pixel showing the centre of picture pixel p.
QPoint onScreen(PictureViewer& v, QPoint p)
{
    return v.view()->mapFromScene(QPointF(p) + QPointF(0.5, 0.5));
}

QImage viewportImage(PictureViewer& v)
{
    return v.view()->viewport()->grab().toImage();
}

} // namespace

void TestViewer::halving_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<QList<int>>("input");    // 3 x 3 grey
    QTest::addColumn<QList<int>>("expected"); // the reduced picture, row by row
    // Means of the blocks, halves rounded up; blocks cut by the edge take the pixels they hold.
    QTest::newRow("halved") << 2 << QList<int>{0, 4, 9, 8, 12, 100, 50, 70, 255} << QList<int>{6, 55, 60, 255};
    QTest::newRow("by four") << 4 << QList<int>{0, 4, 9, 8, 12, 100, 50, 70, 255} << QList<int>{56};
    QTest::newRow("by four, rounding") << 4 << QList<int>{1, 0, 0, 0, 0, 0, 0, 0, 4} << QList<int>{1};
}

void TestViewer::halving()
{
    QFETCH(int, factor);
    QFETCH(QList<int>, input);
    QFETCH(QList<int>, expected);
    QImage in(3, 3, QImage::Format_Grayscale8);
    for (int i = 0; i < 9; ++i)
        in.scanLine(i / 3)[i % 3] = static_cast<uchar>(input[i]);
    const QImage out = reducePicture(in, factor);
    const int side = (3 + factor - 1) / factor;
    QCOMPARE(out.size(), QSize(side, side));
    QCOMPARE(out.format(), in.format());
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(int(out.constScanLine(i / side)[i % side]), expected[i]);

    // Colour: each channel its own mean.
    QImage rgb(2, 1, QImage::Format_RGB32);
    rgb.setPixel(0, 0, qRgb(10, 200, 0));
    rgb.setPixel(1, 0, qRgb(20, 100, 255));
    QCOMPARE(reducePicture(rgb, factor).pixel(0, 0), qRgb(15, 150, 128));
}

void TestViewer::levelForZoom()
{
    PicturePyramid pyramid(greyOf(QSize(5000, 1200), 7));
    QCOMPARE(pyramid.lastLevel(), 5); // 5000 / 32 = 157 <= 256
    QCOMPARE(pyramid.levelFor(2.0), 0);
    QCOMPARE(pyramid.levelFor(1.0), 0);
    QCOMPARE(pyramid.levelFor(0.6), 0);
    QCOMPARE(pyramid.levelFor(0.5), 1);
    QCOMPARE(pyramid.levelFor(0.3), 1);
    QCOMPARE(pyramid.levelFor(0.1), 3);
    QCOMPARE(pyramid.levelFor(0.0001), 5);
    // Levels are made as needed, straight from the finest one made, each half the one before.
    QCOMPARE(pyramid.levelsMade(), 1);
    QCOMPARE(pyramid.level(3).size(), QSize(625, 150));
    QCOMPARE(pyramid.levelsMade(), 2);
    QCOMPARE(int(pyramid.level(3).constScanLine(0)[0]), 7);
    QCOMPARE(pyramid.level(5).size(), QSize(157, 38));
    QRect source;
    QVERIFY(!pyramid.tile(3, 1, 0, &source).isNull());
    QCOMPARE(source, QRect(512, 0, 113, 150));
    QVERIFY(pyramid.tile(3, 2, 0).isNull());
}

void TestViewer::outlinesAreTheRegionBorders()
{
    // Zoomed out, a reduced pixel is an outline when its block holds one: lines stay visible.
    const Analysed b = analyse(kRegionsMap);
    const QImage reduced = reducedOutlines(b.regions, 4);
    QCOMPARE(reduced.size(), QSize(4, 3));
    const QStringList blocks = {"####", "###.", "...."};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            QCOMPARE(reduced.constScanLine(y)[x] == 255 ? '#' : '.', blocks[y][x].toLatin1());

    const Analysed a = analyse(kRegionsMap);
    // Every grain pixel with a side on the background or the picture's edge; the lone pixels
    // of E are no grains (painted as background) and have no outline.
    const QStringList expected = {
        "..............",
        ".########.....",
        ".#......#..#..",
        ".#.###..#.#.#.",
        ".#.###..#..#..",
        ".#......#.....",
        ".########.##..",
        "..........##..",
        "..............",
    };
    const QImage outlines = grainOutlines(a.regions);
    QCOMPARE(outlines.format(), QImage::Format_Alpha8);
    QStringList got;
    for (int y = 0; y < outlines.height(); ++y) {
        QString row;
        for (int x = 0; x < outlines.width(); ++x)
            row += outlines.constScanLine(y)[x] == 255 ? '#' : outlines.constScanLine(y)[x] == 0 ? '.' : '?';
        got << row;
    }
    QCOMPARE(got, expected);
}

void TestViewer::overlayDrawsTheOutlines()
{
    const Analysed a = analyse(kRegionsMap);
    PictureViewer v;
    v.showResult(greyOf(a.regions.size(), 60), a.regions, a.grains, std::nullopt, false, QStringLiteral("t"));
    v.resize(700, 600);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.opacitySlider()->setValue(100);
    QCoreApplication::processEvents();
    const QImage outlines = grainOutlines(a.regions);
    const QImage shown = viewportImage(v);
    const QRgb grey = qRgb(60, 60, 60);
    for (int y = 0; y < outlines.height(); ++y)
        for (int x = 0; x < outlines.width(); ++x) {
            const QRgb pixel = shown.pixel(onScreen(v, QPoint(x, y)));
            const bool outline = outlines.constScanLine(y)[x] == 255;
            QVERIFY2(outline ? pixel != grey && qRed(pixel) > 200 && qBlue(pixel) < 60 : pixel == grey,
                     qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    // Opacity 0 leaves the grey picture alone.
    v.opacitySlider()->setValue(0);
    QCoreApplication::processEvents();
    QCOMPARE(viewportImage(v).pixel(onScreen(v, QPoint(1, 1))), grey);
}

void TestViewer::clickedGrain_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("id"); // 0: none
    // Grains are numbered in the order of their first pixel: A 1, C 2, B 3, D 4. B lies inside
    // A's box, and a click inside A's box between them names neither.
    QTest::newRow("ring A, top side") << QPoint(5, 1) << 1;
    QTest::newRow("ring A, left side") << QPoint(1, 4) << 1;
    QTest::newRow("B inside A's box") << QPoint(4, 4) << 3;
    QTest::newRow("C, its centre") << QPoint(11, 3) << 2;
    QTest::newRow("D") << QPoint(11, 7) << 4;
    QTest::newRow("inside A's box, on no grain") << QPoint(6, 2) << 0;
    QTest::newRow("a lone pixel") << QPoint(0, 8) << 0;
}

void TestViewer::clickedGrain()
{
    QFETCH(QPoint, at);
    QFETCH(int, id);
    const Analysed a = analyse(kRegionsMap);
    QCOMPARE(a.grains.size(), std::size_t(4));
    PictureViewer v;
    v.showResult(greyOf(a.regions.size(), 90), a.regions, a.grains, 0.5, false, QStringLiteral("t"));
    v.resize(700, 600);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTest::mouseClick(v.view()->viewport(), Qt::LeftButton, {}, onScreen(v, at));
    if (id == 0) {
        QVERIFY(!v.selectedGrainId());
        QVERIFY(v.grainTable()->isHidden());
        return;
    }
    QCOMPARE(v.selectedGrainId().value_or(0), id);
    // Its row of the per-grain table, with the millimetre columns of the scale.
    const analysis::measure::Grain& grain = a.grains[static_cast<std::size_t>(id - 1)];
    QCOMPARE(grain.id, id);
    std::string row;
    analysis::results::appendGrainRow(row, grain, 0.5);
    row.pop_back();
    QStringList cells;
    for (int c = 0; c < v.grainTable()->columnCount(); ++c)
        cells << v.grainTable()->item(0, c)->text();
    QCOMPARE(cells.join(','), QString::fromStdString(row));
    QCOMPARE(v.grainTable()->horizontalHeaderItem(0)->text(), QString("id"));
    QCOMPARE(v.grainTable()->horizontalHeaderItem(cells.size() - 2)->text(), QString("minor_axis_mm"));
    QCOMPARE(v.grainTable()->horizontalHeaderItem(cells.size() - 1)->text(), QString("touches_edge"));
    QVERIFY(!v.grainTable()->isHidden());
}

void TestViewer::bigPictureFitOneToOneAndWheel()
{
    // 8192 x 6144 = 50.3 MP, each pixel telling where it is.
    QImage big(8192, 6144, QImage::Format_Grayscale8);
    QVERIFY(!big.isNull());
    for (int y = 0; y < big.height(); ++y) {
        uchar* row = big.scanLine(y);
        for (int x = 0; x < big.width(); ++x)
            row[x] = static_cast<uchar>((x / 3 + y / 5) & 0xFF);
    }
    PictureViewer v;
    v.resize(1000, 800);
    v.showPicture(big, QStringLiteral("big"));
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    ZoomView* view = v.view();

    // Fit: the whole picture in the viewport, drawn from a small level of the pyramid.
    view->fit();
    QImage shown = viewportImage(v);
    const QSize room = view->viewport()->size();
    QVERIFY(qAbs(view->zoom() - std::min(room.width() / 8192.0, room.height() / 6144.0)) < 1e-9);
    QVERIFY2(v.pictureItem()->lastLevelDrawn() >= 3, qPrintable(QString::number(v.pictureItem()->lastLevelDrawn())));

    // 1:1: one screen pixel per picture pixel, showing the picture's own values.
    view->actualSize();
    shown = viewportImage(v);
    QCOMPARE(view->zoom(), 1.0);
    QCOMPARE(v.pictureItem()->lastLevelDrawn(), 0);
    for (const QPoint at : {QPoint(10, 10), view->viewport()->rect().center(), QPoint(room.width() - 12, room.height() - 9)}) {
        const QPointF scene = view->mapToScene(at);
        const QPoint pixel(static_cast<int>(scene.x()), static_cast<int>(scene.y()));
        const int value = (pixel.x() / 3 + pixel.y() / 5) & 0xFF;
        QCOMPARE(qGray(shown.pixel(at)), value);
    }

    // The wheel zooms about the cursor: the picture point under it stays under it.
    const QPoint cursor(room.width() / 3, room.height() / 4);
    for (int notches : {2, -3, 1}) {
        const QPointF before = view->mapToScene(cursor);
        const double zoom = view->zoom();
        QWheelEvent wheel(QPointF(cursor), view->viewport()->mapToGlobal(QPointF(cursor)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &wheel);
        QVERIFY(qAbs(view->zoom() - zoom * std::pow(1.25, notches)) < 1e-9);
        const QPointF after = view->mapToScene(cursor);
        QVERIFY2(QLineF(before, after).length() <= 1.0 / view->zoom() + 1e-9,
                 qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
        viewportImage(v);
    }
    // Dragging pans.
    const int scrolled = view->horizontalScrollBar()->value();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(500, 300));
    QTest::mouseMove(view->viewport(), QPoint(400, 300));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(400, 300));
    QCOMPARE(view->horizontalScrollBar()->value(), scrolled + 100);

    // The pyramid and the tiles hold less than one more copy of the picture (a full-size pixmap
    // alone would be four: 32 bits a pixel).
    QVERIFY2(v.extraBytes() < big.sizeInBytes(), qPrintable(QString::number(v.extraBytes())));
}

void TestViewer::readout()
{
    QImage colour(4, 3, QImage::Format_RGB32);
    colour.fill(qRgb(1, 2, 3));
    colour.setPixel(2, 1, qRgb(200, 100, 50));
    PictureViewer v;
    v.showPicture(colour, QStringLiteral("c"));
    QCOMPARE(v.pictureSize(), QSize(4, 3));
    QCOMPARE(v.describePixel(QPoint(2, 1)), QString("x 2, y 1   R 200 V 100 B 50"));
    QVERIFY(v.describePixel(QPoint(4, 1)).isEmpty());

    const Analysed a = analyse(kRegionsMap);
    QImage grey = greyOf(a.regions.size(), 17);
    grey.scanLine(3)[4] = 201;
    v.showResult(grey, a.regions, a.grains, std::nullopt, false, QStringLiteral("r"));
    QCOMPARE(v.describePixel(QPoint(4, 3)), QString("x 4, y 3   niveau 201   dans un grain"));
    QCOMPARE(v.describePixel(QPoint(0, 0)), QString("x 0, y 0   niveau 17   fond"));
    // Moving over the picture writes it under the view.
    v.resize(600, 500);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    QTest::mouseMove(v.view()->viewport(), onScreen(v, QPoint(4, 3)));
    QCOMPARE(v.pixelLabel()->text(), QString("x 4, y 3   niveau 201   dans un grain"));
}

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
