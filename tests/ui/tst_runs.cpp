// SPDX-License-Identifier: GPL-3.0-or-later
// The workers' runs as the window drives them: two windows in one working folder, a worker
// that cannot write its files, restarts that never wait on the interface thread, cancelling
// (menu and Esc), and "Intermedaire" off the interface thread.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSemaphore>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

#include "FakeDialogs.h"
#include "Fixture.h"
#include "WindowHelpers.h"
#include "WindowProbe.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/results/StageFiles.h"
#include "ui/base/CorePath.h"
#include "ui/window/Form1.h"

using analysis::chain::Stage;

namespace {

// Holds a worker at one stage of its next run until the test opens it; a test that is never
// let through (the window waited for the worker) goes on after 20 s and says so.
struct StageGate {
    explicit StageGate(Stage s) : at(s) {}
    void install(const WindowProbe& win, int worker)
    {
        win.onWorkerStage(worker, [this](Stage s) {
            if (s != at || !armed.exchange(false))
                return;
            entered = true;
            if (!gate.tryAcquire(1, 20000))
                timedOut = true;
        });
    }
    void open() { gate.release(); }

    Stage at;
    std::atomic<bool> armed{true}, entered{false}, timedOut{false};
    QSemaphore gate;
};

QString status(Form1& f)
{
    return f.statusBar()->currentMessage();
}

// The events the workers posted (the ends of their runs) are delivered.
void settle(Form1& f)
{
    waitWorkers(f);
    QCoreApplication::processEvents();
    waitWorkers(f);
    QCoreApplication::processEvents();
}

analysis::rundir::Report reportOf(const char* path, int worker)
{
    return analysis::chain::runFile(path, analysis::chain::workerParams(worker)).report();
}

// A second project of other pictures.
void writeOtherProject()
{
    Fixture::writeGrains(QStringLiteral("VX_project/o1.ppm"), 150, 110, 5, 10);
    Fixture::writeGrains(QStringLiteral("VX_project/o2.ppm"), 150, 110, 9, 5);
    Fixture::writeText(QStringLiteral("VX_project/other.prj"), "./VX_project/o1.ppm\n./VX_project/o2.ppm\n");
}

// Files a worker leaves (cur_proj and anything else excepted) in a run folder.
QStringList resultFilesIn(const std::string& dir)
{
    QStringList found;
    for (int w = 1; w <= 2; ++w) {
        const analysis::rundir::WorkerFiles f = analysis::rundir::workerFiles(w, dir);
        for (const std::string* name : {&f.report, &f.grey, &f.regions, &f.population, &f.error})
            if (QFileInfo::exists(QFile::decodeName(name->c_str())))
                found << QFile::decodeName(name->c_str());
    }
    return found;
}

} // namespace

class TestRuns : public QObject {
    Q_OBJECT
private slots:
    void twoWindowsKeepTheirResultsApart();
    void secondProcessGetsAFolderOfItsOwn();
    void writeErrorReachesTheStatusBar();
    void restartDoesNotWaitForTheWorkers_data();
    void restartDoesNotWaitForTheWorkers();
    void cancelLeavesNoResultFile_data();
    void cancelLeavesNoResultFile();
    void escInTheProgressDialogCancels();
    void intermediatePicturesRunOffTheInterfaceThread();
};

void TestRuns::twoWindowsKeepTheirResultsApart()
{
    Fixture fx;
    fx.writeDefaultProject();
    writeOtherProject();
    FakeDialogs fakeA, fakeB;
    auto a = makeWindow(fakeA);
    const WindowProbe winA(*a);
    settle(*a);
    auto b = makeWindow(fakeB);
    const WindowProbe winB(*b);
    // The second window opens another project and analyses it while the first keeps its own.
    fakeB.fileAnswer = fx.path(QStringLiteral("VX_project/other.prj"));
    b->fileOpen();
    settle(*b);
    QCOMPARE(Fixture::readText(QStringLiteral("res/cur_proj")),
             Fixture::platformText("./VX_project/before.ppm\n./VX_project/after.ppm\n"));
    a->traitementProcederAction_activated();
    b->traitementProcederAction_activated();
    QVERIFY(winA.lastResults() && winB.lastResults());
    QCOMPARE(winA.lastResults()->pictures[0].report, reportOf("./VX_project/before.ppm", 1));
    QCOMPARE(winA.lastResults()->pictures[1].report, reportOf("./VX_project/after.ppm", 2));
    QCOMPARE(winB.lastResults()->pictures[0].report, reportOf("./VX_project/o1.ppm", 1));
    QCOMPARE(winB.lastResults()->pictures[1].report, reportOf("./VX_project/o2.ppm", 2));
    // ./res/ holds what a single window leaves there, and nothing of a lock.
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));

    // The second window says where its results go, a folder outside ./res/.
    QVERIFY(winA.usesWorkingFolder());
    QCOMPARE(winA.runDir(), std::string("./res/"));
    QVERIFY(!winB.usesWorkingFolder());
    const QString folderB = QFile::decodeName(winB.runDir().c_str());
    QVERIFY2(!QDir(folderB).canonicalPath().startsWith(QDir(QStringLiteral("res")).canonicalPath()), qPrintable(folderB));
    auto* label = b->findChild<QLabel*>(QStringLiteral("runFolderLabel"));
    QVERIFY(label && label->text().contains(folderB));
    QVERIFY(!a->findChild<QLabel*>(QStringLiteral("runFolderLabel")));
    b->english();
    QTRY_VERIFY(label->text().startsWith(QStringLiteral("Another window in this folder: results in ")));
    b->french();
    QTRY_VERIFY(label->text().startsWith(QStringLiteral("Autre fenêtre dans ce dossier")));

    // The private folder goes with its window; ./res/ is free again once the first one goes.
    b.reset();
    QVERIFY(!QFileInfo::exists(folderB));
    a.reset();
    FakeDialogs fakeC;
    auto c = makeWindow(fakeC);
    QVERIFY(probe(*c).usesWorkingFolder());
    settle(*c);
}

void TestRuns::secondProcessGetsAFolderOfItsOwn()
{
    Fixture fx;
    fx.writeDefaultProject();
    QProcess program;
    // However the test ends, the program goes, and with it the lock it could not take away.
    const auto killed = qScopeGuard([&] {
        program.kill();
        program.waitForFinished();
        QFile::remove(QFile::decodeName(RunFolder::lockPath(corePath(fx.path(QStringLiteral(".")))).c_str()));
    });
    program.setWorkingDirectory(fx.path(QStringLiteral(".")));
    program.start(QStringLiteral(GRANIVA_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    // Its start-up line is printed once it holds ./res/.
    QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine() || program.waitForReadyRead(100), 30000);
    FakeDialogs fake;
    {
        auto f = makeWindow(fake);
        const bool own = !probe(*f).usesWorkingFolder();
        settle(*f);
        QVERIFY(own);
        QCOMPARE(resultFilesIn(probe(*f).runDir()).size(), 8);
    }
    program.kill();
    program.waitForFinished();
    // The lock of a process that is gone is taken over.
    auto f = makeWindow(fake);
    QVERIFY(probe(*f).usesWorkingFolder());
    settle(*f);
}

void TestRuns::writeErrorReachesTheStatusBar()
{
    Fixture fx;
    fx.writeDefaultProject();
    // A folder where worker 1's region picture goes: its file cannot be put in place.
    QVERIFY(QDir().mkpath(QStringLiteral("res/sousf2.ppm/in-the-way")));
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    settle(*f);
    const QString shown = status(*f);
    QVERIFY2(shown.startsWith(QStringLiteral("Résultats non écrits (avant pluies)\u00a0: ")) &&
                 shown.contains(QStringLiteral("sousf2.ppm")),
             qPrintable(shown));

    f->traitementProcederAction_activated();
    const QString stats = win.statistics();
    // The statistics area's plain text has ordinary spaces where the line has no-break ones.
    const QString reason = shown.mid(shown.indexOf(QStringLiteral("\u00a0: ")) + 3).replace(QChar(0xA0), QLatin1Char(' '));
    QVERIFY2(stats.contains(QStringLiteral("Résultats non écrits : ") + reason), qPrintable(stats));
    QVERIFY2(!stats.contains(QStringLiteral("introuvable")), qPrintable(stats));
    QCOMPARE(win.lastResults()->pictures[1].report, reportOf("./VX_project/after.ppm", 2));
}

void TestRuns::restartDoesNotWaitForTheWorkers_data()
{
    QTest::addColumn<bool>("open");
    QTest::newRow("another project opened") << true;
    QTest::newRow("settings changed") << false;
}

void TestRuns::restartDoesNotWaitForTheWorkers()
{
    QFETCH(bool, open);
    Fixture fx;
    fx.writeDefaultProject();
    writeOtherProject();
    StageGate gate(Stage::Filtering); // outlives the window, whose workers call it
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    settle(*f);
    gate.install(win, 1);
    UiSettings lower = win.settings();
    lower.params.pictures[0].topHatThreshold = 30;
    // A run held inside the chain, as a long one on a large picture would be.
    f->applySettings(open ? win.settings() : lower);
    if (open) {
        fake.fileAnswer = fx.path(QStringLiteral("VX_project/proj1.prj"));
        f->fileOpen();
    }
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered, 30000);

    if (open) {
        fake.fileAnswer = fx.path(QStringLiteral("VX_project/other.prj"));
        f->fileOpen();
    } else {
        UiSettings higher = lower;
        higher.params.pictures[0].topHatThreshold = 70;
        f->applySettings(higher);
    }
    const bool returnedWhileHeld = !gate.timedOut;
    const bool stillRunning = win.worker(1)->isRunning();
    gate.open();
    QVERIFY2(returnedWhileHeld, "the window waited for the worker");
    QVERIFY(stillRunning);

    // The held run stops; the next gathering shows the new run's figures only.
    f->traitementProcederAction_activated();
    QVERIFY(win.lastResults());
    const char* picture1 = open ? "./VX_project/o1.ppm" : "./VX_project/before.ppm";
    analysis::chain::ChainParams params = analysis::chain::firstWorker();
    if (!open)
        params.topHatThreshold = 70;
    QCOMPARE(win.lastResults()->pictures[0].report, analysis::chain::runFile(picture1, params).report());
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    settle(*f);
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(win.tokensFree(2), 1);
}

void TestRuns::cancelLeavesNoResultFile_data()
{
    QTest::addColumn<int>("heldAt");
    QTest::newRow("cancelled while filtering") << int(Stage::Filtering);
    // Let through after the request, it writes its files and must take them away again.
    QTest::newRow("cancelled as it writes") << int(Stage::Writing);
}

void TestRuns::cancelLeavesNoResultFile()
{
    QFETCH(int, heldAt);
    Fixture fx;
    fx.writeDefaultProject();
    StageGate gate(static_cast<Stage>(heldAt));
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    settle(*f);
    gate.install(win, 1);
    fake.fileAnswer = fx.path(QStringLiteral("VX_project/proj1.prj"));
    f->fileOpen();
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered, 30000);

    win.trigger(WindowAction::CancelAnalysis);
    const QString said = status(*f);
    gate.open();
    QVERIFY2(said.startsWith(QStringLiteral("Analyse annulée")), qPrintable(said));
    settle(*f);
    QCOMPARE(resultFilesIn(win.runDir()), QStringList());
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    QVERIFY(!gate.timedOut);

    // Nothing runs any more: the entry says so. "Proceder" runs the analysis again.
    win.trigger(WindowAction::CancelAnalysis);
    QCOMPARE(status(*f), QStringLiteral("Aucune analyse en cours"));
    f->traitementProcederAction_activated();
    QVERIFY(win.lastResults());
    QCOMPARE(win.lastResults()->pictures[0].report, reportOf("./VX_project/before.ppm", 1));
    QCOMPARE(win.lastResults()->pictures[1].report, reportOf("./VX_project/after.ppm", 2));
}

void TestRuns::escInTheProgressDialogCancels()
{
    Fixture fx;
    fx.writeDefaultProject();
    StageGate gate(Stage::Filtering);
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->show();
    settle(*f);
    gate.install(win, 2);
    fake.fileAnswer = fx.path(QStringLiteral("VX_project/proj1.prj"));
    f->fileOpen();
    QTRY_VERIFY_WITH_TIMEOUT(gate.entered, 30000);

    bool escSent = false;
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        auto* progress = f->findChild<QProgressDialog*>(QStringLiteral("procederProgress"));
        if (escSent || !progress || !progress->isVisible())
            return;
        escSent = true;
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    esc.start(10);
    win.trigger(WindowAction::Proceed);
    esc.stop();
    const bool returnedWhileHeld = !gate.timedOut;
    gate.open();
    QVERIFY(escSent);
    QVERIFY2(returnedWhileHeld, "Proceder went on waiting after Esc");
    QVERIFY(!win.processed());
    QVERIFY(!win.resultsShown());
    QVERIFY(!win.lastResults());
    QVERIFY2(status(*f).startsWith(QStringLiteral("Analyse annulée")), qPrintable(status(*f)));
    QVERIFY(win.statistics().isEmpty());
    settle(*f);
    QCOMPARE(resultFilesIn(win.runDir()), QStringList());
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(win.tokensFree(2), 1);
}

void TestRuns::intermediatePicturesRunOffTheInterfaceThread()
{
    Fixture fx;
    fx.writeDefaultProject();
    FakeDialogs fake;
    fake.folderAnswer = fx.path(QStringLiteral("stages"));
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    win.trigger(WindowAction::Intermediate);
    // Back at once: the chains run elsewhere and the status bar says so until they are done.
    QVERIFY2(status(*f).startsWith(QStringLiteral("Images intermédiaires en cours d'écriture")), qPrintable(status(*f)));
    win.trigger(WindowAction::Intermediate);
    QCOMPARE(fake.folderCalls, 1);
    QTRY_VERIFY_WITH_TIMEOUT(status(*f).startsWith(QStringLiteral("Images intermédiaires enregistrées")), 30000);
    for (int k = 1; k <= 2; ++k)
        for (const std::string& name : analysis::results::stageFileNames(k))
            QVERIFY2(QFileInfo::exists(QStringLiteral("stages/") + QString::fromStdString(name)), name.c_str());
}

QTEST_MAIN(TestRuns)
#include "tst_runs.moc"
