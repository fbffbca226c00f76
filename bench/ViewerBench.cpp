// SPDX-License-Identifier: GPL-3.0-or-later
// The picture viewer on a 50 MP picture: time to its first frame, the time of a zoom step, of
// 1:1 and of fit, and the memory the viewer adds (resident set, and what its pyramid and tiles
// say they hold). Runs on the offscreen platform unless another is asked for. "grey", "colour"
// or "result" runs one case; other arguments are ignored (tools/bench.sh passes Google
// Benchmark's to every program).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QWheelEvent>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include "ui/viewer/PictureViewer.h"
#include "ui/viewer/TiledPictureItem.h"
#include "ui/viewer/ZoomView.h"

namespace {

constexpr int kWidth = 8660, kHeight = 5774; // 50.0 MP

double residentMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

QImage greyPicture()
{
    QImage g(kWidth, kHeight, QImage::Format_Grayscale8);
    for (int y = 0; y < kHeight; ++y) {
        uchar* row = g.scanLine(y);
        for (int x = 0; x < kWidth; ++x)
            row[x] = static_cast<uchar>((x * 7 + y * 13 + (x * y) / 97) & 0xFF);
    }
    return g;
}

// Grains as coloured squares on the background grey, as the workers' region picture has them.
QImage regionPicture()
{
    QImage r(kWidth, kHeight, QImage::Format_RGB32);
    r.fill(qRgb(0xC8, 0xC8, 0xC8));
    for (int y = 8; y + 20 < kHeight; y += 32)
        for (int x = 8; x + 20 < kWidth; x += 32) {
            const QRgb colour = qRgb(20 + x % 200, 20 + y % 200, 20 + (x + y) % 200);
            for (int dy = 0; dy < 20; ++dy)
                std::fill_n(reinterpret_cast<QRgb*>(r.scanLine(y + dy)) + x, 20, colour);
        }
    return r;
}

double timed(const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void paintNow(PictureViewer& viewer)
{
    viewer.view()->viewport()->repaint();
}

void measure(const char* what, const std::function<void(PictureViewer&)>& load)
{
    const double before = residentMb();
    auto* viewer = new PictureViewer;
    viewer->resize(1280, 900);
    // The first frame: the picture handed over, the window shown, and events served until the
    // view has painted the picture once (that paint makes the pyramid level it needs).
    const double loading = timed([&] { load(*viewer); });
    const double showing = timed([&] { viewer->show(); });
    const double painting = timed([&] {
        QElapsedTimer limit;
        limit.start();
        while (viewer->pictureItem()->lastLevelDrawn() < 0 && limit.elapsed() < 20000)
            QCoreApplication::processEvents();
    });
    const double first = loading + showing + painting;
    if (viewer->pictureItem()->lastLevelDrawn() < 0)
        std::fprintf(stderr, "no frame within 20 s\n");
    const double afterFirst = residentMb();

    ZoomView* view = viewer->view();
    const QPoint cursor = view->viewport()->rect().center() + QPoint(137, -71);
    constexpr int kSteps = 12;
    double zoomIn = 0;
    for (int i = 0; i < kSteps; ++i)
        zoomIn += timed([&] {
            QWheelEvent wheel(QPointF(cursor), view->viewport()->mapToGlobal(QPointF(cursor)), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view->viewport(), &wheel);
            paintNow(*viewer);
        });
    const double reached = view->zoom();
    const double oneToOne = timed([&] {
        view->actualSize();
        paintNow(*viewer);
    });
    const double fit = timed([&] {
        view->fit();
        paintNow(*viewer);
    });
    const double afterAll = residentMb();
    std::printf("%-34s first frame %7.1f ms (hand-over %.1f, show %.1f, until painted %.1f), level %d\n", what, first,
                loading, showing, painting, viewer->pictureItem()->lastLevelDrawn());
    std::printf("%-34s zoom step %6.1f ms (mean of %d, to %.0f %%) | 1:1 %6.1f ms | fit %6.1f ms\n", "", zoomIn / kSteps,
                kSteps, 100.0 * reached, oneToOne, fit);
    std::printf("%-34s memory added: %.1f MB after the first frame, %.1f MB after zooming; pyramid and tiles %.1f MB\n", "",
                afterFirst - before, afterAll - before, static_cast<double>(viewer->extraBytes()) / (1 << 20));
    delete viewer;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList cases = {QStringLiteral("grey"), QStringLiteral("colour"), QStringLiteral("result")};
    QString only;
    for (const QString& a : QCoreApplication::arguments().mid(1))
        if (cases.contains(a))
            only = a;
    if (only.isEmpty()) {
        // Each case in a process of its own, so that one's freed memory is not counted
        // against the next.
        std::ifstream loadavg("/proc/loadavg");
        std::string load;
        std::getline(loadavg, load);
        std::printf("picture %d x %d (%.1f MP), view 1280 x 900, platform %s, load average %s\n", kWidth, kHeight,
                    kWidth * static_cast<double>(kHeight) / 1e6, qPrintable(QGuiApplication::platformName()), load.c_str());
        std::fflush(stdout);
        int status = 0;
        for (const QString& c : cases)
            status |= QProcess::execute(QCoreApplication::applicationFilePath(), {c});
        return status;
    }

    const QImage grey = greyPicture();
    if (only == QLatin1String("grey"))
        measure("grey picture", [&](PictureViewer& v) { v.showPicture(grey, QStringLiteral("grey")); });
    const QImage regions = only == QLatin1String("grey") ? QImage() : regionPicture();
    if (only == QLatin1String("colour"))
        measure("colour picture", [&](PictureViewer& v) { v.showPicture(regions, QStringLiteral("colour")); });
    if (only == QLatin1String("result"))
        measure("result: grey + regions + outlines", [&](PictureViewer& v) {
            v.showResult(grey, regions, {}, std::nullopt, false, QStringLiteral("result"));
        });
    std::fflush(stdout);
    return 0;
}
