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

// The window being shown, where its pictures go, and whether every one was written.
struct Shots {
    Form1* w = nullptr;
    QString out;
    bool ok = true;

    void save(const QPixmap& p, const QString& name) { ok &= ::save(p, out + "/" + name + ".png"); }
};

// The cursor a little right of and below the middle of the cumulative curves, where the readout
// under it has something to say.
void pointAtCurves(ChartWidget* curves)
{
    QTest::mouseMove(curves, QPoint(curves->width() * 52 / 100, curves->height() * 55 / 100));
}

Form1* showWindow(ModalDialogs& dialogs)
{
    QElapsedTimer clock;
    clock.start();
    auto* w = new Form1(nullptr, nullptr, Qt::Window);
    std::printf("window built in %lld ms\n", static_cast<long long>(clock.restart()));
    w->modalDialogs = &dialogs;
    w->move(0, 0);
    w->show();
    settle();
    return w;
}

void process(Shots& s)
{
    QElapsedTimer clock;
    clock.start();
    s.w->traitementProcederAction_activated();
    const QPixmap* first = s.w->resultDialog->evolutionPage->getPixmap(0);
    std::printf("processing action returned after %lld ms; picture slot 0 is %dx%d\n",
                static_cast<long long>(clock.elapsed()), first ? first->width() : 0, first ? first->height() : 0);
    s.w->resultDialog->move(s.w->frameGeometry().right() + 10, 0);
    settle();
    s.save(s.w->grab(), "main-window-after-proceder");
}

void shootResultPages(Shots& s)
{
    auto* results = s.w->resultDialog;
    results->tabs->setCurrentIndex(0);
    settle();
    s.save(results->grab(), "result-evolution");
    results->tabs->setCurrentIndex(1);
    settle();
    s.save(results->grab(), "result-histogram");

    // The Distribution page, in the dialog made larger, with the cursor on the curves.
    results->resize(1180, 860);
    results->tabs->setCurrentIndex(2);
    settle();
    pointAtCurves(results->distributionPage->cumulative);
    settle();
    s.save(results->grab(), "result-distribution");
    results->resize(640, 500);
    results->tabs->setCurrentIndex(0);
    settle();
}

// The viewer on the grey picture before rain, zoomed on the gravel, one grain clicked.
void shootViewer(Shots& s)
{
    PictureViewer* viewer = s.w->resultDialog->openEvolutionViewer(0);
    if (!viewer || !s.w->lastResults)
        return;
    viewer->resize(1100, 820);
    viewer->move(0, 0);
    settle();
    const std::optional<QPoint> grain = grainNearMiddle(s.w->lastResults->pictures[0], viewer->pictureSize());
    ZoomView* view = viewer->view();
    view->actualSize();
    view->zoomBy(3.0, view->viewport()->rect().center());
    if (grain) {
        view->centerOn(QPointF(*grain) + QPointF(0.5, 0.5));
        viewer->selectGrainAt(*grain);
    }
    settle();
    if (grain)
        QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(*grain) + QPointF(20.5, 12.5)));
    settle();
    std::printf("viewer: zoom %.2f, grain %d\n", view->zoom(), viewer->selectedGrainId().value_or(0));
    s.save(viewer->grab(), "viewer-overlay");
    viewer->close();
}

// The window at a larger size: the previews and the statistics grow with it.
void shootLargeWindow(Shots& s)
{
    s.w->resize(900, 860);
    settle();
    s.save(s.w->grab(), "main-window-large");
    s.w->resize(532, 522);
    settle();
}

void shootMenus(Shots& s)
{
    struct Menu { bool english; int menu; const char* name; };
    const Menu menus[] = {{false, 1, "menu-file-fr"}, {false, 2, "menu-traitement-fr"},
                          {false, 4, "menu-langue-fr"}, {true, 1, "menu-file-en"},
                          {true, 3, "menu-help-en"}};
    for (const Menu& m : menus) {
        m.english ? s.w->english() : s.w->french();
        s.w->activateWindow();
        settle();
        QAction* item = s.w->findMenuItem(m.menu);
        s.w->MenuBar->setActiveAction(item);
        settle();
        s.save(screenAround(s.w, item->menu()), m.name);
        item->menu()->hide();
        settle();
    }
}

// In English: the result dialog's statistics, then the main window.
void shootEnglishResults(Shots& s)
{
    auto* results = s.w->resultDialog;
    s.w->english();
    results->resize(1180, 860);
    results->show();
    for (const auto& [tab, name] : {std::pair{1, "result-histogram-en"}, std::pair{2, "result-distribution-en"}}) {
        results->tabs->setCurrentIndex(tab);
        settle();
        pointAtCurves(results->distributionPage->cumulative);
        settle();
        s.save(results->grab(), name);
    }
    results->hide();
    results->resize(640, 500);
    s.save(s.w->grab(), "main-window-en");
}

// The user guide in English, its index in French, and the about box; French again after.
void shootHelp(Shots& s)
{
    s.w->helpContents();
    s.w->helpWindow()->move(0, 0);
    settle();
    s.save(s.w->helpWindow()->grab(), "help-guide-en");
    s.w->french();
    s.w->helpIndex();
    settle();
    s.save(s.w->helpWindow()->grab(), "help-index-fr");
    s.w->helpWindow()->close();
    s.w->english();
    s.w->helpAbout();
    settle();
    s.save(s.w->aboutBox()->grab(), "about-en");
    s.w->aboutBox()->close();
    s.w->french();
}

// The settings dialog, and the result bundle with its PDF report in a scratch folder.
void shootSettingsAndBundle(Shots& s)
{
    SettingsDialog* settingsDialog = s.w->traitementSettings();
    settingsDialog->move(0, 0);
    settle();
    s.save(settingsDialog->grab(), "settings-dialog");
    settingsDialog->reject();
    const QString bundle = QDir::temp().filePath(QStringLiteral("graniva-bundle"));
    s.ok &= s.w->saveResults(bundle);
    std::printf("result bundle in %s\n", qPrintable(bundle));
}

void print(Shots& s)
{
    s.w->filePrint();
    settle();
    std::printf("status after printing: %s\n", qPrintable(s.w->statusBar()->currentMessage()));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: graniva_screenshots OUTDIR PDF\n");
        return 2;
    }
    PdfDialogs dialogs(QString::fromLocal8Bit(argv[2]));
    Shots s;
    s.out = QString::fromLocal8Bit(argv[1]);
    s.w = showWindow(dialogs);
    s.save(s.w->grab(), "main-window-start");
    process(s);
    shootResultPages(s);
    shootViewer(s);
    s.w->resultDialog->hide();
    shootLargeWindow(s);
    shootMenus(s);
    shootEnglishResults(s);
    shootHelp(s);
    shootSettingsAndBundle(s);
    print(s);
    std::fflush(stdout);
    std::_Exit(s.ok ? 0 : 1);
}
