// SPDX-License-Identifier: GPL-3.0-or-later
// Screenshots for docs/ of a session of corrections by hand, on the offscreen platform (no X
// server needed). Run from anywhere as
//   QT_QPA_PLATFORM=offscreen graniva_edit_screenshots BEFORE.jpg AFTER.jpg OUTDIR
// In a scratch folder (its own res/ and settings) it analyses the pair with the photo detector,
// opens the viewer on the picture before rain and, as a user would with the buttons, deletes the
// grains of the grain-size card at its lower left, merges two grains and splits one; the viewer,
// the Distribution page and the statistics are grabbed along the way, and the session's edit
// file and report, saved with its bundle, are copied to OUTDIR/edit-session-edits1.json and
// OUTDIR/edit-session-report.txt.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

#include "analysis/chain/DetectionChain.h"
#include "analysis/edit/GrainRemeasure.h"
#include "ui/base/ModalDialogs.h"
#include "ui/results/dialog.h"
#include "ui/settings/SettingsStore.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/viewer/ZoomView.h"
#include "ui/window/Form1.h"
#include "ui/workers/ThreadImg1.h"
#include "ui/workers/ThreadImg2.h"

namespace {

constexpr int kSplitId = 71;
const QPointF kCutFrom(368.5, 254.5), kCutTo(362.5, 414.5);

class AnswerDialogs : public ModalDialogs {
public:
    QString folder;
    QString getOpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString getExistingDirectory(QWidget*, const QString&, const QString&) override { return folder; }
    QString getSaveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    int warning(QWidget*, const QString&, const QString&, const QStringList&, int, int) override { return 0; }
    bool setupPrinter(QPrinter&, QWidget*) override { return false; }
};

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(30);
    }
}

bool save(QWidget* widget, const QString& path)
{
    settle();
    const bool ok = widget->grab().save(path, "PNG");
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

QPoint pixelOf(const analysis::chain::ChainResult& run, const analysis::measure::Grain& g)
{
    const analysis::edit::PixelPoint p = analysis::edit::pixelOfGrain(run.labels, g);
    return {p.x, p.y};
}

// The grains whose box lies inside `area` for the most part.
std::vector<const analysis::measure::Grain*> grainsIn(const analysis::chain::ChainResult& run, const QRect& area)
{
    std::vector<const analysis::measure::Grain*> inside;
    for (const analysis::measure::Grain& g : run.grains) {
        const QRect box(static_cast<int>(g.bboxX), static_cast<int>(g.bboxY), static_cast<int>(g.bboxW),
                        static_cast<int>(g.bboxH));
        const QRect common = box.intersected(area);
        if (static_cast<double>(common.width()) * common.height() > 0.6 * box.width() * box.height())
            inside.push_back(&g);
    }
    return inside;
}

const analysis::measure::Grain* grainWithId(const analysis::chain::ChainResult& run, int id)
{
    for (const analysis::measure::Grain& g : run.grains)
        if (g.id == id)
            return &g;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: graniva_edit_screenshots BEFORE AFTER OUTDIR\n");
        return 2;
    }
    const QString before = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString after = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QString out = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
    QTemporaryDir scratch;
    // The settings of the session stay in the scratch folder, not in the user's.
    qputenv("XDG_CONFIG_HOME", QDir(scratch.path()).filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    QDir::setCurrent(scratch.path());
    QDir().mkpath(QStringLiteral("res"));
    QDir().mkpath(QStringLiteral("VX_project"));
    QFile project(QStringLiteral("VX_project/proj1.prj"));
    if (!project.open(QIODevice::WriteOnly) || project.write((before + "\n" + after + "\n").toUtf8()) <= 0)
        return 1;
    project.close();

    AnswerDialogs dialogs;
    auto* w = new Form1(nullptr, nullptr, Qt::Window);
    w->modalDialogs = &dialogs;
    w->show();
    settle();
    UiSettings photo = w->settings;
    for (analysis::chain::ChainParams& p : photo.params.pictures)
        p.detector = analysis::chain::Detector::Photo;
    w->applySettings(photo);
    w->threadImg1->wait();
    w->threadImg2->wait();
    settle();
    w->traitementProcederAction_activated();
    settle();

    // The grains as the window found them, with their label picture, to aim the clicks.
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    const analysis::chain::ChainResult run =
        analysis::chain::runFile(before.toStdString(), w->settings.params.pictures[0], options);
    bool ok = run.ok;

    PictureViewer* v = w->resultDialog->openEvolutionViewer(0);
    v->resize(1200, 980);
    settle();
    v->view()->fit();

    // The grain-size card at the lower left (its box in the 2000 x 1500 photograph).
    const QRect card(150, 740, 270, 640);
    const auto cardGrains = grainsIn(run, card);
    bool first = true;
    for (const analysis::measure::Grain* g : cardGrains) {
        first ? v->selectGrainAt(pixelOf(run, *g)) : v->toggleGrainAt(pixelOf(run, *g));
        first = false;
    }
    std::printf("card: %zu grains selected\n", cardGrains.size());
    ok &= save(v, out + QStringLiteral("/edit-1-card-selected.png"));
    v->deleteAction()->trigger();

    // A stone the detector cut in two where its colour changes (grains 106 and 107 of the photo
    // detector on barton_creek.jpg), merged.
    std::vector<const analysis::measure::Grain*> parts;
    for (const int id : {106, 107})
        if (const analysis::measure::Grain* g = grainWithId(run, id))
            parts.push_back(g);
    if (!parts.empty()) {
        v->view()->actualSize();
        v->view()->centerOn(QPointF(parts[0]->centroidX, parts[0]->centroidY) + QPointF(80, 60));
        v->selectGrainAt(pixelOf(run, *parts[0]));
        for (std::size_t k = 1; k < parts.size(); ++k)
            v->toggleGrainAt(pixelOf(run, *parts[k]));
        ok &= save(v, out + QStringLiteral("/edit-2-merge-selected.png"));
        v->mergeAction()->trigger();
        ok &= save(v, out + QStringLiteral("/edit-3-merged.png"));
    }

    // Two stones taken as one (grain kSplitId), cut apart between them: S, then a drag.
    const analysis::measure::Grain* both = grainWithId(run, kSplitId);
    if (!both)
        return 1;
    const QPointF cutFrom = kCutFrom, cutTo = kCutTo;
    v->view()->actualSize();
    v->view()->centerOn((cutFrom + cutTo) / 2);
    v->splitAction()->trigger();
    QWidget* viewport = v->view()->viewport();
    const QPoint from = v->view()->mapFromScene(cutFrom), to = v->view()->mapFromScene(cutTo);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    ok &= save(v, out + QStringLiteral("/edit-4-split.png"));
    v->view()->fit();
    ok &= save(v, out + QStringLiteral("/edit-5-session.png"));
    std::printf("viewer: %s\n", qPrintable(v->editStatus()->text()));

    w->resultDialog->resize(900, 760);
    w->resultDialog->tabs->setCurrentIndex(2);
    ok &= save(w->resultDialog, out + QStringLiteral("/edit-6-distribution.png"));
    w->resize(760, 700);
    w->statText->verticalScrollBar()->setValue(0);
    ok &= save(w, out + QStringLiteral("/edit-7-statistics.png"));

    // The bundle in the scratch folder; its edit file and its report beside the screenshots.
    dialogs.folder = QDir(scratch.path()).filePath(QStringLiteral("bundle"));
    w->fileSaveAs();
    settle();
    for (const char* name : {"edits1.json", "report.txt"}) {
        const QString target = out + QStringLiteral("/edit-session-") + QLatin1String(name);
        QFile::remove(target);
        const bool copied = QFile::copy(dialogs.folder + QLatin1Char('/') + QLatin1String(name), target);
        std::printf("%s %s\n", copied ? "wrote" : "FAILED", qPrintable(target));
        ok &= copied;
    }
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
