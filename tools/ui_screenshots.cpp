// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots of the interface for docs/: run from the repository root under an X server
// (e.g. xvfb-run -a -s "-screen 0 1280x1024x24" graniva_screenshots docs /tmp/page.pdf).
// Shows the main window on the default project, runs the processing action, shows the result
// pages, the window at a larger size and the picture viewer zoomed on the gravel with its grain
// outlines, opens the menus in both languages and prints the page to a PDF file.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include <QLineF>

#include <cstdio>
#include <optional>
#include <utility>

#include "ui/help/AboutBox.h"
#include "ui/charts/ChartWidget.h"
#include "ui/results/DistributionPage.h"
#include "ui/window/Form1.h"
#include "ui/help/HelpWindow.h"
#include "ui/viewer/GrainOutlines.h"
#include "ui/results/MyDialog.h"
#include "ui/base/ModalDialogs.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/settings/SettingsDialog.h"
#include "ui/viewer/ZoomView.h"
#include "ui/results/dialog.h"

namespace {

class PdfDialogs : public ModalDialogs {
public:
    explicit PdfDialogs(QString pdf) : pdf_(std::move(pdf)) {}
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int warning(QWidget*, const QString&, const QString&, const QStringList&, int, int) override { return 0; }
    bool setupPrinter(QPrinter& printer, QWidget*) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf_);
        return true;
    }

private:
    QString pdf_;
};

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(50);
    }
}

bool save(const QPixmap& p, const QString& path)
{
    const bool ok = p.save(path, "PNG");
    std::printf("%s %s (%dx%d)\n", ok ? "wrote" : "FAILED", qPrintable(path), p.width(), p.height());
    return ok;
}

// The screen area holding the window and an open menu.
QPixmap screenAround(QWidget* window, QMenu* menu)
{
    QRect area = window->frameGeometry();
    if (menu && menu->isVisible())
        area = area.united(menu->geometry());
    return QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
}

// A grain of some size near the middle of the picture, and one of its pixels.
std::optional<QPoint> grainNearMiddle(const analysis::results::PictureResult& picture, QSize size)
{
    const QPointF middle(size.width() / 2.0, size.height() / 2.0);
    std::optional<QPoint> best;
    double bestDistance = 1e18;
    for (const analysis::measure::Grain& g : picture.grains) {
        if (g.area < 150)
            continue;
        const QPoint p(static_cast<int>(g.centroidX + 0.5), static_cast<int>(g.centroidY + 0.5));
        const double d = QLineF(middle, QPointF(p)).length();
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: graniva_screenshots OUTDIR PDF\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    PdfDialogs dialogs(QString::fromLocal8Bit(argv[2]));

    QElapsedTimer clock;
    clock.start();
    auto* w = new Form1(nullptr, nullptr, Qt::Window);
    std::printf("window built in %lld ms\n", static_cast<long long>(clock.restart()));
    w->modalDialogs = &dialogs;
    w->move(0, 0);
    w->show();
    settle();
    bool ok = save(w->grab(), out + "/main-window-start.png");

    clock.restart();
    w->traitementProcederAction_activated();
    std::printf("processing action returned after %lld ms; picture slot 0 is %dx%d\n",
                static_cast<long long>(clock.elapsed()),
                w->resultDialog->evolutionPage->getPixmap(0) ? w->resultDialog->evolutionPage->getPixmap(0)->width() : 0,
                w->resultDialog->evolutionPage->getPixmap(0) ? w->resultDialog->evolutionPage->getPixmap(0)->height() : 0);
    w->resultDialog->move(w->frameGeometry().right() + 10, 0);
    settle();
    ok &= save(w->grab(), out + "/main-window-after-proceder.png");
    w->resultDialog->tabs->setCurrentIndex(0);
    settle();
    ok &= save(w->resultDialog->grab(), out + "/result-evolution.png");
    w->resultDialog->tabs->setCurrentIndex(1);
    settle();
    ok &= save(w->resultDialog->grab(), out + "/result-histogram.png");

    // The Distribution page, in the dialog made larger, with the cursor on the curves.
    w->resultDialog->resize(1180, 860);
    w->resultDialog->tabs->setCurrentIndex(2);
    settle();
    ChartWidget* curves = w->resultDialog->distributionPage->cumulative;
    QTest::mouseMove(curves, QPoint(curves->width() * 52 / 100, curves->height() * 55 / 100));
    settle();
    ok &= save(w->resultDialog->grab(), out + "/result-distribution.png");
    w->resultDialog->resize(640, 500);
    w->resultDialog->tabs->setCurrentIndex(0);
    settle();

    // The viewer on the grey picture before rain, zoomed on the gravel, one grain clicked.
    PictureViewer* viewer = w->resultDialog->openEvolutionViewer(0);
    if (viewer && w->lastResults) {
        viewer->resize(1100, 820);
        viewer->move(0, 0);
        settle();
        const std::optional<QPoint> grain = grainNearMiddle(w->lastResults->pictures[0], viewer->pictureSize());
        ZoomView* view = viewer->view();
        view->actualSize();
        view->zoomBy(3.0, view->viewport()->rect().center());
        if (grain) {
            view->centerOn(QPointF(*grain) + QPointF(0.5, 0.5));
            viewer->selectGrainAt(*grain);
        }
        settle();
        QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(*grain) + QPointF(20.5, 12.5)));
        settle();
        std::printf("viewer: zoom %.2f, grain %d\n", view->zoom(), viewer->selectedGrainId().value_or(0));
        ok &= save(viewer->grab(), out + "/viewer-overlay.png");
        viewer->close();
    }
    w->resultDialog->hide();

    // The window at a larger size: the previews and the statistics grow with it.
    w->resize(900, 860);
    settle();
    ok &= save(w->grab(), out + "/main-window-large.png");
    w->resize(532, 522);
    settle();

    struct Shot { bool english; int menu; const char* name; };
    const Shot shots[] = {{false, 1, "menu-file-fr"}, {false, 2, "menu-traitement-fr"},
                          {false, 4, "menu-langue-fr"}, {true, 1, "menu-file-en"},
                          {true, 3, "menu-help-en"}};
    for (const Shot& s : shots) {
        s.english ? w->english() : w->french();
        w->activateWindow();
        settle();
        QAction* item = w->findMenuItem(s.menu);
        w->MenuBar->setActiveAction(item);
        settle();
        ok &= save(screenAround(w, item->menu()), out + "/" + s.name + ".png");
        item->menu()->hide();
        settle();
    }

    // In English: the result dialog, the statistics, the user guide and the about box.
    w->english();
    w->resultDialog->resize(1180, 860);
    w->resultDialog->show();
    for (const auto& [tab, name] : {std::pair{1, "result-histogram-en"}, std::pair{2, "result-distribution-en"}}) {
        w->resultDialog->tabs->setCurrentIndex(tab);
        settle();
        QTest::mouseMove(curves, QPoint(curves->width() * 52 / 100, curves->height() * 55 / 100));
        settle();
        ok &= save(w->resultDialog->grab(), out + "/" + name + ".png");
    }
    w->resultDialog->hide();
    w->resultDialog->resize(640, 500);
    ok &= save(w->grab(), out + "/main-window-en.png");
    w->helpContents();
    w->helpWindow()->move(0, 0);
    settle();
    ok &= save(w->helpWindow()->grab(), out + "/help-guide-en.png");
    w->french();
    w->helpIndex();
    settle();
    ok &= save(w->helpWindow()->grab(), out + "/help-index-fr.png");
    w->helpWindow()->close();
    w->english();
    w->helpAbout();
    settle();
    ok &= save(w->aboutBox()->grab(), out + "/about-en.png");
    w->aboutBox()->close();
    w->french();

    // The settings dialog, and the result bundle with its PDF report in a scratch folder.
    SettingsDialog* settingsDialog = w->traitementSettings();
    settingsDialog->move(0, 0);
    settle();
    ok &= save(settingsDialog->grab(), out + "/settings-dialog.png");
    settingsDialog->reject();
    const QString bundle = QDir::temp().filePath(QStringLiteral("graniva-bundle"));
    ok &= w->saveResults(bundle);
    std::printf("result bundle in %s\n", qPrintable(bundle));

    w->filePrint();
    settle();
    std::printf("status after printing: %s\n", qPrintable(w->statusBar()->currentMessage()));
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
