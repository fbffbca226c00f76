// SPDX-License-Identifier: GPL-3.0-or-later
// Corrections by hand in the viewer of a result picture, as a user makes them with the mouse and
// the keys (Suppr, M, S, A, Ctrl+Z, Ctrl+Maj+Z): the figures of the statistics area, of the
// pages and of the last results follow each one and are marked as corrected; undo gives back
// the detector's figures; the bundle holds the edit file, which graniva-cli replays to the very
// grain table of the window; an edit file loads into the viewer, and one of another picture is
// refused with nothing changed.
#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QtTest>

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "analysis/edit/EditReplay.h"
#include "analysis/edit/EditedRun.h"
#include "analysis/edit/GrainEditor.h"
#include "analysis/edit/GrainRemeasure.h"
#include "analysis/edit/PictureIdentity.h"
#include "analysis/results/GrainsCsv.h"
#include "ui/results/DistributionPage.h"
#include "ui/results/dialog.h"
#include "ui/viewer/EditDrawing.h"
#include "ui/viewer/PictureViewer.h"
#include "ui/viewer/ZoomView.h"

class TestEdits : public QObject {
    Q_OBJECT
private slots:
    void editsFollowedEverywhereAndReplayedByTheCli();
    void editFileLoadsAndAForeignOneIsRefused();
};

namespace {

// French typography puts no-break spaces before colons and inside « »: compared as plain ones.
QString plainSpaces(QString text)
{
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

QByteArray cli(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(GRANIVA_CLI), arguments);
    if (!p.waitForFinished(120000))
        return "<timeout>";
    return p.readAllStandardOutput();
}

void copySampleProject()
{
    for (const char* name : {"avant.ppm", "apres.ppm"})
        QFile::copy(QStringLiteral(GRANIVA_SOURCE_DIR "/VX_project/") + QLatin1String(name),
                    QStringLiteral("VX_project/") + QLatin1String(name));
    Fixture::writeText(QStringLiteral("VX_project/proj1.prj"), "./VX_project/avant.ppm\n./VX_project/apres.ppm\n");
}

QPoint onScreen(PictureViewer& v, QPointF picturePoint)
{
    return v.view()->mapFromScene(picturePoint);
}

// A pixel of the grain of that index in the table, from the label picture of a run of the picture.
QPoint pixelOf(const analysis::chain::ChainResult& run, std::size_t index)
{
    const analysis::edit::PixelPoint p = analysis::edit::pixelOfGrain(run.labels, run.grains[index]);
    return {p.x, p.y};
}

analysis::chain::ChainResult sampleRun()
{
    analysis::chain::ChainOptions options;
    options.keepLabels = true;
    return analysis::chain::runFile("VX_project/avant.ppm", analysis::chain::firstWorker(), options);
}

std::string table(const analysis::results::PictureResult& p)
{
    return analysis::results::grainsCsv(p.grains, std::nullopt);
}

PictureViewer* openRegionsViewer(Form1& form)
{
    PictureViewer* v = form.resultDialog->openEvolutionViewer(2); // picture 1's regions
    if (v && QTest::qWaitForWindowExposed(v)) {
        v->resize(900, 800);
        v->view()->actualSize();
    }
    return v;
}

// The window on the sample project in a fixture, its results gathered (Proceder).
struct Processed {
    Fixture fixture;
    FakeDialogs fake;
    std::unique_ptr<Form1> form;
    analysis::results::PairResult detected;

    Processed()
    {
        copySampleProject();
        form = makeWindow(fake);
        waitWorkers(*form);
        form->traitementProcederAction_activated();
        detected = *probe(*form).lastResults();
    }
};

} // namespace

void TestEdits::editsFollowedEverywhereAndReplayedByTheCli()
{
    Processed processed;
    FakeDialogs& fake = processed.fake;
    Form1* form = processed.form.get();
    const WindowProbe win(*form);
    const analysis::results::PairResult& detected = processed.detected;
    const analysis::chain::ChainResult run = sampleRun();
    QCOMPARE(run.grains.size(), detected.pictures[0].grains.size());

    const QImage regionsDetected = form->resultDialog->resultRegions(0).convertToFormat(QImage::Format_RGB32);
    PictureViewer* v = openRegionsViewer(*form);
    QVERIFY(v);
    QVERIFY(v->deleteAction()->isEnabled());
    QVERIFY(v->findChild<QWidget*>(QStringLiteral("viewerEdit"))->isVisible());

    // Delete: a click on a grain, then Suppr.
    const QPoint gone = pixelOf(run, 10);
    v->view()->centerOn(QPointF(gone) + QPointF(0.5, 0.5));
    QTest::mouseClick(v->view()->viewport(), Qt::LeftButton, {}, onScreen(*v, QPointF(gone) + QPointF(0.5, 0.5)));
    QCOMPARE(v->selectedGrainIds(), std::vector<int>{run.grains[10].id});
    QTest::keyClick(v, Qt::Key_Delete);
    QCOMPARE(win.lastResults()->pictures[0].grains.size(), detected.pictures[0].grains.size() - 1);
    QVERIFY(win.lastResults()->pictures[0].edits.has_value());
    QCOMPARE(win.lastResults()->pictures[0].edits->deletes, 1);
    QVERIFY2(v->editStatus()->text().contains(QStringLiteral("suppression")), qPrintable(v->editStatus()->text()));
    QVERIFY2(plainSpaces(v->editStatus()->text()).contains(QStringLiteral("1 correction en vigueur")), // one, no plural
             qPrintable(v->editStatus()->text()));

    // Merge: two grains chosen (a click, then Ctrl+click), then M.
    v->selectGrainAt(pixelOf(run, 20));
    v->toggleGrainAt(pixelOf(run, 21));
    QCOMPARE(v->selectedGrainIds().size(), std::size_t{2});
    QTest::keyClick(v, Qt::Key_M);
    QCOMPARE(win.lastResults()->pictures[0].edits->merges, 1);

    // Split: S, then a drag across the largest grain.
    const auto largest = std::max_element(run.grains.begin(), run.grains.end(),
                                          [](const auto& a, const auto& b) { return a.area < b.area; });
    const double cutX = largest->bboxX + largest->bboxW / 2 + 0.5;
    v->view()->centerOn(QPointF(cutX, largest->bboxY + largest->bboxH / 2.0));
    QTest::keyClick(v, Qt::Key_S);
    QVERIFY(v->editDrawing()->drawing() == EditDrawing::Shape::Cut);
    QWidget* viewport = v->view()->viewport();
    const QPoint from = onScreen(*v, QPointF(cutX, largest->bboxY - 1.5));
    const QPoint to = onScreen(*v, QPointF(cutX, largest->bboxY + largest->bboxH + 1.5));
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QTest::mouseMove(viewport, (from + to) / 2);
    QTest::mouseMove(viewport, to);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    QVERIFY2(win.lastResults()->pictures[0].edits->splits == 1, qPrintable(v->editStatus()->text()));

    // Add: A, corners clicked, Enter.
    v->view()->centerOn(QPointF(35, 40));
    QTest::keyClick(v, Qt::Key_A);
    const analysis::results::PictureResult beforeAdd = win.lastResults()->pictures[0];
    for (const QPointF corner : {QPointF(2, 2), QPointF(12, 2), QPointF(12, 9), QPointF(2, 9)})
        QTest::mouseClick(viewport, Qt::LeftButton, {}, onScreen(*v, corner));
    QTest::keyClick(v->view(), Qt::Key_Return);
    QVERIFY2(win.lastResults()->pictures[0].edits->adds == 1, qPrintable(v->editStatus()->text()));

    // Every figure shown follows and says it was corrected.
    const analysis::results::PictureResult& edited = win.lastResults()->pictures[0];
    QCOMPARE(edited.report.regions, static_cast<int>(edited.grains.size()));
    QVERIFY(edited.report.regions != detected.pictures[0].report.regions);
    const QString marker = QStringLiteral("Grains corrigés à la main : supprimer 1, fusionner 1, couper 1, ajouter 1");
    QVERIFY2(win.statistics().contains(QStringLiteral("Nombre total de grains détéctés: %1\n").arg(edited.report.regions)),
             qPrintable(win.statistics()));
    QVERIFY(win.statistics().contains(marker));
    QVERIFY(win.evolutionReport().contains(QStringLiteral("Avant erosion par la pluie: ") + marker));
    QVERIFY(form->resultDialog->distributionPage->note->text().contains(QStringLiteral("corrigés à la main (4 corrections)")));
    QCOMPARE(table(win.lastResults()->pictures[1]), table(detected.pictures[1]));
    QCOMPARE(win.lastResults()->evolution.population.percent,
             analysis::results::evolutionPercent(win.lastResults()->pictures[1].report.regions, edited.report.regions));

    // Undo: back through every state to the detector's figures; redo gives them again.
    const analysis::results::PictureResult all = edited;
    QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(table(win.lastResults()->pictures[0]), table(beforeAdd));
    for (int k = 0; k < 3; ++k)
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(table(win.lastResults()->pictures[0]), table(detected.pictures[0]));
    QVERIFY(!win.lastResults()->pictures[0].edits.has_value());
    QVERIFY(!win.statistics().contains(marker));
    QCOMPARE(form->resultDialog->resultRegions(0).convertToFormat(QImage::Format_RGB32), regionsDetected);
    for (int k = 0; k < 4; ++k)
        QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(table(win.lastResults()->pictures[0]), table(all));

    // The bundle holds the edit file and its reports name it; the tool replays it to the same table.
    fake.folderAnswer = QDir::current().absoluteFilePath(QStringLiteral("out"));
    form->fileSaveAs();
    QVERIFY(QFile::exists(QStringLiteral("out/edits1.json")));
    QVERIFY(!QFile::exists(QStringLiteral("out/edits2.json")));
    QVERIFY(Fixture::readText(QStringLiteral("out/report.txt")).contains((marker + QStringLiteral(" (fichier edits1.json)")).toUtf8()));
    QCOMPARE(Fixture::readText(QStringLiteral("out/grains1.csv")), QByteArray::fromStdString(table(all)));
    cli({QStringLiteral("analyse"), QStringLiteral("--edits1"), QStringLiteral("out/edits1.json"), QStringLiteral("--grains"),
         QStringLiteral("cli"), QStringLiteral("VX_project/proj1.prj")});
    QCOMPARE(Fixture::readText(QStringLiteral("cli/grains1.csv")), QByteArray::fromStdString(table(all)));
    QCOMPARE(Fixture::readText(QStringLiteral("cli/grains2.csv")), QByteArray::fromStdString(table(detected.pictures[1])));

    // Fichier › Exporter writes the corrected grains, as the tool does with the edit file.
    fake.folderAnswer = QDir::current().absoluteFilePath(QStringLiteral("exported"));
    form->fileExportAction->trigger();
    cli({QStringLiteral("analyse"), QStringLiteral("--edits1"), QStringLiteral("out/edits1.json"), QStringLiteral("--export"),
         QStringLiteral("cli-exported"), QStringLiteral("VX_project/proj1.prj")});
    for (const char* file : {"1-grains.geojson", "2-grains.geojson"}) {
        const QByteArray written = Fixture::readText(QStringLiteral("exported/") + QLatin1String(file));
        QVERIFY(!written.isEmpty());
        QCOMPARE(written, Fixture::readText(QStringLiteral("cli-exported/") + QLatin1String(file)));
    }
    QCOMPARE(QJsonDocument::fromJson(Fixture::readText(QStringLiteral("exported/1-grains.geojson")))
                 .object()
                 .value(QStringLiteral("features"))
                 .toArray()
                 .size(),
             static_cast<qsizetype>(all.grains.size()));
}

void TestEdits::editFileLoadsAndAForeignOneIsRefused()
{
    Processed processed;
    FakeDialogs& fake = processed.fake;
    Form1* form = processed.form.get();
    const WindowProbe win(*form);
    const analysis::results::PairResult& detected = processed.detected;
    const analysis::chain::ChainResult run = sampleRun();

    // An edit file made by the tool's core for picture 1: two deletions.
    analysis::edit::GrainEditor editor(run.labels, run.grains, analysis::edit::editAreaOf(run.params));
    const std::vector<analysis::edit::EditOp> ops = {
        {analysis::edit::EditKind::Delete, {analysis::edit::pixelOfGrain(run.labels, run.grains[3])}},
        {analysis::edit::EditKind::Delete, {analysis::edit::pixelOfGrain(run.labels, run.grains[4])}},
    };
    for (const auto& op : ops)
        QCOMPARE(QString::fromStdString(editor.apply(op)), QString());
    Fixture::writeText(QStringLiteral("e1.json"),
                       QByteArray::fromStdString(analysis::edit::editFileJson(analysis::edit::editFileFor(run, ops))));

    PictureViewer* v = openRegionsViewer(*form);
    QVERIFY(v);
    fake.fileAnswer = QStringLiteral("e1.json");
    v->loadEditsAction()->trigger();
    QCOMPARE(table(win.lastResults()->pictures[0]), analysis::results::grainsCsv(editor.grains(), std::nullopt));
    QCOMPARE(win.lastResults()->pictures[0].edits->file, std::string("e1.json"));
    QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier); // its operations undo one by one
    QCOMPARE(win.lastResults()->pictures[0].grains.size(), detected.pictures[0].grains.size() - 1);
    QVERIFY(win.lastResults()->pictures[0].edits->file.empty()); // no longer what the file holds

    // A file whose hash is not the picture's: refused, and what was in force (one deletion, the
    // other undone) stays so.
    QByteArray foreign = Fixture::readText(QStringLiteral("e1.json"));
    const QByteArray hash = QByteArray::fromStdString(analysis::edit::hashText(analysis::edit::identityOf(run.grey).hash));
    foreign.replace(hash, QByteArray("0123456789abcdef"));
    Fixture::writeText(QStringLiteral("foreign.json"), foreign);
    fake.fileAnswer = QStringLiteral("foreign.json");
    v->loadEditsAction()->trigger();
    QVERIFY2(plainSpaces(v->editStatus()->text()).contains(QStringLiteral("fait sur une autre image")),
             qPrintable(v->editStatus()->text()));
    QCOMPARE(win.lastResults()->pictures[0].grains.size(), detected.pictures[0].grains.size() - 1);
    QTest::keyClick(v, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(table(win.lastResults()->pictures[0]), analysis::results::grainsCsv(editor.grains(), std::nullopt));
    fake.fileAnswer = QStringLiteral("e1.json");

    // The same file on the picture after rain: refused, nothing changes there.
    PictureViewer* after = form->resultDialog->openEvolutionViewer(3);
    QVERIFY(after);
    after->loadEditsAction()->trigger();
    // In French throughout, the core's reason included.
    QVERIFY2(plainSpaces(after->editStatus()->text())
                 .contains(QStringLiteral("Corrections non chargées : fichier de corrections « e1.json » : fait sur une "
                                          "autre image que « ./VX_project/apres.ppm » (empreinte de son image grise")),
             qPrintable(after->editStatus()->text()));
    QCOMPARE(table(win.lastResults()->pictures[1]), table(detected.pictures[1]));
    QVERIFY(!win.lastResults()->pictures[1].edits.has_value());
}

QTEST_MAIN(TestEdits)
#include "tst_edits.moc"
