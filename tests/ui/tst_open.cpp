// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a project, all or nothing: each outcome of the file menu's open and of start-up, what
// the window then shows, what lies in the run directory and whether the workers ran. These
// tests run the two worker threads.
#include <QLabel>
#include <QMap>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

#include "WindowHelpers.h"
#include "analysis/chain/DetectionChain.h"
#include "analysis/io/TextOut.h"
#include "ui/window/Texts.h"
#include "ui/results/dialog.h"

class TestOpen : public QObject {
    Q_OBJECT
private slots:
    void openOutcomes_data();
    void openOutcomes();
    void startUpFailure_data();
    void startUpFailure();
    void longNameFitsTheStatusBar();
    void curProjThatCannotBeReplacedChangesNothing();
    void previousResultsGoBeforeTheWorkersStart();
};

namespace {

using Files = QMap<QString, QByteArray>;

// Every file of res/ with its bytes.
Files runDirectory()
{
    Files files;
    for (const QString& name : Fixture::runFiles())
        files.insert(name, Fixture::readText(QStringLiteral("res/") + name));
    return files;
}

QString status(Form1& f)
{
    return f.statusBar()->currentMessage();
}

// The status line is `expected`, or `expected` with the middle of a name left out ("…") where the
// status bar's font leaves it too little room (wine's fonts are wider than Linux's).
bool sameLineMaybeElided(const QString& shown, const QString& expected)
{
    if (shown == expected)
        return true;
    const QChar ellipsis(0x2026);
    const qsizetype cut = shown.indexOf(ellipsis);
    if (cut < 0 || shown.indexOf(ellipsis, cut + 1) >= 0 || shown.size() >= expected.size())
        return false;
    const QString before = shown.left(cut), after = shown.mid(cut + 1);
    return expected.startsWith(before) && expected.endsWith(after) && before.size() + after.size() < expected.size();
}

// True when the status message goes away by itself after a while.
bool statusTimesOut(Form1& f)
{
    for (const QTimer* t : f.statusBar()->findChildren<QTimer*>())
        if (t->isActive())
            return true;
    return false;
}

QByteArray cutInHalf(const QByteArray& bytes)
{
    return bytes.left(bytes.size() / 2);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Latin-1 "é": a name that is not UTF-8, made with the raw bytes.
const QByteArray kLatin1Name = "./VX_project/gr\xE9s.ppm";

// Removes the picture with the Latin-1 name, which the fixture's folder cannot remove: its
// name has no QString form. Declared after the fixture, so it goes first.
struct Latin1Cleanup {
    ~Latin1Cleanup() { std::remove(kLatin1Name.constData()); }
};

// The pictures and files the projects of the cases name, beside the default project.
void writeCaseFiles(Fixture& fx)
{
    fx.writeDefaultProject();
    Fixture::writeGrains("VX_project/new1.ppm", 200, 150, 9, 8);
    Fixture::writeGrains("VX_project/new2.ppm", 200, 150, 4, 8);
    const QByteArray jpeg = fileBytes(QStringLiteral(GRANIVA_SOURCE_DIR "/tests/hardening/data/grains.jpg"));
    QVERIFY(!jpeg.isEmpty());
    Fixture::writeText("VX_project/photo.jpg", jpeg);
    Fixture::writeText("VX_project/cut.jpg", cutInHalf(jpeg));
    QVERIFY(QDir().mkpath("VX_project/folder.ppm"));
    Fixture::writeGrains(QStringLiteral("VX_project/grès avant.ppm"), 120, 100, 9, 7);
    Fixture::writeGrains(QStringLiteral("VX_project/grès après.ppm"), 120, 100, 5, 7);
    Fixture::writeGrains("VX_project/latin1.ppm", 130, 90, 6, 7);
    QVERIFY(std::rename("VX_project/latin1.ppm", kLatin1Name.constData()) == 0);
}

const QString kSeparator = QStringLiteral("\n") + QString(33, QLatin1Char('-')) + QStringLiteral("\n");

// The statistics block the processing action writes for two pictures of `project` analysed by
// the workers.
QString blocksFor(const QByteArray& picture1, const QByteArray& picture2,
                  const QString& project = QStringLiteral("./VX_project/proj1.prj"))
{
    const analysis::rundir::Report a = analysis::chain::runFile(picture1.toStdString(), analysis::chain::firstWorker()).report();
    const analysis::rundir::Report b = analysis::chain::runFile(picture2.toStdString(), analysis::chain::secondWorker()).report();
    const auto block = [](const char* title, const char* count, const analysis::rundir::Report& r) {
        return QString::fromUtf8(title) + "\n" + QString::fromUtf8(count) + QString::number(r.regions) + "\n" +
               QStringLiteral("Plus gros volume de grains détécté (en pixel): ") + QString::number(r.biggest) + "\n" +
               QStringLiteral("Diamètre de la plus grosse region (en pixels): ") + QString::number(r.radius) + "\n" +
               QStringLiteral("Moyenne des volumes des régions (en pixels): ") + QString::number(r.mean);
    };
    return shownBlock(block("Avant erosion par la pluie: ", "Nombre total de grains détéctés: ", a) + "\n" +
                          kSeparator + "\n" + block("Après erosion par la pluie: ", "Nombre total de grains détectés: ", b),
                      project);
}

} // namespace

void TestOpen::openOutcomes_data()
{
    QTest::addColumn<QString>("answer");      // what the file dialog returns; empty: cancelled
    QTest::addColumn<QByteArray>("project");  // written to the answer's path; null: nothing written
    QTest::addColumn<QString>("failure");     // the status line of a failure; empty: success
    QTest::addColumn<QByteArray>("picture1"); // on success: the pictures as cur_proj lists them
    QTest::addColumn<QByteArray>("picture2");

    const QString prj = QStringLiteral("VX_project/p.prj");
    const QByteArray none;
    const QString fail = QStringLiteral("Error when loading ");

    QTest::newRow("project file missing")
        << QStringLiteral("VX_project/none.prj") << none
        << fail + "VX_project/none.prj: No such file or directory" << none << none;
    QTest::newRow("project is a directory")
        << QStringLiteral("VX_project") << none << fail + "VX_project: it is a directory"
        << none << none;
    QTest::newRow("empty project")
        << prj << QByteArray("") << fail + prj + ": no line 1 of the file (it holds 0)" << none << none;
    QTest::newRow("one line")
        << prj << QByteArray("./VX_project/new1.ppm\n") << fail + prj + ": no line 2 of the file (it holds 1)"
        << none << none;
    QTest::newRow("empty first line")
        << prj << QByteArray("\n./VX_project/new2.ppm\n") << fail + prj + ": no picture named on line 1 of the file"
        << none << none;
    QTest::newRow("binary file")
        << prj << QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00\x00\n\x03\x00>\x00\n", 16)
        << fail + prj + ": the file is not a project file (it holds binary data)" << none << none;
    QTest::newRow("a JPEG chosen as the project")
        << QStringLiteral("VX_project/photo.jpg") << none
        << fail + "VX_project/photo.jpg: the file is a picture, not a project file"
        << none << none;
    // A missing picture was looked for in the working folder and beside the project file.
    const auto missing = [&](int line, const QString& name) {
        return fail + prj + ": the picture of line " + QString::number(line) +
               " of the file is neither in the working folder ('./VX_project/" + name +
               "') nor beside the project file ('VX_project/VX_project/" + name + "')";
    };
    QTest::newRow("picture 1 missing")
        << prj << QByteArray("./VX_project/gone.ppm\n./VX_project/new2.ppm\n")
        << missing(1, "gone.ppm") << none << none;
    QTest::newRow("picture 2 missing")
        << prj << QByteArray("./VX_project/new1.ppm\n./VX_project/gone.ppm\n")
        << missing(2, "gone.ppm") << none << none;
    QTest::newRow("picture 1 a truncated JPEG")
        << prj << QByteArray("./VX_project/cut.jpg\n./VX_project/new2.ppm\n")
        << fail + "./VX_project/cut.jpg: cannot decode the file: Corrupt JPEG" << none << none;
    QTest::newRow("picture 2 a truncated JPEG")
        << prj << QByteArray("./VX_project/new1.ppm\n./VX_project/cut.jpg\n")
        << fail + "./VX_project/cut.jpg: cannot decode the file: Corrupt JPEG" << none << none;
    QTest::newRow("picture 1 a directory")
        << prj << QByteArray("./VX_project/folder.ppm\n./VX_project/new2.ppm\n")
        << fail + "./VX_project/folder.ppm: it is a directory" << none << none;
    QTest::newRow("picture 2 a directory")
        << prj << QByteArray("./VX_project/new1.ppm\n./VX_project/folder.ppm\n")
        << fail + "./VX_project/folder.ppm: it is a directory" << none << none;
#ifdef Q_OS_WIN
    // Windows reads a line that is not UTF-8 as Latin-1 (a project saved in the ANSI code page),
    // and a tab is not allowed in its file names.
    QTest::newRow("non-UTF-8 line naming no file")
        << prj << QByteArray("./VX_project/new1.ppm\n./VX_project/\xE9t\xE9\t.ppm\n")
        << missing(2, QStringLiteral("été\\x09.ppm")) << none << none;
    QTest::newRow("non-UTF-8 line naming its file")
        << prj << QByteArray("./VX_project/new1.ppm\n") + kLatin1Name + "\n" << QString()
        << QByteArray("./VX_project/new1.ppm") << QStringLiteral("./VX_project/grés.ppm").toUtf8();
#else
    QTest::newRow("non-UTF-8 line naming no file")
        << prj << QByteArray("./VX_project/new1.ppm\n./VX_project/\xE9t\xE9\t.ppm\n")
        << missing(2, "\\xE9t\\xE9\\x09.ppm") << none << none;
    QTest::newRow("non-UTF-8 line naming its file")
        << prj << QByteArray("./VX_project/new1.ppm\n") + kLatin1Name + "\n" << QString()
        << QByteArray("./VX_project/new1.ppm") << kLatin1Name;
#endif
    QTest::newRow("CRLF, names outside ASCII")
        << prj << QStringLiteral("./VX_project/grès avant.ppm\r\n./VX_project/grès après.ppm\r\n").toUtf8() << QString()
        << QStringLiteral("./VX_project/grès avant.ppm").toUtf8() << QStringLiteral("./VX_project/grès après.ppm").toUtf8();
    QTest::newRow("cancelled") << QString() << none << QStringLiteral("Loading aborted") << none << none;
    QTest::newRow("success, third line ignored")
        << prj << QByteArray("./VX_project/new1.ppm\n./VX_project/new2.ppm\n./VX_project/gone.ppm\n") << QString()
        << QByteArray("./VX_project/new1.ppm") << QByteArray("./VX_project/new2.ppm");
}

void TestOpen::openOutcomes()
{
    QFETCH(QString, answer);
    QFETCH(QByteArray, project);
    QFETCH(QString, failure);
    QFETCH(QByteArray, picture1);
    QFETCH(QByteArray, picture2);
    const bool succeeds = failure.isEmpty();

    Fixture fx;
    const Latin1Cleanup cleanup;
    writeCaseFiles(fx);
    if (!project.isNull())
        Fixture::writeText(answer, project);
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    f->resize(1600, 600); // room for every status line in full, whatever the font
    // The default project, analysed and gathered: this is what a failed open must leave whole.
    f->traitementProcederAction_activated();
    QVERIFY(win.processed());
    win.resultDialog()->hide();
    const QString gathered = win.statistics();
    QCOMPARE(gathered, blocksFor("./VX_project/before.ppm", "./VX_project/after.ppm"));
    // Results lying in res/ (as a run not yet gathered leaves them).
    writeWorkerResults(1, "1\n2\n3\n4\n");
    writeWorkerResults(2, "5\n6\n7\n8\n");
    const Files before = runDirectory();
    const qint64 keys[2] = {win.previewPixmap(0).cacheKey(), win.previewPixmap(1).cacheKey()};

    fake.fileAnswer = answer;
    f->fileOpen();

    QCOMPARE(fake.fileCalls, 1);
    if (succeeds) {
        QCOMPARE(status(*f), shownStatus(answer + " loaded "));
        QCOMPARE(win.picturePath(0), QString::fromStdString(analysis::io::escapeInvalidUtf8(picture1.toStdString())));
        QCOMPARE(win.picturePath(1), QString::fromStdString(analysis::io::escapeInvalidUtf8(picture2.toStdString())));
        QCOMPARE(Fixture::readText("res/cur_proj"), Fixture::platformText(picture1 + "\n" + picture2 + "\n"));
        QVERIFY(!win.processed());
        QVERIFY(!win.lastResults());
        const QByteArray pictures[2] = {picture1, picture2};
        QLabel* const labels[2] = {win.preview(0), win.preview(1)};
        for (int i = 0; i < 2; ++i) {
            ImgCouleur picture;
            QVERIFY(picture.loadPPM(pictures[i].constData()));
            QVERIFY(labels[i]->pixmap().cacheKey() != keys[i]);
            QCOMPARE(labels[i]->pixmap().size(),
                     QSize(picture.width, picture.height).scaled(labels[i]->size(), Qt::KeepAspectRatioByExpanding));
        }
        // The workers ran on the new pictures: none of the old results is left.
        waitWorkers(*f);
        const Files after = runDirectory();
        QCOMPARE(after.keys(), QStringList({"cur_proj", "imgPop1.ppm", "imgPop2.ppm", "rapport1", "rapport2",
                                            "sousf0.ppm", "sousf1.ppm", "sousf2.ppm", "sousf3.ppm"}));
        QCOMPARE(after.value("rapport1"),
                 QByteArray::fromStdString(analysis::rundir::formatReport(
                     analysis::chain::runFile(picture1.toStdString(), analysis::chain::firstWorker()).report())));
        f->traitementProcederAction_activated();
        // The previous project's block stays, marked as such.
        QCOMPARE(win.statistics(), gathered + "\n" + kPreviousProjectMark + "\n" + blocksFor(picture1, picture2, answer));
        QCOMPARE(Fixture::runFiles(), QStringList({"cur_proj"}));
    } else {
        QVERIFY2(sameLineMaybeElided(status(*f), shownStatus(failure)), qPrintable(status(*f) + " / " + shownStatus(failure)));
        QCOMPARE(win.picturePath(0), QString("./VX_project/before.ppm"));
        QCOMPARE(win.picturePath(1), QString("./VX_project/after.ppm"));
        QCOMPARE(win.previewPixmap(0).cacheKey(), keys[0]);
        QCOMPARE(win.previewPixmap(1).cacheKey(), keys[1]);
        QVERIFY(win.processed());
        QVERIFY(win.lastResults());
        // No worker started: the run directory, cur_proj included, is as it was.
        QVERIFY(!win.workersRunning());
        QCOMPARE(win.tokensFree(1), 1);
        QCOMPARE(win.tokensFree(2), 1);
        QCOMPARE(runDirectory(), before);
        // The results shown are still those of the pictures shown.
        f->traitementProcederAction_activated();
        QVERIFY(win.resultsShown());
        QCOMPARE(win.statistics(), gathered);
        QCOMPARE(runDirectory(), before);
    }
}

void TestOpen::startUpFailure_data()
{
    QTest::addColumn<QByteArray>("project"); // the default project's bytes; null: no project file
    QTest::addColumn<QString>("expected");

    QTest::newRow("no default project")
        << QByteArray() << "Error when loading ./VX_project/proj1.prj: No such file or directory";
    QTest::newRow("one line")
        << QByteArray("./VX_project/before.ppm\n")
        << "Error when loading ./VX_project/proj1.prj: no line 2 of the file (it holds 1)";
    QTest::newRow("picture 2 a truncated JPEG")
        << QByteArray("./VX_project/before.ppm\n./VX_project/cut.jpg\n")
        << "Error when loading ./VX_project/cut.jpg: cannot decode the file: Corrupt JPEG";
}

void TestOpen::startUpFailure()
{
    QFETCH(QByteArray, project);
    QFETCH(QString, expected);

    Fixture fx;
    const Latin1Cleanup cleanup;
    writeCaseFiles(fx);
    if (project.isNull())
        QVERIFY(QFile::remove("VX_project/proj1.prj"));
    else
        Fixture::writeText("VX_project/proj1.prj", project);
    // What an earlier session left.
    Fixture::writeText("res/cur_proj", "./old/a.ppm\n./old/b.ppm\n");
    writeWorkerResults(1, "1\n2\n3\n4\n");
    writeWorkerResults(2, "5\n6\n7\n8\n");
    const Files before = runDirectory();

    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    QVERIFY2(sameLineMaybeElided(status(*f), shownStatus(expected)), qPrintable(status(*f) + " / " + shownStatus(expected)));
    QVERIFY2(!statusTimesOut(*f), "the start-up failure must stay until the next message");
    QVERIFY(win.previewPixmap(0).isNull() && win.previewPixmap(1).isNull());
    QVERIFY(win.picturePath(0).isNull() && win.picturePath(1).isNull());
    QVERIFY(!win.workersRunning());
    QCOMPARE(win.tokensFree(1), 1);
    QCOMPARE(runDirectory(), before);
    QVERIFY(win.resultDialog());

    // Nothing to process: no figure is gathered, shown or deleted.
    f->traitementProcederAction_activated();
    QCOMPARE(status(*f), texts::noProject());
    QVERIFY(win.statistics().isEmpty());
    QVERIFY(!win.resultsShown());
    QVERIFY(!win.processed());
    QCOMPARE(runDirectory(), before);
    // Printing asks to process, which says there is nothing, and prints nothing.
    fake.warningAnswer = 0;
    f->filePrint();
    QCOMPARE(fake.warningCalls, 1);
    QCOMPARE(fake.printCalls, 0);
    QCOMPARE(status(*f), texts::noProject());

    // A project opened afterwards works as ever.
    Fixture::writeText("VX_project/good.prj", "./VX_project/new1.ppm\n./VX_project/new2.ppm\n");
    fake.fileAnswer = QStringLiteral("VX_project/good.prj");
    f->fileOpen();
    QCOMPARE(status(*f), shownStatus("VX_project/good.prj loaded "));
    f->traitementProcederAction_activated();
    QCOMPARE(win.statistics(), blocksFor("./VX_project/new1.ppm", "./VX_project/new2.ppm", "VX_project/good.prj"));
}

void TestOpen::longNameFitsTheStatusBar()
{
    Fixture fx;
    fx.writeDefaultProject();
    const QByteArray gone = "./VX_project/" + QByteArray(150, 'n') + "/avant pluie.jpg";
    Fixture::writeText("VX_project/long.prj", gone + "\n./VX_project/after.ppm\n");
    FakeDialogs fake;
    auto f = makeWindow(fake);
    fake.fileAnswer = QStringLiteral("VX_project/long.prj");
    f->fileOpen();
    const QString line = status(*f);
    QVERIFY2(line.startsWith(texts::errorLoading(QStringLiteral("VX_project/"), QString()).section(QStringLiteral("VX_"), 0, 0) + QStringLiteral("VX_project/")) &&
                 line.endsWith(QStringLiteral("pluie.jpg\u00a0\u00bb)")) && line.count(QChar(0x2026)) >= 2,
             qPrintable(line));
    QVERIFY2(f->statusBar()->fontMetrics().horizontalAdvance(line) <= f->width() - 40, qPrintable(line));
}

void TestOpen::curProjThatCannotBeReplacedChangesNothing()
{
    Fixture fx;
    const Latin1Cleanup cleanup;
    writeCaseFiles(fx);
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    waitWorkers(*f);
    // A directory that is not empty cannot be replaced by a file, whoever runs the test.
    QVERIFY(QFile::remove("res/cur_proj"));
    QVERIFY(QDir().mkpath("res/cur_proj/x"));
    const Files before = runDirectory();
    const qint64 key = win.previewPixmap(0).cacheKey();
    Fixture::writeText("VX_project/p.prj", "./VX_project/new1.ppm\n./VX_project/new2.ppm\n");
    fake.fileAnswer = QStringLiteral("VX_project/p.prj");
    f->fileOpen();

    QVERIFY2(status(*f).startsWith(texts::errorLoading(QStringLiteral("./res/cur_proj"), QString())), qPrintable(status(*f)));
    QCOMPARE(win.picturePath(0), QString("./VX_project/before.ppm"));
    QCOMPARE(win.previewPixmap(0).cacheKey(), key);
    QVERIFY(!win.workersRunning());
    QCOMPARE(runDirectory(), before);
}

void TestOpen::previousResultsGoBeforeTheWorkersStart()
{
    Fixture fx;
    fx.writeDefaultProject();
    // Pictures big enough that the workers are still busy when the open returns.
    Fixture::writeGrains("VX_project/b1.ppm", 3000, 2000, 500, 12);
    Fixture::writeGrains("VX_project/b2.ppm", 3000, 2000, 400, 12);
    Fixture::writeText("VX_project/big.prj", "./VX_project/b1.ppm\n./VX_project/b2.ppm\n");
    FakeDialogs fake;
    auto f = makeWindow(fake);
    const WindowProbe win(*f);
    waitWorkers(*f);
    writeWorkerResults(1, "1\n2\n3\n4\n");
    writeWorkerResults(2, "5\n6\n7\n8\n");
    Fixture::writeText("res/erreur1", "stale\n");
    const Files old = runDirectory();

    fake.fileAnswer = QStringLiteral("VX_project/big.prj");
    f->fileOpen();
    const Files during = runDirectory();
    const bool busy = win.workersRunning();
    // Each old result is gone, or already replaced by the new run's (written whole, atomically).
    for (auto it = old.begin(); it != old.end(); ++it)
        if (it.key() != QLatin1String("cur_proj"))
            QVERIFY2(!during.contains(it.key()) || during.value(it.key()) != it.value(), qPrintable(it.key()));
    QVERIFY2(busy, "the workers were done before the check: make the pictures bigger");
}

QTEST_MAIN(TestOpen)
#include "tst_open.moc"
