// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a process: its start-up trace and the quit entry.
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "Fixture.h"
#include "ui/base/CorePath.h"
#include "ui/workers/RunFolder.h"

class TestProcess : public QObject {
    Q_OBJECT
private slots:
    void programStartsUpAndAnalyses();
    void quitStopsTheWorkersAndLeavesCleanly();
};

void TestProcess::programStartsUpAndAnalyses()
{
    Fixture fx;
    fx.writeDefaultProject();
    QProcess program;
    program.setWorkingDirectory(fx.path("."));
    program.start(QStringLiteral(GRANIVA_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    while (!out.contains('\n') && clock.elapsed() < 30000) {
        program.waitForReadyRead(500);
        out += program.readAllStandardOutput();
    }
    // Both workers finish their run in the background of the running window.
    while (!(QFile::exists("res/rapport1") && QFile::exists("res/rapport2")) && clock.elapsed() < 60000)
        QTest::qWait(50);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    // Killed, it could not take its lock away.
    QFile::remove(QFile::decodeName(RunFolder::lockPath(corePath(fx.path("."))).c_str()));
    QVERIFY(running);
    QCOMPARE(out, Fixture::platformText("avial 0=1\n"));
    QCOMPARE(Fixture::readText("res/cur_proj"),
             Fixture::platformText("./VX_project/before.ppm\n./VX_project/after.ppm\n"));
    QVERIFY(QFile::exists("res/rapport1") && QFile::exists("res/rapport2"));
}

void TestProcess::quitStopsTheWorkersAndLeavesCleanly()
{
    Fixture fx;
    // Big pictures, so the workers are still busy when the quit entry is chosen.
    Fixture::writeGrains("VX_project/b1.ppm", 3000, 2000, 500, 12);
    Fixture::writeGrains("VX_project/b2.ppm", 3000, 2000, 400, 12);
    Fixture::writeText("VX_project/proj1.prj", "./VX_project/b1.ppm\n./VX_project/b2.ppm\n");
    QProcess probe;
    probe.setWorkingDirectory(fx.path("."));
    // Under the leak checker: what fontconfig still holds at the end is not ours.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LSAN_OPTIONS"),
               QStringLiteral("suppressions=" GRANIVA_SOURCE_DIR "/tests/ui/lsan-fontconfig.supp"));
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(GRANIVA_EXIT_PROBE), {});
    QVERIFY(probe.waitForFinished(60000));
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit, probe.readAllStandardError().constData());
    QCOMPARE(probe.exitCode(), 0);
    // The event loop returned and the window went, its workers stopped, before the last line.
    QCOMPARE(probe.readAllStandardOutput(), Fixture::platformText("avial 0=1\nleft cleanly\n"));
    // Stopped runs leave no result file and no temporary file.
    QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
}

QTEST_MAIN(TestProcess)
#include "tst_process.moc"
