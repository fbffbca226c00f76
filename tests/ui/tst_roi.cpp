// SPDX-License-Identifier: GPL-3.0-or-later
// The region of interest drawn in the viewer: the corners a drag or clicks give, in the
// picture's own pixels at any zoom, and the figures of the window run with it against those of
// graniva-cli given the same region.
#include <QAction>
#include <QDir>
#include <QGraphicsPathItem>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <vector>

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "analysis/results/ResultJson.h"
#include "ui/settings/SettingsStore.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/viewer/RoiDrawing.h"
#include "ui/viewer/TiledPictureItem.h"
#include "ui/viewer/ZoomView.h"

class TestRoi : public QObject {
    Q_OBJECT
private slots:
    void drawnCorners_data();
    void drawnCorners();
    void cornersAreFullPicturePixels();
    void windowAndCliAgree_data();
    void windowAndCliAgree();
};

namespace {

using Corners = std::vector<morpho::PolygonPoint>;

QString cornersText(const Corners& corners)
{
    QStringList out;
    for (const morpho::PolygonPoint& c : corners)
        out << QStringLiteral("%1,%2").arg(c.x).arg(c.y);
    return out.join(QLatin1Char(' '));
}

Corners parseCorners(const QString& text)
{
    Corners out;
    for (const QString& pair : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back({pair.section(QLatin1Char(','), 0, 0).toDouble(), pair.section(QLatin1Char(','), 1, 1).toDouble()});
    return out;
}

QPoint onScreen(PictureViewer& v, const QString& pixel)
{
    const Corners c = parseCorners(pixel);
    return v.view()->mapFromScene(QPointF(c[0].x, c[0].y));
}

// Plays a gesture on the viewer, steps separated by ';': "rect" and "poly" start a drawing
// (the buttons' actions), "drag x,y x,y", "click x,y" and "dclick x,y" at picture points,
// "key Enter|Esc", "clear".
void play(PictureViewer& v, const QString& gesture)
{
    QWidget* viewport = v.view()->viewport();
    for (const QString& step : gesture.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = step.trimmed().split(QLatin1Char(' '));
        const QString& verb = words[0];
        if (verb == QLatin1String("rect"))
            v.roiRectangleAction()->trigger();
        else if (verb == QLatin1String("poly"))
            v.roiPolygonAction()->trigger();
        else if (verb == QLatin1String("clear"))
            v.roiClearAction()->trigger();
        else if (verb == QLatin1String("drag")) {
            const QPoint from = onScreen(v, words[1]), to = onScreen(v, words[2]);
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            QTest::mouseMove(viewport, (from + to) / 2);
            QTest::mouseMove(viewport, to);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        } else if (verb == QLatin1String("click")) {
            QTest::mouseMove(viewport, onScreen(v, words[1]));
            QTest::mouseClick(viewport, Qt::LeftButton, {}, onScreen(v, words[1]));
        } else if (verb == QLatin1String("dclick")) {
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, onScreen(v, words[1]));
        } else if (verb == QLatin1String("key")) {
            QTest::keyClick(v.view(), words[1] == QLatin1String("Esc") ? Qt::Key_Escape : Qt::Key_Return);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

QImage groundPicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(qRgb(90, 80, 70));
    return picture;
}

QByteArray cli(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(GRANIVA_CLI), arguments);
    if (!p.waitForFinished(120000))
        return "<timeout>";
    return Fixture::lfText(p.readAllStandardOutput());
}

} // namespace

void TestRoi::drawnCorners_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("expected"); // the region's corners afterwards, "" for none
    QTest::addColumn<int>("changes");      // roiChanged signals

    // The picture is 200 x 150.
    const QString rectangle = QStringLiteral("20,30 120,30 120,90 20,90");
    QTest::newRow("rectangle dragged") << "rect; drag 20,30 120,90" << rectangle << 1;
    QTest::newRow("rectangle dragged up and left") << "rect; drag 120,90 20,30" << rectangle << 1;
    QTest::newRow("rectangle beyond the picture stops at its edge")
        << "rect; drag 150,100 260,190" << "150,100 200,100 200,150 150,150" << 1;
    QTest::newRow("a click is no rectangle: the drawing goes on")
        << "rect; click 50,50; drag 10,10 40,40" << "10,10 40,10 40,40 10,40" << 1;
    QTest::newRow("polygon closed by a double click")
        << "poly; click 20,20; click 150,30; click 160,120; dclick 40,110" << "20,20 150,30 160,120 40,110" << 1;
    QTest::newRow("polygon closed by Enter") << "poly; click 20,20; click 150,30; click 90,120; key Enter"
                                             << "20,20 150,30 90,120" << 1;
    QTest::newRow("Enter needs three corners, a corner clicked twice is one")
        << "poly; click 20,20; click 20,20; click 150,30; key Enter; click 90,120; key Enter"
        << "20,20 150,30 90,120" << 1;
    QTest::newRow("Esc drops the drawing, the region stays")
        << "rect; drag 20,30 120,90; poly; click 10,10; click 100,10; key Esc" << rectangle << 1;
    QTest::newRow("after Esc a drag pans, draws nothing") << "rect; key Esc; drag 20,30 120,90" << "" << 0;
    QTest::newRow("cleared") << "rect; drag 20,30 120,90; clear" << "" << 2;
    QTest::newRow("a new region replaces the old one")
        << "rect; drag 20,30 120,90; poly; click 20,20; click 150,30; click 90,120; key Enter"
        << "20,20 150,30 90,120" << 2;
}

void TestRoi::drawnCorners()
{
    QFETCH(QString, gesture);
    QFETCH(QString, expected);
    QFETCH(int, changes);

    PictureViewer v;
    v.showPicture(groundPicture(200, 150), QStringLiteral("ground"));
    v.setRoi({}, true);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.view()->fit();
    QVERIFY(v.view()->zoom() > 2); // a screen pixel is less than half a picture pixel
    QSignalSpy spy(&v, &PictureViewer::roiChanged);

    play(v, gesture);
    QCOMPARE(cornersText(v.roi()), expected);
    QCOMPARE(spy.count(), changes);
    if (changes > 0)
        QCOMPARE(cornersText(spy.last().at(0).value<Corners>()), expected);
    // Esc ended the drawing, not the viewer.
    QVERIFY(v.isVisible());
    QVERIFY(v.roiDrawing()->drawing() == RoiDrawing::Shape::None);
    QCOMPARE(v.roiClearAction()->isEnabled(), !expected.isEmpty());

    // The outline drawn is the region.
    const QGraphicsPathItem* outline = v.roiDrawing()->outline();
    QCOMPARE(outline != nullptr, !expected.isEmpty());
    if (outline) {
        QPolygonF drawn = outline->path().toFillPolygon();
        if (drawn.size() > 1 && drawn.front() == drawn.back())
            drawn.removeLast();
        Corners corners;
        for (const QPointF& p : drawn)
            corners.push_back({p.x(), p.y()});
        QCOMPARE(cornersText(corners), expected);
    }
}

// On a picture larger than the screen the viewer draws reduced copies; the corners are still
// the picture's own pixels.
void TestRoi::cornersAreFullPicturePixels()
{
    PictureViewer v;
    v.resize(900, 700);
    v.showPicture(groundPicture(4000, 3000), QStringLiteral("big"));
    v.setRoi({}, true);
    v.show();
    QVERIFY(QTest::qWaitForWindowExposed(&v));
    v.view()->fit();
    v.view()->viewport()->grab();
    QVERIFY2(v.pictureItem()->lastLevelDrawn() >= 2, qPrintable(QString::number(v.pictureItem()->lastLevelDrawn())));

    play(v, QStringLiteral("rect; drag 1000,750 3000,2250"));
    const Corners drawn = v.roi();
    QCOMPARE(drawn.size(), std::size_t{4});
    const double slack = 1.0 / v.view()->zoom() + 0.5; // one screen pixel
    const Corners wanted = parseCorners(QStringLiteral("1000,750 3000,750 3000,2250 1000,2250"));
    for (std::size_t k = 0; k < 4; ++k) {
        QVERIFY2(std::fabs(drawn[k].x - wanted[k].x) <= slack && std::fabs(drawn[k].y - wanted[k].y) <= slack,
                 qPrintable(cornersText(drawn)));
        QCOMPARE(drawn[k].x, std::round(drawn[k].x)); // whole pixels, as --roi takes them
    }
}

void TestRoi::windowAndCliAgree_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QString>("corners");
    QTest::addColumn<QStringList>("cliRoi");

    // On the 512 x 512 sample picture before rain.
    QTest::newRow("rectangle") << "rect; drag 100,80 400,360" << "100,80 400,80 400,360 100,360"
                               << QStringList{QStringLiteral("--roi"), QStringLiteral("100,80,300,280")};
    QTest::newRow("polygon") << "poly; click 60,40; click 450,90; click 400,470; click 180,430; dclick 40,300"
                             << "60,40 450,90 400,470 180,430 40,300"
                             << QStringList{QStringLiteral("--roi-polygon"), QStringLiteral("polygon.txt")};
}

void TestRoi::windowAndCliAgree()
{
    QFETCH(QString, gesture);
    QFETCH(QString, corners);
    QFETCH(QStringList, cliRoi);

    Fixture fixture;
    for (const char* name : {"avant.ppm", "apres.ppm"})
        QFile::copy(QStringLiteral(GRANIVA_SOURCE_DIR "/VX_project/") + QLatin1String(name),
                    QStringLiteral("VX_project/") + QLatin1String(name));
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), "./VX_project/avant.ppm\n./VX_project/apres.ppm\n");
    QByteArray polygonFile = "# drawn in the viewer\n";
    for (const morpho::PolygonPoint& c : parseCorners(corners))
        polygonFile += QByteArray::number(c.x) + ' ' + QByteArray::number(c.y) + '\n';
    Fixture::writeText(QStringLiteral("polygon.txt"), polygonFile);

    FakeDialogs fake;
    auto form = makeWindow(fake);
    const WindowProbe win(*form);
    waitWorkers(*form);
    PictureViewer* v = form->openPreviewViewer(0);
    QVERIFY(v);
    QVERIFY(QTest::qWaitForWindowExposed(v));
    v->view()->fit();
    QVERIFY(v->roiHint()->isVisible());
    play(*v, gesture);

    // The region is picture 1's setting, stored, and the workers run with it; picture 2 has none.
    const Corners expected = parseCorners(corners);
    QCOMPARE(cornersText(win.settings().params.pictures[0].roi), corners);
    QVERIFY(win.settings().params.pictures[1].roi.empty());
    QCOMPARE(cornersText(loadSettings().params.pictures[0].roi), corners);
    QCOMPARE(cornersText(win.workerParams(1).roi), corners);
    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());
    const analysis::results::PictureResult& before = win.lastResults()->pictures[0];
    QCOMPARE(cornersText(before.params.roi), corners);

    // The same figures from graniva-cli given the same region.
    const QByteArray fromCli = cli(QStringList{QStringLiteral("measure"), QStringLiteral("--json")} + cliRoi +
                                   QStringList{QStringLiteral("./VX_project/avant.ppm")});
    const QByteArray fromWindow =
        QByteArray::fromStdString(analysis::results::pictureJson(before, win.lastResults()->scaleMmPerPx)) + '\n';
    QCOMPARE(fromWindow, fromCli);

    // The region's border cuts grains: they are flagged and left out of the distribution.
    const int edge = before.distribution.edgeGrains;
    QVERIFY2(edge > 0, qPrintable(QString::fromUtf8(fromCli)));
    QVERIFY(before.distribution.count + edge <= static_cast<int>(before.grains.size()));
    // Inside a rectangle, a grain touches its border exactly when its box reaches the first or
    // last row or column inside (the rectangle lies clear of the picture's frame).
    if (cliRoi.front() == QLatin1String("--roi")) {
        for (const analysis::measure::Grain& g : before.grains) {
            const bool onBorder = g.bboxX == 100 || g.bboxY == 80 || g.bboxX + g.bboxW == 400 || g.bboxY + g.bboxH == 360;
            QVERIFY2(g.bboxX >= 100 && g.bboxY >= 80 && g.bboxX + g.bboxW <= 400 && g.bboxY + g.bboxH <= 360,
                     qPrintable(QString::number(g.id)));
            QCOMPARE(g.touchesEdge, onBorder);
        }
    }

    // The viewer of the analysed picture shows the region too.
    PictureViewer* result = probe(*form).resultDialog()->openEvolutionViewer(0);
    QVERIFY(result);
    QCOMPARE(cornersText(result->roi()), corners);
    QVERIFY(result->isVisible() && !result->roiHint()->isVisible()); // shown, not to be drawn there

    // Cleared in the viewer: the whole picture again, as graniva-cli without a region.
    v = form->openPreviewViewer(0);
    QCOMPARE(cornersText(v->roi()), corners);
    play(*v, QStringLiteral("clear"));
    QVERIFY(win.settings().params.pictures[0].roi.empty());
    form->traitementProcederAction_activated();
    QVERIFY(win.lastResults().has_value());
    QCOMPARE(QByteArray::fromStdString(analysis::results::pictureJson(win.lastResults()->pictures[0],
                                                                      win.lastResults()->scaleMmPerPx)) + '\n',
             cli(QStringList{QStringLiteral("measure"), QStringLiteral("--json"), QStringLiteral("./VX_project/avant.ppm")}));
}

QTEST_MAIN(TestRoi)
#include "tst_roi.moc"
